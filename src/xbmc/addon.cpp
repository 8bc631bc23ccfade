// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on's life as the host sees it: start, stop and the settings entry points.
#include "addon.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "library_pin.h"

ADDON::CHelper_libXBMC_addon* g_xbmc = nullptr;
CHelper_libXBMC_pvr* g_pvr = nullptr;
ClientGate g_duneloTV;
StreamUrlKeeper g_currentURL;

namespace {
constexpr std::size_t kSettingBytes = 1024;
// How long the stop waits for calls in flight to come back once they are cancelled: they
// come back within about a second; the logout's time comes on top, within the host's 10 s.
constexpr std::chrono::milliseconds kCallsLeaveBound{7000};

void TearDownPvrHelper() {
  delete g_pvr;
  g_pvr = nullptr;
}

// The helpers a stop left to calls still inside the host's callbacks: kept for good rather
// than deleted, since deleting them unregisters, a call to the host after its stop. Reachable
// from here, so they are kept, not lost.
void KeepHelpersForGood(ADDON::CHelper_libXBMC_addon* xbmc, CHelper_libXBMC_pvr* pvr) {
  struct Left {
    ADDON::CHelper_libXBMC_addon* xbmc;
    CHelper_libXBMC_pvr* pvr;
  };
  static std::mutex mutex;
  static auto* const left = new std::vector<Left>();  // never freed: see above
  std::lock_guard<std::mutex> lock(mutex);
  left->push_back({xbmc, pvr});
}

void TearDownAddonHelper() {
  delete g_xbmc;
  g_xbmc = nullptr;
}

// Reads a text setting into `value`; a setting the host does not answer leaves it empty.
void ReadSetting(char (&buffer)[kSettingBytes], const char* name, std::string& value) {
  if (!g_xbmc->GetSetting(name, buffer)) return;
  buffer[kSettingBytes - 1] = '\0';
  value = buffer;
}

ADDON_STATUS Create(void* callbacks) {
  // A second start without a stop would replace the running instance's objects under it.
  if (g_xbmc || g_pvr || g_duneloTV.IsOpen()) return ADDON_STATUS_PERMANENT_FAILURE;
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
    // The client's lines go to the host's log until its stop begins; the logout and whatever
    // a call says after that go nowhere.
    options.log = g_duneloTV.Begin(g_xbmc);
    // XBMC's group record holds a name of at most this many bytes and its terminating zero.
    options.groupNameBytes = sizeof(PVR_CHANNEL_GROUP::strGroupName) - 1;
    g_duneloTV.Open(std::make_shared<DuneloTV>(login, password, std::move(options)), g_pvr);
    return ADDON_STATUS_OK;
  } catch (...) {
    // Whatever kept the login from succeeding, the user learns that it failed.
    g_duneloTV.Close(std::chrono::milliseconds(0));
    g_xbmc->QueueNotification(ADDON::QUEUE_ERROR, "Login to Dunelo.TV failed.");
    TearDownPvrHelper();
    TearDownAddonHelper();
    return ADDON_STATUS_PERMANENT_FAILURE;
  }
}

// The host's other threads may still wait on the service in their calls: these are cancelled
// and come back with an error before the helpers they use go. The helpers still go before the
// logout, which needs neither.
void Destroy() {
  ClientGate::Closed closed = g_duneloTV.Close(kCallsLeaveBound);
  if (closed.drained) {
    TearDownAddonHelper();
    TearDownPvrHelper();
  } else {
    // A call still inside the host's own callbacks keeps using them: they are left to it, and
    // the library stays loaded for it to come back into, whatever the host unloads.
    KeepLibraryLoaded();
    KeepHelpersForGood(std::exchange(g_xbmc, nullptr), std::exchange(g_pvr, nullptr));
  }
  // The logout, unless a call still inside holds the client: the last one out logs out.
  closed.client.reset();
}
}  // namespace

DUNELO_EXPORT ADDON_STATUS ADDON_Create(void* callbacks, void* /*props*/) {
  try {
    return Create(callbacks);
  } catch (...) {
    g_duneloTV.Close(std::chrono::milliseconds(0));
    TearDownPvrHelper();
    TearDownAddonHelper();
    return ADDON_STATUS_PERMANENT_FAILURE;
  }
}

DUNELO_EXPORT void ADDON_Destroy() {
  try {
    Destroy();
  } catch (...) {
    // Nothing escapes into the host.
  }
}

DUNELO_EXPORT ADDON_STATUS ADDON_GetStatus() { return ADDON_STATUS_OK; }

DUNELO_EXPORT bool ADDON_HasSettings() { return false; }

DUNELO_EXPORT unsigned int ADDON_GetSettings(ADDON_StructSetting*** /*settings*/) { return 0; }

DUNELO_EXPORT ADDON_STATUS ADDON_SetSetting(const char* /*name*/, const void* /*value*/) {
  return ADDON_STATUS_OK;
}

DUNELO_EXPORT void ADDON_FreeSettings() {}

DUNELO_EXPORT void ADDON_Stop() {}
