// SPDX-License-Identifier: GPL-2.0-or-later
// IsSessionLost on any input: only an error envelope whose code reads as 11 means a lost
// session, since that answer makes the add-on log in again.
#include "answer_readers.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Json::Value root = fuzz::ParseInput(data, size);
  if (!answers::IsSessionLost(root)) return 0;

  const Json::Value* error = fuzz::Find(root, "error");
  FUZZ_CHECK(error && error->isObject());
  const Json::Value* code = fuzz::Find(*error, "code");
  // Reals count, truncated toward zero, as every number the readers take.
  FUZZ_CHECK(code && code->isNumeric() && code->asDouble() >= 11 && code->asDouble() < 12);
  return 0;
}
