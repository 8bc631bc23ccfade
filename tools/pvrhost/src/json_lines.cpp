#include "json_lines.h"

namespace pvrhost {

JsonLines::JsonLines(std::ostream& out) : out_(out) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  writer_.reset(builder.newStreamWriter());
}

void JsonLines::Write(const Json::Value& record) {
  writer_->write(record, &out_);
  out_ << '\n';
}

}  // namespace pvrhost
