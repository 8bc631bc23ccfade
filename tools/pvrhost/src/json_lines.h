// SPDX-License-Identifier: GPL-2.0-or-later
// Records as JSON, one object per line, UTF-8 as is. Strings come from the add-on: each
// ill-formed UTF-8 sequence becomes U+FFFD, so that every line is valid JSON, and the
// characters a terminal would act on are written as \u escapes, so that a line printed
// to a terminal cannot drive it.
#pragma once

#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <ostream>

namespace pvrhost {

class JsonLines {
 public:
  explicit JsonLines(std::ostream& out);
  void Write(const Json::Value& record);

 private:
  std::ostream& out_;
  std::unique_ptr<Json::StreamWriter> writer_;
};

}  // namespace pvrhost
