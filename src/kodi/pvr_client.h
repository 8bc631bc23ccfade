// SPDX-License-Identifier: GPL-2.0-or-later
// The Kodi PVR instance (Kodi 20 and 21): converts Kodi's questions into calls of the service
// client and its records into Kodi's. Every entry point catches everything: nothing throws
// into Kodi.
#pragma once

#include <kodi/addon-instance/PVR.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue_view.h"
#include "session_keeper.h"

class ATTR_DLL_LOCAL DuneloPvrClient : public kodi::addon::CInstancePVRClient {
 public:
  explicit DuneloPvrClient(const kodi::addon::IInstanceInfo& instance);
  ~DuneloPvrClient() override;

  PVR_ERROR GetCapabilities(kodi::addon::PVRCapabilities& capabilities) override;
  PVR_ERROR GetBackendName(std::string& name) override;
  PVR_ERROR GetBackendVersion(std::string& version) override;
  PVR_ERROR GetConnectionString(std::string& connection) override;

  PVR_ERROR GetChannelsAmount(int& amount) override;
  PVR_ERROR GetChannels(bool radio, kodi::addon::PVRChannelsResultSet& results) override;
  PVR_ERROR GetChannelGroupsAmount(int& amount) override;
  PVR_ERROR GetChannelGroups(bool radio, kodi::addon::PVRChannelGroupsResultSet& results) override;
  PVR_ERROR GetChannelGroupMembers(const kodi::addon::PVRChannelGroup& group,
                                   kodi::addon::PVRChannelGroupMembersResultSet& results) override;
  PVR_ERROR GetChannelStreamProperties(
      const kodi::addon::PVRChannel& channel,
      std::vector<kodi::addon::PVRStreamProperty>& properties) override;
  PVR_ERROR GetEPGForChannel(int channelUid, time_t start, time_t end,
                             kodi::addon::PVREPGTagsResultSet& results) override;

 private:
  // The channel catalogue, or null while there is none: no session yet, or no list fetched.
  std::shared_ptr<const ChannelCatalogue> Catalogue();
  // What Kodi is shown of that catalogue, worked out once for each snapshot; null likewise.
  std::shared_ptr<const kodi_view::Lineup> Lineup();
  void StateChanged(SessionKeeper::State state, const std::string& serviceWords);

  std::unique_ptr<SessionKeeper> m_keeper;
  bool m_kodiToldOfState = false;  // from the keeper's thread only
  std::mutex m_lineupMutex;
  std::shared_ptr<const kodi_view::Lineup> m_lineup;  // guarded by m_lineupMutex
};
