// The service's data as the add-on keeps it: plain value records, apart from the transport.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DuneloChannel {
  std::int32_t id = 0;
  std::string name;
  std::string iconPath;
  bool isRadio = false;
  std::string groupName;
};

struct DuneloEpgEntry {
  std::string title;
  std::int32_t startTime = 0;
  std::int32_t endTime = 0;
};

using ChannelList = std::vector<DuneloChannel>;
