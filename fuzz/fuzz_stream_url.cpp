// SPDX-License-Identifier: GPL-2.0-or-later
// ReadStreamUrl on any input: what it hands to the player is an http URL without the
// service's player options.
#include "answer_readers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value root = fuzz::ParseInput(data, size);
  const auto url = answers::ReadStreamUrl(root);
  const Json::Value* member = fuzz::Find(root, "url");
  // A text url is refused only when nothing of it is left behind "http" up to its first blank
  // or control byte, or when it is longer than any player takes; the lenient reading keeps it
  // however odd otherwise.
  if (member && member->isString()) {
    const std::string text = member->asString();
    std::string rest = text.size() > 7 ? text.substr(7) : "";
    for (std::size_t i = 0; i < rest.size(); ++i) {
      const auto byte = static_cast<unsigned char>(rest[i]);
      if (byte < 0x21 || byte == 0x7F) {
        rest.resize(i);
        break;
      }
    }
    FUZZ_CHECK(url.has_value() == (!rest.empty() && 4 + rest.size() <= 8192));
  }
  if (!url) return 0;

  FUZZ_CHECK(url->compare(0, 4, "http") == 0);
  FUZZ_CHECK(url->find_first_of(std::string(" \t\r\n\0", 5)) == std::string::npos);
  // Behind "http" only the answer's own text follows.
  FUZZ_CHECK(fuzz::TopLevelText(root, "url").value_or("").find(url->substr(4)) !=
             std::string::npos);
  return 0;
}
