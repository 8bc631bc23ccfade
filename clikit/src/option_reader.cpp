// SPDX-License-Identifier: GPL-2.0-or-later
#include "clikit/option_reader.h"

#include <algorithm>
#include <utility>

namespace clikit {

// Wraps getopt_long so that a program takes its options one call at a time. The constructor turns
// strings the object owns into the raw pointers getopt_long wants. Next() translates each return
// code into a Given, while TakeNextWordIf() and Rest() carry on from optind, the global position
// getopt_long leaves behind.
OptionReader::OptionReader(const std::string& program, const std::vector<std::string>& args,
                           std::vector<LongOption> longOptions, const std::string& shortOptions,
                           Order order)
    : m_longOptions(std::move(longOptions)) {
  m_words.reserve(args.size() + 1);
  m_words.push_back(program);
  m_words.insert(m_words.end(), args.begin(), args.end());
  // Pointers are taken only once m_words is complete: adding a word later could move the strings
  // and leave them dangling.
  for (std::string& word : m_words) m_argv.push_back(word.data());
  m_argv.push_back(nullptr);
  // With a null flag, getopt_long returns the option's id itself. The names point into
  // m_longOptions, which must not change from here on.
  for (const LongOption& o : m_longOptions)
    m_table.push_back({o.name.c_str(), o.argument, nullptr, o.id});
  m_table.push_back({nullptr, 0, nullptr, 0});
  // ':' first among the letters: a missing value is told apart from an unknown option.
  const char* lead = order == Order::InPlace ? "-:" : order == Order::StopAtFirstWord ? "+:" : ":";
  // Letters "hv::" with Order::InPlace become "-:hv::".
  m_shortOptions = lead + shortOptions;
  optind = 0;  // 0, not 1: also forgets the state of an earlier reading
  opterr = 0;  // the messages are the program's, and name no value (it might be a password)
}

std::optional<Given> OptionReader::Next() {
  const int argc = static_cast<int>(m_words.size());
  const int code =
      getopt_long(argc, m_argv.data(), m_shortOptions.c_str(), m_table.data(), nullptr);
  if (code == -1) return std::nullopt;
  Given given;
  // The leading '-' makes getopt_long return 1 for a plain word, so no option may have 1 as its
  // id.
  if (code == 1) {
    given.kind = Given::Kind::Word;
    given.value = optarg;
  } else if (code == ':') {
    given.kind = Given::Kind::MissingValue;
    given.id = optopt;
  } else if (code == '?') {
    // getopt_long has gone past the refused word, unless it is amid a cluster of letters.
    const std::string word = m_argv[static_cast<std::size_t>(optind - 1)];
    // optopt is 0 for an unknown or ambiguous long option. The "--" test covers a letter that is
    // only a long option's id: "--help=x" is an unwanted value, but "-x" is an unknown letter even
    // if some long option has the id 'x'.
    if (optopt != 0 && IsLong(optopt) && word.compare(0, 2, "--") == 0) {
      given.kind = Given::Kind::UnwantedValue;
      given.id = optopt;
    } else if (optopt != 0) {
      given.kind = Given::Kind::UnknownShort;
      given.id = optopt;
    } else {
      given.kind = Given::Kind::UnknownLong;
      given.word = word;
    }
  } else {
    given.id = code;
    // "--opt=" gives an empty string, which differs from no value at all.
    if (optarg != nullptr) given.value = optarg;
  }
  return given;
}

std::optional<std::string> OptionReader::TakeNextWordIf(bool (*accept)(const std::string&)) {
  if (optind < static_cast<int>(m_words.size())) {
    const std::string word = m_argv[static_cast<std::size_t>(optind)];
    if (accept(word)) {
      // Moves getopt_long past the word, so Next() does not give it again.
      ++optind;
      return word;
    }
  }
  return std::nullopt;
}

std::vector<std::string> OptionReader::Rest() const {
  std::vector<std::string> rest;
  // Reads m_argv and not m_words, because Order::Permute has moved the plain words to the end
  // there.
  for (int i = optind; i < static_cast<int>(m_words.size()); ++i)
    rest.emplace_back(m_argv[static_cast<std::size_t>(i)]);
  return rest;
}

bool OptionReader::IsLong(int id) const {
  return std::any_of(m_longOptions.begin(), m_longOptions.end(),
                     [id](const LongOption& o) { return o.id == id; });
}

std::string OptionReader::Dashed(int id) const {
  // Long names win: an id of 'h' shared with "help" gives "--help" even when the user typed "-h".
  for (const LongOption& o : m_longOptions)
    if (o.id == id) return "--" + o.name;
  return std::string("-") + static_cast<char>(id);
}

std::string OptionReader::NameIn(const std::string& word) {
  const std::string name = word.compare(0, 2, "--") == 0 ? word.substr(2) : word;
  return name.substr(0, name.find('='));
}

std::vector<std::string> OptionReader::Candidates(const std::string& word) const {
  const std::string name = NameIn(word);
  std::vector<std::string> candidates;
  // An empty name is a prefix of every option, so a word such as "--=x" lists them all.
  for (const LongOption& o : m_longOptions)
    if (o.name.compare(0, name.size(), name) == 0) candidates.push_back("--" + o.name);
  return candidates;
}

}  // namespace clikit
