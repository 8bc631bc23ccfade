// SPDX-License-Identifier: GPL-2.0-or-later
// What pvrhost printed, read back: its lines, and its --json records one per line.
#pragma once

#include <json/value.h>

#include <string>
#include <vector>

namespace pvrhosttest {

std::vector<std::string> Lines(const std::string& text);
// Each line must parse as one JSON object; a test fails where one does not.
std::vector<Json::Value> JsonLines(const std::string& text);

}  // namespace pvrhosttest
