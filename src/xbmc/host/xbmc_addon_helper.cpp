// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/xbmc_addon_helper.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "host/helper_symbols.h"

namespace ADDON {
namespace {
// Every symbol of the helper library must resolve; the slots below follow its order.
constexpr const auto& kSymbols = xbmc_abi::kAddonHelperSymbols;
enum Slot { kLog = 2, kGetSetting = 3, kQueueNotification = 4 };
// The host's helper formats a notification and a log line alike, into a buffer of this size.
constexpr std::size_t kTextBytes = 16384;

__attribute__((format(printf, 4, 0))) void SendFormatted(
    void (*send)(void*, void*, int, const char*), const HelperRegistration& registration, int level,
    const char* format, va_list args) {
  char text[kTextBytes];
  vsnprintf(text, sizeof text, format, args);
  send(registration.Callbacks(), registration.Registration(), level, text);
}
}  // namespace

bool CHelper_libXBMC_addon::RegisterMe(void* callbacks) {
  // The nulls matter: if the very first symbol is missing, Register still reads slot 1, and a
  // stray value there would be called as the unregister function at teardown.
  void* slots[std::size(kSymbols)] = {};
  if (!m_registration.Register(callbacks, "library.xbmc.addon", "libXBMC_addon", kSymbols,
                               std::size(kSymbols), slots))
    return false;
  // Reached only after a full registration; until then the three pointers stay null and the
  // methods below do nothing.
  m_getSetting = reinterpret_cast<GetSettingFn>(slots[kGetSetting]);
  m_queueNotification = reinterpret_cast<NotificationFn>(slots[kQueueNotification]);
  m_log = reinterpret_cast<LogFn>(slots[kLog]);
  return true;
}

bool CHelper_libXBMC_addon::GetSetting(const char* name, void* value) {
  // Without a registration the answer is false and `value` is left untouched.
  return m_getSetting &&
         m_getSetting(m_registration.Callbacks(), m_registration.Registration(), name, value);
}

void CHelper_libXBMC_addon::QueueNotification(queue_msg level, const char* format, ...) {
  if (!m_queueNotification) return;
  va_list args;
  va_start(args, format);
  SendFormatted(m_queueNotification, m_registration, level, format, args);
  va_end(args);
}

void CHelper_libXBMC_addon::Log(addon_log level, const char* format, ...) {
  if (!m_log) return;
  va_list args;
  va_start(args, format);
  SendFormatted(m_log, m_registration, level, format, args);
  va_end(args);
}

}  // namespace ADDON
