// SPDX-License-Identifier: GPL-2.0-or-later
// getopt_long over a program's arguments, one option at a time: "--opt value", "--opt=value",
// unambiguous prefixes of long options, "--" to end the options. What getopt_long refuses
// comes back told apart, so that each program words it; getopt_long itself prints nothing.
#pragma once

#include <getopt.h>

#include <optional>
#include <string>
#include <vector>

namespace clikit {

struct LongOption {
  std::string name;  // without the dashes
  int argument;      // no_argument, required_argument or optional_argument
  int id;            // what Next() gives for it: a short option's letter, or above every letter
};

// Where the words that are no option go.
enum class Order {
  Permute,          // after the options, as getopt_long's default (POSIXLY_CORRECT aside)
  InPlace,          // one by one among the options, whatever POSIXLY_CORRECT says
  StopAtFirstWord,  // the first ends the options: a command and its own arguments follow
};

struct Given {
  enum class Kind {
    Option,         // `id`, with its `value` if one was given
    Word,           // a word that is no option (Order::InPlace), in `value`
    MissingValue,   // option `id` needs a value and has none
    UnwantedValue,  // long option `id` was given a value it takes none of
    UnknownShort,   // `id` is the letter of no short option
    UnknownLong,    // `word` names no long option, or more than one by its prefix
  };
  Kind kind = Kind::Option;
  int id = 0;
  std::optional<std::string> value;
  std::string word;
};

// getopt_long keeps its state in globals: one reader at a time, in one thread.
class OptionReader {
 public:
  // `args`: the words after the program's name. `shortOptions`: getopt's letters, as "hv::".
  OptionReader(const std::string& program, const std::vector<std::string>& args,
               std::vector<LongOption> longOptions, const std::string& shortOptions, Order order);
  OptionReader(const OptionReader&) = delete;
  OptionReader& operator=(const OptionReader&) = delete;

  // The next option or word; none once the options end.
  std::optional<Given> Next();
  // The word after the option just read, taken when `accept` says so: an optional value that
  // may follow as a word of its own.
  std::optional<std::string> TakeNextWordIf(bool (*accept)(const std::string& word));
  // The words not read, once Next() gave none: after "--", the words of Order::Permute, or the
  // first word of Order::StopAtFirstWord and all after it.
  std::vector<std::string> Rest() const;

  // "--port" for a long option's id, else "-h" for a letter.
  std::string Dashed(int id) const;
  // The name a long option's word gives, without its dashes and value: "sid" of "--sid=x".
  static std::string NameIn(const std::string& word);
  // "--name" of every long option whose name begins with the name `word` gives.
  std::vector<std::string> Candidates(const std::string& word) const;

 private:
  bool IsLong(int id) const;

  std::vector<LongOption> m_longOptions;
  std::vector<std::string> m_words;  // the program's name first
  std::vector<char*> m_argv;         // getopt_long reorders these, never the words
  std::vector<option> m_table;
  std::string m_shortOptions;
};

}  // namespace clikit
