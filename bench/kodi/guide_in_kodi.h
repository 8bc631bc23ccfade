// SPDX-License-Identifier: GPL-2.0-or-later
// The programme guide of a line-up as the real Kodi 20 fetches it through the add-on, from an
// emulator a round trip away: the time from enabling the add-on until Kodi holds every
// channel's guide, counted beside the requests it took.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace kodi_bench {

struct GuidePlan {
  int channels = 200;
  std::chrono::microseconds roundTrip{10000};
  int pastDays = 1;  // Kodi's guide window: now - past days to now + future days
  int futureDays = 3;
  std::chrono::seconds timeout{240};  // for the whole run after Kodi has started
  std::string workDir;                // Kodi's home is made here
  std::string keepLogsDir;            // Kodi's logs are kept here when the run fails
  std::string addonDir;               // the built add-on folder
};

struct GuideResult {
  bool ok = false;
  std::string failure;           // why not, with the kept log's path
  double lineupSeconds = 0;      // enabling to Kodi showing every channel
  double firstEpgSeconds = 0;    // enabling to the first epg request's arrival at the service
  double lastEpgSeconds = 0;     // ... and the last one's
  double dateGapSeconds = 0;     // mean time between two epg requests of one channel
  double channelGapSeconds = 0;  // ... between a channel's last and the next one's first
  double guideSeconds = 0;       // enabling to every channel's guide shown by Kodi
  std::size_t epgRequests = 0;
  std::size_t otherRequests = 0;  // login, channel list, ...
  std::size_t connections = 0;
  std::size_t broadcasts = 0;  // all channels' broadcasts Kodi shows at the end
  double limitSeconds = 0;     // every request one round trip, one after another
};

GuideResult MeasureGuideInKodi(const GuidePlan& plan);

}  // namespace kodi_bench
