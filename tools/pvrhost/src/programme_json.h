// A guide entry as a JSON record: times as epoch seconds and in local time.
#pragma once

#include <json/value.h>

#include "transfer_sink.h"

namespace pvrhost {

Json::Value ProgrammeRecord(unsigned int channelId, const Programme& programme);

}  // namespace pvrhost
