// SPDX-License-Identifier: GPL-2.0-or-later
#include "lineup_checks.h"

#include <set>
#include <thread>

namespace kodi_test {
namespace {

using kodi_harness::KodiChannel;

// Reads Kodi's channels and groups for TV and radio and lists how they differ from the expected
// line-up. Each side is checked in both directions: what Kodi shows must be expected, and what is
// expected must be shown. The differences gather in one list of text lines, which the waiting
// function uses as its stop condition and which can be shortened for a failure message.
KodiSide ReadSide(kodi_harness::KodiSession& kodi, const std::string& type) {
  KodiSide side;
  side.channels = kodi_harness::GetChannels(kodi, "all" + type);
  for (const kodi_harness::KodiGroup& group : kodi_harness::GetChannelGroups(kodi, type)) {
    side.groups.emplace_back(group.label, kodi_harness::GetChannels(kodi, group.groupId));
  }
  return side;
}

// Duplicates collapse in the set, which CompareGroups uses to detect them.
std::set<int> Ids(const std::vector<KodiChannel>& channels) {
  std::set<int> ids;
  for (const KodiChannel& channel : channels) ids.insert(channel.uniqueId);
  return ids;
}

// Gives "{3,7}" for the ids 3 and 7, in ascending order, and "{}" for none.
std::string Listed(const std::set<int>& ids) {
  std::string text;
  for (int id : ids) text += (text.empty() ? "" : ",") + std::to_string(id);
  return "{" + text + "}";
}

// Appends to out and leaves what is already there, so the calls for both sides can share one list.
void CompareChannels(const std::string& type, const std::vector<KodiChannel>& shown,
                     const ExpectedSide& expected, std::vector<std::string>& out) {
  std::set<int> seen;
  for (const KodiChannel& channel : shown) {
    const std::string what = type + " channel " + std::to_string(channel.uniqueId);
    // Only the first entry with an id is compared; each later one adds a single line.
    if (!seen.insert(channel.uniqueId).second) {
      out.push_back(what + " shown more than once");
      continue;
    }
    const auto found = expected.channels.find(channel.uniqueId);
    if (found == expected.channels.end()) {
      out.push_back(what + " (\"" + channel.label + "\") is not a " + type +
                    " channel of the service");
      continue;
    }
    // Name, icon and type are tested independently, so one channel can add up to three lines.
    if (channel.label != found->second.name) {
      out.push_back(what + ": name \"" + channel.label + "\", expected \"" + found->second.name +
                    "\"");
    }
    if (channel.icon != found->second.icon) {
      out.push_back(what + ": icon \"" + channel.icon + "\", expected \"" + found->second.icon +
                    "\"");
    }
    if (channel.type != type) {
      out.push_back(what + ": channel type \"" + channel.type + "\"");
    }
  }
  for (const auto& [id, channel] : expected.channels) {
    if (seen.count(id) == 0) {
      out.push_back(type + " channel " + std::to_string(id) + " (\"" + channel.name +
                    "\") missing");
    }
  }
}

// Matches groups by label and compares members as sets, so their order in Kodi does not matter.
void CompareGroups(const std::string& type, const KodiSide& shown, const ExpectedSide& expected,
                   std::vector<std::string>& out) {
  const std::set<int> all = Ids(shown.channels);
  std::set<std::string> seen;
  // Counts unexpected groups that hold exactly this side's channels. The first is accepted as
  // Kodi's own, whatever its label, since that depends on the language; a second one is reported.
  // A service group with the same members is found by its label and never counted here.
  int kodiOwn = 0;
  for (const auto& [label, members] : shown.groups) {
    const std::set<int> ids = Ids(members);
    const auto found = expected.groups.find(label);
    if (found == expected.groups.end()) {
      // Kodi's own group of all channels ("All channels", "Alle Sender", ...).
      if (ids == all && ++kodiOwn == 1) continue;
      out.push_back(type + " group \"" + label + "\" is not a service group with " + type +
                    " members (members " + Listed(ids) + ")");
      continue;
    }
    if (!seen.insert(label).second) {
      out.push_back(type + " group \"" + label + "\" shown more than once");
      continue;
    }
    // Members 5, 5, 7 shrink to the set {5,7}, and 2 against 3 reveals the repeat, which the set
    // comparison below cannot see.
    if (ids.size() != members.size()) {
      out.push_back(type + " group \"" + label + "\" lists a channel more than once");
    }
    if (ids != found->second) {
      out.push_back(type + " group \"" + label + "\": members " + Listed(ids) + ", expected " +
                    Listed(found->second));
    }
  }
  // Applies to a side without expected channels as well: Kodi must still list a group there, with
  // no members.
  if (kodiOwn == 0) {
    out.push_back(type + ": no group of all channels");
  }
  for (const auto& [label, ids] : expected.groups) {
    if (seen.count(label) == 0) {
      out.push_back(type + " group \"" + label + "\" missing (members " + Listed(ids) + ")");
    }
  }
}

}  // namespace

// The two sides come from separate requests, TV first, so a line-up that is changing in Kodi may
// be caught half updated; WaitForLineup simply reads again.
KodiLineup ReadKodiLineup(kodi_harness::KodiSession& kodi) {
  return {ReadSide(kodi, "tv"), ReadSide(kodi, "radio")};
}

std::vector<std::string> LineupDifferences(const KodiLineup& shown,
                                           const ExpectedLineup& expected) {
  std::vector<std::string> out;
  CompareChannels("tv", shown.tv.channels, expected.tv, out);
  CompareChannels("radio", shown.radio.channels, expected.radio, out);
  CompareGroups("tv", shown.tv, expected.tv, out);
  CompareGroups("radio", shown.radio, expected.radio, out);
  return out;
}

std::vector<std::string> WaitForLineup(kodi_harness::KodiSession& kodi,
                                       const ExpectedLineup& expected,
                                       std::chrono::milliseconds timeout) {
  // The steady clock keeps the wait unaffected by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::vector<std::string> differences;
    try {
      differences = LineupDifferences(ReadKodiLineup(kodi), expected);
    } catch (const kodi_harness::JsonRpcError& e) {
      // An unanswered request counts as a difference, so the loop retries until the deadline and
      // then returns this text.
      differences = {std::string("Kodi could not say: ") + e.what()};
    }
    // Checked after each read, so at least one comparison is made; a slow answer can carry the
    // call past the timeout.
    if (differences.empty() || std::chrono::steady_clock::now() >= deadline) {
      return differences;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
}

// With 30 differences and the default limit, 25 are printed, followed by "... and 5 more". An
// empty list gives an empty string.
std::string Summary(const std::vector<std::string>& differences, size_t lines) {
  std::string text;
  for (size_t i = 0; i < differences.size() && i < lines; ++i) {
    text += "  " + differences[i] + "\n";
  }
  if (differences.size() > lines) {
    text += "  ... and " + std::to_string(differences.size() - lines) + " more\n";
  }
  return text;
}

// If an id occurs more than once the last entry wins, radio after TV; LineupDifferences is what
// reports repeats within a side.
std::map<int, int> KodiChannelIds(const KodiLineup& shown) {
  std::map<int, int> ids;
  for (const auto* side : {&shown.tv, &shown.radio}) {
    for (const KodiChannel& channel : side->channels) ids[channel.uniqueId] = channel.channelId;
  }
  return ids;
}

}  // namespace kodi_test
