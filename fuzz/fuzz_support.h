// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the fuzz targets: parsing the input as the add-on does, checks that stay on in
// release builds, and facts about the input to hold a reader's result against.
#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json_reader.h"

// assert() is compiled out under NDEBUG; a broken invariant must still abort the run.
#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : fuzz::Fail(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

// The readers also run on what a failed parse leaves behind: they must hold for any value.
inline Json::Value ParseInput(const std::uint8_t* data, std::size_t size) {
  Json::Value root;
  json::Parse(std::string(reinterpret_cast<const char*>(data), size), root);
  return root;
}

// Every member named `key`, at any depth.
inline void CollectMembers(const Json::Value& value, const std::string& key,
                           std::vector<const Json::Value*>& found) {
  if (!value.isObject() && !value.isArray()) return;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (value.isObject() && it.name() == key) found.push_back(&*it);
    CollectMembers(*it, key, found);
  }
}

inline std::vector<const Json::Value*> MembersNamed(const Json::Value& root,
                                                    const std::string& key) {
  std::vector<const Json::Value*> found;
  CollectMembers(root, key, found);
  return found;
}

// The texts of those members, as json::AsText reads them.
inline std::set<std::string> TextsOf(const Json::Value& root, const std::string& key) {
  std::set<std::string> texts;
  for (const Json::Value* member : MembersNamed(root, key))
    if (auto text = json::AsText(*member)) texts.insert(std::move(*text));
  return texts;
}

// How many elements those members hold altogether: a bound on the records read from them.
inline std::size_t CountElements(const Json::Value& root, const std::string& key) {
  std::size_t count = 0;
  for (const Json::Value* member : MembersNamed(root, key))
    if (member->isArray() || member->isObject()) count += member->size();
  return count;
}

// The member `key` of an object; nothing for an absent member or any other value.
inline const Json::Value* Find(const Json::Value& value, const char* key) {
  if (!value.isObject()) return nullptr;
  return value.find(key, key + std::char_traits<char>::length(key));
}

// The text of the top-level member `key`, or nothing when there is none.
inline std::optional<std::string> TopLevelText(const Json::Value& root, const char* key) {
  const Json::Value* member = Find(root, key);
  return member ? json::AsText(*member) : std::nullopt;
}

}  // namespace fuzz
