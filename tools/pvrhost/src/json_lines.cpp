// SPDX-License-Identifier: GPL-2.0-or-later
#include "json_lines.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

// True when a string or a member name anywhere in the value is not valid UTF-8.
bool NeedsRepair(const Json::Value& value) {
  if (value.isString()) return !textkit::IsValidUtf8(value.asString());
  if (value.isArray()) {
    for (const Json::Value& item : value) {
      if (NeedsRepair(item)) return true;
    }
  } else if (value.isObject()) {
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (!textkit::IsValidUtf8(it.name()) || NeedsRepair(*it)) return true;
    }
  }
  return false;
}

Json::Value Repaired(const Json::Value& value) {
  if (value.isString()) return textkit::ValidUtf8(value.asString());
  if (value.isArray()) {
    Json::Value copy(Json::arrayValue);
    for (const Json::Value& item : value) copy.append(Repaired(item));
    return copy;
  }
  if (value.isObject()) {
    Json::Value copy(Json::objectValue);
    for (auto it = value.begin(); it != value.end(); ++it)
      copy[textkit::ValidUtf8(it.name())] = Repaired(*it);
    return copy;
  }
  return value;
}

// The writer escapes C0 controls but passes DEL, C1 controls and bidi overrides as they
// are. The JSON is valid UTF-8 by now and its structure plain ASCII, so these can only
// sit inside strings, where an escape means the same character.
std::string EscapeTerminalControls(const std::string& json) {
  std::string out;
  out.reserve(json.size());
  for (std::size_t pos = 0; pos < json.size();) {
    const textkit::Utf8Char c = textkit::DecodeUtf8(json, pos);
    if (c.valid && textkit::IsUnsafeForTerminal(c.codePoint)) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c.codePoint));
      out += escape;
    } else {
      out.append(json, pos, c.length);
    }
    pos += c.length;
  }
  return out;
}

}  // namespace

JsonLines::JsonLines(std::ostream& out) : out_(out) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  writer_.reset(builder.newStreamWriter());
}

void JsonLines::Write(const Json::Value& record) {
  std::ostringstream line;
  if (NeedsRepair(record)) {
    writer_->write(Repaired(record), &line);
  } else {
    writer_->write(record, &line);
  }
  out_ << EscapeTerminalControls(line.str()) << '\n';
}

}  // namespace pvrhost
