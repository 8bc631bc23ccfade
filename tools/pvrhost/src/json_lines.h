// Records as JSON, one object per line, UTF-8 as is.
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
