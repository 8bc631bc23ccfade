// SPDX-License-Identifier: GPL-2.0-or-later
// Channel lists a hostile service could send: as many channels as fit in the answer, each
// as small as it can be, the whole still valid JSON.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace bench {

struct HostileAnswer {
  const char* name;                        // as the report shows it
  std::string (*body)(std::size_t bytes);  // the answer, at most `bytes` long
};

const std::vector<HostileAnswer>& HostileChannelLists();

}  // namespace bench
