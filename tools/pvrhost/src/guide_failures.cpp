// SPDX-License-Identifier: GPL-2.0-or-later
#include "guide_failures.h"

#include <map>

#include "abi_text.h"
#include "addon_session.h"
#include "record_text.h"

namespace pvrhost {
namespace {

// Enough to recognise the pattern; a whole line-up of names helps nobody.
constexpr std::size_t kNamesShown = 10;

// Counts the failures by error code. A single code is named without a count; several are listed in
// ascending order of their numbers, so two failures with one code and one with another read "...
// for 2, ... for 1". The list must not be empty, as front() is read.
std::string Answers(const std::vector<FailedGuide>& failed) {
  std::map<int, std::size_t> counts;
  for (const FailedGuide& f : failed) ++counts[static_cast<int>(f.error)];
  std::string text = "GetEPGForChannel answered ";
  if (counts.size() == 1) return text + PvrErrorText(failed.front().error);
  bool first = true;
  for (const auto& [code, count] : counts) {
    text += (first ? "" : ", ") + PvrErrorText(static_cast<PVR_ERROR>(code)) + " for " +
            std::to_string(count);
    first = false;
  }
  return text;
}

std::string Names(const std::vector<FailedGuide>& failed) {
  std::string names;
  // With 12 failures, ten are listed and "; and 2 more" follows. A channel without a name shows
  // its id alone.
  for (std::size_t i = 0; i < failed.size() && i < kNamesShown; ++i) {
    const std::string name = FieldText(failed[i].channel.strChannelName);
    names += (i == 0 ? "" : "; ") + std::to_string(failed[i].channel.iUniqueId) +
             (name.empty() ? "" : " " + name);
  }
  if (failed.size() > kNamesShown)
    names += "; and " + std::to_string(failed.size() - kNamesShown) + " more";
  return names;
}

}  // namespace

std::string GuideFailure(const PVR_CHANNEL& channel, PVR_ERROR error) {
  return "the add-on could not fetch the guide of " + ChannelText(channel) +
         " (GetEPGForChannel answered " + PvrErrorText(error) + ")";
}

std::string GuideFailures(const std::vector<FailedGuide>& failed, std::size_t total) {
  if (failed.empty()) return "";
  // A single channel gets the plain wording, without counts. The empty list has to be ruled out
  // first, because front() is used here.
  if (total <= 1) return GuideFailure(failed.front().channel, failed.front().error);
  // When all failed, their names would add nothing and are left out.
  if (failed.size() >= total) {
    return "the add-on could not fetch the guide of any of the " + std::to_string(total) +
           " channels (" + Answers(failed) + ")";
  }
  return "the add-on could not fetch the guide of " + std::to_string(failed.size()) + " of " +
         std::to_string(total) + " channels: " + Names(failed) + " (" + Answers(failed) + ")";
}

}  // namespace pvrhost
