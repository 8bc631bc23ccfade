// SPDX-License-Identifier: GPL-2.0-or-later
// What a DuneloTV is made of, inside the service client only: the log it writes through, the
// session, the calls and the channel cache, and the steps of its operations that read the
// answers. Each piece has a file of its own; these steps are in DuneloTV_*.cpp.
#pragma once

#include <optional>
#include <vector>

#include "DuneloTV.h"
#include "channel_cache.h"
#include "service_calls.h"
#include "service_log.h"
#include "service_session.h"

struct DuneloTV::Parts {
  Parts(const std::string& login, const std::string& password, Options options);

  // The channel list of one "channel_list" request, read a group at a time.
  ChannelList FetchChannelList(Deadline deadline);
  // The guide of the UTC date holding `dayTime`; none when the answer gave none, `failure`
  // (if given) saying why.
  std::optional<std::vector<DuneloEpgEntry>> Day(std::int32_t channelId, std::int32_t dayTime,
                                                 Deadline deadline, CallFailure* failure);

  const Options options;
  ServiceLog log;
  ServiceSession session;
  ServiceCalls calls;
  ChannelCache channels;
};
