// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings_handover.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <vector>

#include "missing_secrets.h"
#include "textkit/safe_text.h"

namespace pvrhost {
namespace {

// What the add-on's buffer for a setting holds at most: a text of 1024 bytes.
constexpr std::size_t kValueBufferSize = 1024;

std::optional<std::string> PromptVisible(const std::string& prompt) {
  std::fprintf(stderr, "%s", textkit::SafeForTerminal(prompt).c_str());
  std::fflush(stderr);
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

SettingsHandover::SettingsHandover(SettingsStore& store, const SettingDeclarations& declarations,
                                   std::string addonId, std::string settingsFile, bool terminal)
    : store_(store),
      declarations_(declarations),
      addonId_(std::move(addonId)),
      settingsFile_(std::move(settingsFile)),
      terminal_(terminal) {}

void SettingsHandover::Complete() {
  std::vector<std::string> missing;
  for (const auto& [id, declaration] : declarations_) {
    // A hidden one was asked for before the start, a default or the user's empty answer is a value.
    if (declaration.type != SettingType::Text || declaration.hidden || store_.Given(id) ||
        store_.HasValue(id))
      continue;
    missing.push_back(id);
  }
  if (missing.empty()) return;
  if (!terminal_)
    throw SettingsNeeded(MissingSettingsAdvice(store_, addonId_, missing, settingsFile_));
  std::fprintf(stderr, "%s asks for its settings.\n", textkit::SafeForTerminal(addonId_).c_str());
  for (const std::string& id : missing) {
    const std::optional<std::string> answer = PromptVisible(store_.Label(id) + ": ");
    if (!answer) throw SettingsNeeded(MissingSettingsAdvice(store_, addonId_, {id}, settingsFile_));
    store_.Provide(id, *answer);
  }
}

void SettingsHandover::ForEach(
    const std::function<void(const std::string& id, const void* value)>& hand) const {
  for (const auto& entry : declarations_) {
    alignas(alignof(double)) char value[kValueBufferSize] = {};
    if (!store_.Answer(entry.first, value)) continue;
    hand(entry.first, value);
    explicit_bzero(value, sizeof value);  // it may have held a password
  }
}

}  // namespace pvrhost
