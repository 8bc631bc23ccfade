// SPDX-License-Identifier: GPL-2.0-or-later
// The add-on helper: the registration with the host's libXBMC_addon, through which the
// add-on reads its settings and shows notifications.
#pragma once

#include "host/helper_registration.h"
#include "host/pvr_api.h"

namespace ADDON {

class CHelper_libXBMC_addon {
 public:
  CHelper_libXBMC_addon() = default;
  CHelper_libXBMC_addon(const CHelper_libXBMC_addon&) = delete;
  CHelper_libXBMC_addon& operator=(const CHelper_libXBMC_addon&) = delete;

  bool RegisterMe(void* callbacks);
  // value: a buffer of 1024 bytes for a text setting.
  bool GetSetting(const char* name, void* value);
  void QueueNotification(queue_msg level, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  void Log(addon_log level, const char* format, ...) __attribute__((format(printf, 3, 4)));

 private:
  using GetSettingFn = bool (*)(void*, void*, const char*, void*);
  using NotificationFn = void (*)(void*, void*, int, const char*);
  using LogFn = void (*)(void*, void*, int, const char*);

  HelperRegistration m_registration;
  GetSettingFn m_getSetting = nullptr;
  NotificationFn m_queueNotification = nullptr;
  LogFn m_log = nullptr;
};

}  // namespace ADDON
