// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/xbmc_addon_helper.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace ADDON {
namespace {
// Every symbol XBMC's add-on helper library offers; all must resolve, in this order.
const char* const kSymbols[] = {
    "XBMC_register_me",
    "XBMC_unregister_me",
    "XBMC_log",
    "XBMC_get_setting",
    "XBMC_queue_notification",
    "XBMC_unknown_to_utf8",
    "XBMC_get_localized_string",
    "XBMC_free_string",
    "XBMC_get_dvd_menu_language",
    "XBMC_open_file",
    "XBMC_open_file_for_write",
    "XBMC_read_file",
    "XBMC_read_file_string",
    "XBMC_write_file",
    "XBMC_flush_file",
    "XBMC_seek_file",
    "XBMC_truncate_file",
    "XBMC_get_file_position",
    "XBMC_get_file_length",
    "XBMC_close_file",
    "XBMC_get_file_chunk_size",
    "XBMC_file_exists",
    "XBMC_stat_file",
    "XBMC_delete_file",
    "XBMC_can_open_directory",
    "XBMC_create_directory",
    "XBMC_directory_exists",
    "XBMC_remove_directory",
};
enum Slot { kLog = 2, kGetSetting = 3, kQueueNotification = 4 };
// The host's helper formats into buffers of this size.
constexpr std::size_t kNotificationBytes = 16384;
constexpr std::size_t kLogBytes = 16384;
}  // namespace

bool CHelper_libXBMC_addon::RegisterMe(void* callbacks) {
  void* slots[std::size(kSymbols)] = {};
  if (!m_registration.Register(callbacks, "library.xbmc.addon", "libXBMC_addon", kSymbols,
                               std::size(kSymbols), slots))
    return false;
  m_getSetting = reinterpret_cast<GetSettingFn>(slots[kGetSetting]);
  m_queueNotification = reinterpret_cast<NotificationFn>(slots[kQueueNotification]);
  m_log = reinterpret_cast<LogFn>(slots[kLog]);
  return true;
}

bool CHelper_libXBMC_addon::GetSetting(const char* name, void* value) {
  return m_getSetting &&
         m_getSetting(m_registration.Callbacks(), m_registration.Registration(), name, value);
}

void CHelper_libXBMC_addon::QueueNotification(queue_msg level, const char* format, ...) {
  if (!m_queueNotification) return;
  char text[kNotificationBytes];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_queueNotification(m_registration.Callbacks(), m_registration.Registration(), level, text);
}

void CHelper_libXBMC_addon::Log(addon_log level, const char* format, ...) {
  if (!m_log) return;
  char text[kLogBytes];
  va_list args;
  va_start(args, format);
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_log(m_registration.Callbacks(), m_registration.Registration(), level, text);
}

}  // namespace ADDON
