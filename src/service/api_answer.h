// SPDX-License-Identifier: GPL-2.0-or-later
// One answer of the service as the client reads it: its text, its parse and how its transfer
// ended. Inside the service client only.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

#include "http_types.h"
#include "json_array_split.h"

// An answer text with its parse, so that callers do not parse it a second time.
struct ApiAnswer {
  std::string text;
  bool parsed = false;
  Json::Value root;
  // An answer whose list member was left unparsed: `root` holds the rest, and `pieces`
  // the texts of that member's elements.
  bool inPieces = false;
  std::vector<TextSpan> pieces;
  HttpOutcome transfer;
  // Whether a failure of this answer went to the log already, so callers add no second line.
  bool reported = false;
};
