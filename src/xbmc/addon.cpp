// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on's life as the host sees it: start, stop and the settings entry points.
#include "addon.h"

#include <cstring>
#include <memory>

ADDON::CHelper_libXBMC_addon* g_xbmc = nullptr;
CHelper_libXBMC_pvr* g_pvr = nullptr;
DuneloTV* g_duneloTV = nullptr;
StreamUrlKeeper g_currentURL;

namespace {
constexpr std::size_t kSettingBytes = 1024;

void TearDownPvrHelper() {
  delete g_pvr;
  g_pvr = nullptr;
}

void TearDownAddonHelper() {
  delete g_xbmc;
  g_xbmc = nullptr;
}

ADDON::addon_log HostLevel(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return ADDON::LOG_DEBUG;
    case LogLevel::Info:
      return ADDON::LOG_INFO;
    case LogLevel::Notice:
      return ADDON::LOG_NOTICE;
    case LogLevel::Error:
      break;
  }
  return ADDON::LOG_ERROR;
}

// The client's lines go to the host's log while the add-on helper is there; the logout after
// the helper is gone says nothing.
void LogToHost(LogLevel level, const std::string& message) {
  if (g_xbmc) g_xbmc->Log(HostLevel(level), "%s", message.c_str());
}

// Reads a text setting into `value`; a setting the host does not answer leaves it empty.
void ReadSetting(char (&buffer)[kSettingBytes], const char* name, std::string& value) {
  if (!g_xbmc->GetSetting(name, buffer)) return;
  buffer[kSettingBytes - 1] = '\0';
  value = buffer;
}

ADDON_STATUS Create(void* callbacks) {
  // A second start without a stop would replace the running instance's objects under it.
  if (g_xbmc || g_pvr || g_duneloTV) return ADDON_STATUS_PERMANENT_FAILURE;
  g_xbmc = new ADDON::CHelper_libXBMC_addon;
  if (!g_xbmc->RegisterMe(callbacks)) {
    TearDownAddonHelper();
    return ADDON_STATUS_PERMANENT_FAILURE;
  }
  g_pvr = new CHelper_libXBMC_pvr;
  if (!g_pvr->RegisterMe(callbacks)) {
    TearDownPvrHelper();
    TearDownAddonHelper();
    return ADDON_STATUS_PERMANENT_FAILURE;
  }

  std::string login;
  std::string password;
  char buffer[kSettingBytes] = {};
  ReadSetting(buffer, "login", login);
  ReadSetting(buffer, "password", password);
  // The password must not linger on the stack.
  std::memset(buffer, 0, sizeof buffer);

  try {
    DuneloTV::Options options;
    options.log = &LogToHost;
    g_duneloTV = new DuneloTV(login, password, std::move(options));
    return ADDON_STATUS_OK;
  } catch (...) {
    // Whatever kept the login from succeeding, the user learns that it failed.
    g_xbmc->QueueNotification(ADDON::QUEUE_ERROR, "Login to Dunelo.TV failed.");
    TearDownPvrHelper();
    TearDownAddonHelper();
    return ADDON_STATUS_PERMANENT_FAILURE;
  }
}
}  // namespace

DUNELO_EXPORT ADDON_STATUS ADDON_Create(void* callbacks, void* /*props*/) {
  try {
    return Create(callbacks);
  } catch (...) {
    TearDownPvrHelper();
    TearDownAddonHelper();
    delete g_duneloTV;
    g_duneloTV = nullptr;
    return ADDON_STATUS_PERMANENT_FAILURE;
  }
}

DUNELO_EXPORT void ADDON_Destroy() {
  // The helpers go first: the logout in the client's destructor needs neither.
  TearDownAddonHelper();
  TearDownPvrHelper();
  delete g_duneloTV;
  g_duneloTV = nullptr;
}

DUNELO_EXPORT ADDON_STATUS ADDON_GetStatus() { return ADDON_STATUS_OK; }

DUNELO_EXPORT bool ADDON_HasSettings() { return false; }

DUNELO_EXPORT unsigned int ADDON_GetSettings(ADDON_StructSetting*** /*settings*/) { return 0; }

DUNELO_EXPORT ADDON_STATUS ADDON_SetSetting(const char* /*name*/, const void* /*value*/) {
  return ADDON_STATUS_OK;
}

DUNELO_EXPORT void ADDON_FreeSettings() {}

DUNELO_EXPORT void ADDON_Stop() {}
