// The stream URLs handed to the host. The host reads a returned URL after the call has
// returned, while other threads may already ask for the next ones, so the last texts stay
// alive instead of one being overwritten in place: enough of them that every one of many
// host threads can make several more calls before a text it was given is reused.
#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <string>

class StreamUrlKeeper {
 public:
  static constexpr std::size_t kKept = 256;

  // Stores `url` and returns its text, which stays valid for the next kKept - 1 stores.
  const char* Keep(std::string url);
  // The URL stored last, or empty text before the first.
  std::string Last() const;

 private:
  mutable std::mutex m_mutex;
  std::array<std::string, kKept> m_urls;  // guarded by m_mutex
  std::size_t m_next = 0;                 // guarded by m_mutex
};
