// ReadStreamUrl on any input: what it hands to the player is an http URL without the
// service's player options.
#include "answer_readers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value root = fuzz::ParseInput(data, size);
  const auto url = answers::ReadStreamUrl(root);
  const Json::Value* member = fuzz::Find(root, "url");
  // A text url is refused only when nothing of it is left behind "http"; the lenient reading
  // keeps it however odd.
  if (member && member->isString()) {
    const std::string text = member->asString();
    const std::string rest = text.size() > 7 ? text.substr(7, text.find(' ', 7) - 7) : "";
    FUZZ_CHECK(url.has_value() == !rest.empty());
  }
  if (!url) return 0;

  FUZZ_CHECK(url->compare(0, 4, "http") == 0);
  FUZZ_CHECK(url->find(' ') == std::string::npos);
  // Behind "http" only the answer's own text follows.
  FUZZ_CHECK(fuzz::TopLevelText(root, "url").value_or("").find(url->substr(4)) !=
             std::string::npos);
  return 0;
}
