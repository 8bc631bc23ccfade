// SPDX-License-Identifier: GPL-2.0-or-later
// Where the Dunelo.TV service lives.
#pragma once

constexpr const char* kApiHostName = "api.dunelo.tv";
constexpr const char* kApiBaseUrl = "http://api.dunelo.tv/v2.0/json/";
constexpr const char* kSiteRootUrl = "http://dunelo.tv";
