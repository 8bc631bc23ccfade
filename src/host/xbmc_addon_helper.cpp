/*
 * Loads XBMC's add-on helper library at run time and forwards settings and notifications to it.
 * RegisterMe must succeed first: it opens the library, resolves the symbols and obtains the
 * registration handle that the forwarded calls pass along with the host's callbacks. The
 * destructor hands both back through the unregister function.
 */
#include "host/xbmc_addon_helper.h"

#include <cstdarg>
#include <cstdio>
#include <iterator>

namespace ADDON {
namespace {
// Every symbol XBMC's add-on helper library offers; all must resolve, in this order.
const char* const kSymbols[] = {
    "XBMC_register_me",      "XBMC_unregister_me",     "XBMC_log",
    "XBMC_get_setting",      "XBMC_queue_notification", "XBMC_unknown_to_utf8",
    "XBMC_get_localized_string", "XBMC_free_string",   "XBMC_get_dvd_menu_language",
    "XBMC_open_file",        "XBMC_open_file_for_write", "XBMC_read_file",
    "XBMC_read_file_string", "XBMC_write_file",        "XBMC_flush_file",
    "XBMC_seek_file",        "XBMC_truncate_file",     "XBMC_get_file_position",
    "XBMC_get_file_length",  "XBMC_close_file",        "XBMC_get_file_chunk_size",
    "XBMC_file_exists",      "XBMC_stat_file",         "XBMC_delete_file",
    "XBMC_can_open_directory", "XBMC_create_directory", "XBMC_directory_exists",
    "XBMC_remove_directory",
};
// Values are positions in kSymbols, so kGetSetting, 3, picks "XBMC_get_setting". Reordering either
// list would cast a pointer to the wrong function type.
enum Slot { kRegister, kUnregister, kLog, kGetSetting, kQueueNotification };
constexpr std::size_t kNotificationBytes = 16384;
}  // namespace

CHelper_libXBMC_addon::~CHelper_libXBMC_addon() {
  if (m_library.IsOpen() && m_unregisterMe) m_unregisterMe(m_callbacks, m_registration);
}

bool CHelper_libXBMC_addon::RegisterMe(void* callbacks) {
  m_callbacks = callbacks;
  // The host's callback block is read as starting with a pointer to the base path; a null block
  // gives a null path.
  const char* basePath = callbacks ? *static_cast<const char* const*>(callbacks) : nullptr;
  if (!m_library.Open(HelperLibraryPath(basePath, "library.xbmc.addon", "libXBMC_addon")))
    return false;

  // Zeroed, so a slot that was never filled reads as null.
  void* slots[std::size(kSymbols)] = {};
  const bool resolved = m_library.ResolveAll(kSymbols, std::size(kSymbols), slots);
  // Keep unregister even when a later symbol is missing: teardown still calls it.
  m_unregisterMe = reinterpret_cast<UnregisterFn>(slots[kUnregister]);
  if (!resolved) return false;
  m_registerMe = reinterpret_cast<RegisterFn>(slots[kRegister]);
  m_getSetting = reinterpret_cast<GetSettingFn>(slots[kGetSetting]);
  m_queueNotification = reinterpret_cast<NotificationFn>(slots[kQueueNotification]);

  m_registration = m_registerMe(m_callbacks);
  return m_registration != nullptr;
}

// False also when the function was never resolved, in which case `value` is left untouched.
bool CHelper_libXBMC_addon::GetSetting(const char* name, void* value) {
  return m_getSetting && m_getSetting(m_callbacks, m_registration, name, value);
}

void CHelper_libXBMC_addon::QueueNotification(queue_msg level, const char* format, ...) {
  if (!m_queueNotification) return;
  char text[kNotificationBytes];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 16383 characters plus the terminator.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_queueNotification(m_callbacks, m_registration, level, text);
}

}  // namespace ADDON
