// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings_store.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "password_prompt.h"
#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

// The closing NUL counts towards this, so the longest text that arrives whole is 1023 bytes.
constexpr std::size_t kTextBufferSize = 1024;  // what the add-on hands in for a text setting

// Overwrites the bytes before clear(), which only resets the length and leaves the old contents in
// the buffer. explicit_bzero is used because a compiler may drop a plain memset on memory that is
// not read again.
void Wipe(std::string& secret) {
  if (!secret.empty()) explicit_bzero(&secret[0], secret.size());
  secret.clear();
}

void WipeAll(std::map<std::string, std::string>& values) {
  for (auto& entry : values) Wipe(entry.second);
}

}  // namespace

// Everything is taken by value and moved in, so the store owns its own maps and the caller's later
// changes do not reach it.
SettingsStore::SettingsStore(std::string addonId, SettingDeclarations declarations,
                             std::map<std::string, std::string> userValues, bool mayPrompt)
    : addonId_(std::move(addonId)),
      declarations_(std::move(declarations)),
      userValues_(std::move(userValues)),
      mayPrompt_(mayPrompt) {}

// Takes no lock: every thread that asks the store for values must be finished before it is
// destroyed.
SettingsStore::~SettingsStore() {
  WipeAll(userValues_);
  WipeAll(prompted_);
}

// Replaces the whole map and does not take mutex_, so the labels have to be in place before
// lookups can run on another thread.
void SettingsStore::SetLabels(std::map<std::string, std::string> labels) {
  labels_ = std::move(labels);
}

// Each byte that is not a letter or digit becomes '_' and the rest is upper-cased: prefix "dunelo"
// and id "user-name" give DUNELO_USER_NAME. Ids that differ only in case or punctuation therefore
// share one variable.
std::string SettingsStore::EnvironmentName(const std::string& prefix, const std::string& id) const {
  std::string name = prefix + "_" + id;
  for (char& c : name)
    c = std::isalnum(static_cast<unsigned char>(c))
            ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
            : '_';
  return name;
}

// An add-on id without a dot is used whole as the short name. The order of the two names matters,
// since Lookup() returns the first one that is set.
std::vector<std::string> SettingsStore::EnvironmentNames(const std::string& id) const {
  const std::size_t dot = addonId_.rfind('.');
  const std::string shortName = dot == std::string::npos ? addonId_ : addonId_.substr(dot + 1);
  return {EnvironmentName("PVRHOST_SETTING", id), EnvironmentName(shortName, id)};
}

std::string SettingsStore::Label(const std::string& id) const {
  const auto label = labels_.find(id);
  return label != labels_.end() ? label->second : id;
}

// A source ends the search by being present, not by being non-empty: an empty environment variable
// or an empty entry in the settings file is returned as it is, and no prompt follows. The result
// is a copy that may hold a password, so callers wipe it when done.
std::optional<std::string> SettingsStore::Lookup(const std::string& id) {
  for (const std::string& name : EnvironmentNames(id)) {
    if (const char* value = std::getenv(name.c_str())) return std::string(value);
  }
  // Held across the prompt below as well. A second thread that needs the same password waits here
  // and then finds the answer in prompted_ instead of asking again.
  std::lock_guard<std::mutex> lock(mutex_);
  if (const auto user = userValues_.find(id); user != userValues_.end()) return user->second;
  if (const auto asked = prompted_.find(id); asked != prompted_.end()) return asked->second;
  const auto declared = declarations_.find(id);
  std::optional<std::string> value;
  if (declared != declarations_.end()) value = declared->second.defaultValue;
  // An id the add-on never declared has no hidden flag; only the id "password" is then treated as
  // hidden.
  const bool hidden = declared != declarations_.end() ? declared->second.hidden : id == "password";
  if (!hidden || (value && !value->empty()) || !mayPrompt_) return value;

  std::optional<std::string> answer =
      PromptHidden(textkit::SafeForTerminal(Label(id) + " for " + addonId_ + ": "));
  // Without an answer nothing is remembered, so the next lookup asks again. An empty answer, by
  // contrast, is stored and ends the asking.
  if (!answer) return value;
  prompted_[id] = *answer;
  Wipe(*answer);
  return prompted_[id];
}

// Goes through Lookup(), so it may stop to prompt; what the user types is kept and a later
// Answer() finds it without asking.
bool SettingsStore::HasValue(const std::string& id) {
  std::optional<std::string> text = Lookup(id);
  const bool has = text && !text->empty();
  if (text) Wipe(*text);
  return has;
}

// Looks at the sources itself rather than through Lookup(), which could prompt and would also
// return a mere default.
bool SettingsStore::Given(const std::string& id) {
  for (const std::string& name : EnvironmentNames(id)) {
    if (std::getenv(name.c_str()) != nullptr) return true;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  return userValues_.count(id) > 0 || prompted_.count(id) > 0;
}

void SettingsStore::Provide(const std::string& id, std::string value) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The old value is wiped before the assignment, which might otherwise free its buffer with the
  // text still in it. For a new id the subscript first creates an empty entry. The environment and
  // the settings file still come before what is stored here.
  Wipe(prompted_[id]);
  prompted_[id] = value;
  Wipe(value);
}

// The caller's buffer must fit the declared type, and 1024 bytes for a text or an undeclared id,
// which is answered as text. On false nothing has been written to it.
bool SettingsStore::Answer(const std::string& id, void* value) {
  if (value == nullptr) return false;
  std::optional<std::string> text = Lookup(id);
  if (!text) return false;
  const auto declared = declarations_.find(id);
  const SettingType type =
      declared != declarations_.end() ? declared->second.type : SettingType::Text;
  // Unparsable text still counts as an answer: a bool is true only for exactly "true" or "1", so
  // "True" gives false, while "abc" gives 0 as an integer or a number.
  switch (type) {
    case SettingType::Bool:
      *static_cast<bool*>(value) = *text == "true" || *text == "1";
      break;
    case SettingType::Integer:
      *static_cast<int*>(value) = std::atoi(text->c_str());
      break;
    case SettingType::Number:
      *static_cast<float*>(value) = std::strtof(text->c_str(), nullptr);
      break;
    case SettingType::Text: {
      // One byte is reserved for the NUL: a text of 2000 bytes is cut to 1023, with the NUL at
      // index 1023.
      const std::size_t length = std::min(text->size(), kTextBufferSize - 1);
      std::memcpy(value, text->data(), length);
      static_cast<char*>(value)[length] = '\0';
      break;
    }
  }
  Wipe(*text);
  return true;
}

}  // namespace pvrhost
