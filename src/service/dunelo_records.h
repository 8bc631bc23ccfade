// SPDX-License-Identifier: GPL-2.0-or-later
// The service's data as the add-on keeps it: plain value records, apart from the transport.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A text that many records share, kept once: a group's name is the same for all its channels,
// and a service may make it long.
class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string text)
      : m_text(std::make_shared<const std::string>(std::move(text))) {}

  const std::string& str() const { return m_text ? *m_text : Empty(); }
  operator const std::string&() const { return str(); }
  friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
  friend bool operator!=(const SharedText& a, const SharedText& b) { return !(a == b); }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> m_text;
};

struct DuneloChannel {
  std::int32_t id = 0;
  std::string name;
  std::string iconUrl;  // the site's root and the service's icon path, as a host loads it
  bool isRadio = false;
  SharedText groupName;
};

struct DuneloEpgEntry {
  std::string title;
  std::int32_t startTime = 0;
  std::int32_t endTime = 0;
};

using ChannelList = std::vector<DuneloChannel>;
