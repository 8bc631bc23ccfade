// SPDX-License-Identifier: GPL-2.0-or-later
// ReadSessionCookie on any input: a cookie it hands on goes into the Cookie header unchanged.
#include "answer_readers.h"
#include "fuzz_support.h"

namespace {
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value root = fuzz::ParseInput(data, size);
  const auto cookie = answers::ReadSessionCookie(root);
  if (!cookie) return 0;

  const auto& [name, value] = *cookie;
  FUZZ_CHECK(!name.empty() && !value.empty());
  for (const unsigned char c : name)
    FUZZ_CHECK(!IsControl(c) && c != ';' && c != '=' && c != ',' && c != ' ');
  for (const unsigned char c : value) FUZZ_CHECK(!IsControl(c) && c != ';');
  // Both are the answer's own top-level members, not something found deeper or made up.
  FUZZ_CHECK(fuzz::TopLevelText(root, "sid_name") == name);
  FUZZ_CHECK(fuzz::TopLevelText(root, "sid") == value);
  return 0;
}
