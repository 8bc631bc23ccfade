#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "time_text.h"

namespace pvrhost {
namespace {

bool IsOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

}  // namespace

long ParseNumber(const std::string& option, const std::string& text, long low, long high) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || end == nullptr || *end != '\0' || errno != 0 || value < low || value > high) {
    throw UsageError(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not '" + text + "'");
  }
  return value;
}

Invocation ParseInvocation(const std::vector<std::string>& words) {
  Invocation invocation;
  HostOptions& host = invocation.host;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= words.size()) throw UsageError(word + " needs a value");
      return words[++i];
    };
    if (word == "--addon") {
      host.addon = value();
    } else if (word == "--settings") {
      host.settings = value();
    } else if (word == "--userdata") {
      host.userdata = value();
    } else if (word == "--helpers") {
      host.helpers = value();
    } else if (word == "--verbose") {
      // A level is one digit, so that "guide --verbose 101" still means channel 101.
      const bool level = i + 1 < words.size() && words[i + 1].size() == 1 &&
                         std::isdigit(static_cast<unsigned char>(words[i + 1][0]));
      host.verbosity = level ? static_cast<int>(ParseNumber(word, value(), 0, 3)) : 3;
    } else if (word == "--json") {
      host.json = true;
    } else if (invocation.command.empty() && (word == "--help" || word == "-h")) {
      host.help = true;
    } else if (invocation.command.empty() && IsOption(word)) {
      throw UsageError("unknown option '" + word + "'");
    } else if (invocation.command.empty()) {
      invocation.command = word;
    } else {
      invocation.arguments.push_back(word);
    }
  }
  return invocation;
}

CommandArguments::CommandArguments(std::string command, std::vector<std::string> words, time_t now)
    : command_(std::move(command)), words_(std::move(words)), now_(now) {}

bool CommandArguments::Help() const {
  return std::find_if(words_.begin(), words_.end(), [](const std::string& w) { return w == "--help" || w == "-h"; }) !=
         words_.end();
}

bool CommandArguments::Flag(const std::string& name) {
  const auto found = std::find(words_.begin(), words_.end(), name);
  if (found == words_.end()) return false;
  words_.erase(found);
  return true;
}

std::optional<std::string> CommandArguments::Value(const std::string& name) {
  const auto found = std::find(words_.begin(), words_.end(), name);
  if (found == words_.end()) return std::nullopt;
  if (found + 1 == words_.end()) throw UsageError(command_ + ": " + name + " needs a value");
  std::string value = *(found + 1);
  words_.erase(found, found + 2);
  return value;
}

std::optional<long> CommandArguments::Number(const std::string& name, long low, long high) {
  const auto text = Value(name);
  if (!text) return std::nullopt;
  return ParseNumber(command_ + ": " + name, *text, low, high);
}

std::optional<time_t> CommandArguments::Time(const std::string& name) {
  const auto text = Value(name);
  if (!text) return std::nullopt;
  const auto t = ParseTime(*text, now_);
  if (!t) {
    throw UsageError(command_ + ": " + name + " needs now, today, epoch seconds, YYYY-MM-DD [HH:MM] or HH:MM, not '" +
                     *text + "'");
  }
  return t;
}

std::string CommandArguments::Positional(const std::string& what) {
  const auto found = std::find_if(words_.begin(), words_.end(), [](const std::string& w) { return !IsOption(w); });
  if (found == words_.end()) throw UsageError(command_ + " needs " + what);
  std::string value = *found;
  words_.erase(found);
  return value;
}

unsigned int CommandArguments::ChannelId() {
  const std::string text = Positional("a CHANNEL id");
  return static_cast<unsigned int>(ParseNumber(command_ + ": CHANNEL", text, 0, 4294967295L));
}

void CommandArguments::Finish() const {
  if (words_.empty()) return;
  const std::string& first = words_.front();
  if (IsOption(first)) throw UsageError(command_ + ": unknown option '" + first + "'");
  throw UsageError(command_ + ": unexpected argument '" + first + "'");
}

}  // namespace pvrhost
