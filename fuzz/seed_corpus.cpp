// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the seed corpus of every fuzz target into DIR/<target>/: the emulator's real
// answers, fetched over HTTP as the add-on gets them, plus a few hand-made edge cases.
// Usage: dunelo_fuzz_seed_corpus DIR
#include <httplib.h>
#include <json/json.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "emulator/guide.h"
#include "emulator/lineup.h"
#include "emulator/service_emulator.h"

namespace {
namespace fs = std::filesystem;

// A fixed "today", so the guide answers are the same on every run.
constexpr int64_t kNow = 1700000000;
// The nesting bound of json::Parse; the edge cases sit on either side of it.
constexpr int kMaxNesting = 64;

// Add writes one file per call, named by target and seed name, so two seeds with the same target
// and name would share one file, the later replacing the earlier. Count reports calls of Add, not
// files found on disk.
class Corpus {
 public:
  explicit Corpus(fs::path root) : root_(std::move(root)) {}

  void Add(const std::string& target, const std::string& name, const std::string& body) {
    const fs::path dir = root_ / target;
    if (!fs::exists(dir)) fs::create_directories(dir);
    // Binary mode keeps newlines and non-text bytes as they are in the body, which matters for the
    // raw-byte and garbage seeds.
    std::ofstream(dir / name, std::ios::binary) << body;
    ++count_;
  }
  void AddToAll(const std::string& name, const std::string& body) {
    for (const char* target : kTargets) Add(target, name, body);
  }
  // Clears the directories listed in kTargets and leaves anything else below the root alone. Day
  // codes and channel ids are part of file names, so without this a changed lineup would leave
  // stale seeds beside the new ones. A directory that does not exist yet is no error for
  // remove_all.
  void Clear() {
    for (const char* target : kTargets) fs::remove_all(root_ / target);
  }
  int Count() const { return count_; }

  // AddToAll and Clear both walk this list, while Add takes its target as free text. A new target
  // has to be listed here too, or it gets no shared seeds and its old files survive a rerun.
  static constexpr const char* kTargets[] = {"fuzz_login_answer", "fuzz_error_envelope",
                                             "fuzz_channel_list", "fuzz_stream_url",
                                             "fuzz_day_list"};

 private:
  fs::path root_;
  int count_ = 0;
};

// One emulated service and a client that talks to it the way the add-on does.
class Service {
 public:
  // The emulator has to be running before the client exists, since Start() yields the port to
  // connect to. Declaring emulator_ before client_ also means the client is destroyed first.
  explicit Service(emulator::ServiceEmulator::Options options) : emulator_(std::move(options)) {
    client_ = std::make_unique<httplib::Client>("127.0.0.1", emulator_.Start());
    client_->set_read_timeout(10, 0);
  }

  std::string Call(const std::string& function, const std::string& query = "") {
    httplib::Headers headers;
    if (!cookie_.empty()) headers.emplace("Cookie", cookie_);
    const auto result = client_->Get(("/v2.0/json/" + function + "?" + query).c_str(), headers);
    // Throws only when no HTTP response arrived. The status code is not looked at, so the body of
    // an error response comes back like any other and can become a seed.
    if (!result) throw std::runtime_error(function + ": " + httplib::to_string(result.error()));
    return result->body;
  }
  // Logs in as the demo account; later calls carry the session cookie.
  std::string Login() {
    const std::string answer = Call("login", "login=demo&pass=demo");
    Json::Value root;
    std::istringstream(answer) >> root;
    // Only this method stores a cookie. A login made through Call() returns its answer but leaves
    // the current session cookie in place.
    cookie_ = root["sid_name"].asString() + "=" + root["sid"].asString();
    return answer;
  }
  emulator::ServiceEmulator& Emulator() { return emulator_; }

 private:
  emulator::ServiceEmulator emulator_;
  std::unique_ptr<httplib::Client> client_;
  std::string cookie_;
};

emulator::ServiceEmulator::Options StandardService() {
  emulator::ServiceEmulator::Options options;
  options.now = kNow;
  options.threads = 2;
  return options;
}

emulator::ServiceEmulator::Options SmallService() {
  emulator::ServiceEmulator::Options options = StandardService();
  // Used in both groups below, so the list answer repeats one channel. The other entries add a
  // negative id, an empty icon path and a false last field; the escapes are UTF-8 umlauts.
  const emulator::Channel news{7, "Nachrichten \xC3\x84", "/img/ico/7.png", true};
  options.lineup.groups = {
      {"News", {news, {-3, "Minus Drei", "", true}}},
      {"Radio", {{12, "Radio Zw\xC3\xB6lf", "/img/ico/12.png", false}, news}},
  };
  return options;
}

// The order of calls matters: the no-session answer has to be fetched before Login() stores a
// cookie, and logout comes after the answers that need the session. Many answers also go to
// fuzz_error_envelope, so that target sees successful answers as well as errors.
void AddServiceAnswers(Corpus& corpus) {
  Service service(StandardService());
  const std::string noSession = service.Call("channel_list");
  corpus.Add("fuzz_error_envelope", "error-11-no-session.json", noSession);
  corpus.Add("fuzz_channel_list", "error-11-no-session.json", noSession);
  const std::string wrongPassword = service.Call("login", "login=demo&pass=wrong");
  corpus.Add("fuzz_login_answer", "error-12-wrong-password.json", wrongPassword);
  corpus.Add("fuzz_error_envelope", "error-12-wrong-password.json", wrongPassword);

  const std::string login = service.Login();
  corpus.Add("fuzz_login_answer", "login-demo.json", login);
  corpus.Add("fuzz_error_envelope", "login-demo.json", login);
  service.Emulator().SetSidName("PHPSESSID");
  // Goes through Call() rather than Login(), so the requests below keep sending the cookie of the
  // first login.
  corpus.Add("fuzz_login_answer", "login-other-sid-name.json",
             service.Call("login", "login=demo&pass=demo"));

  const std::string channelList = service.Call("channel_list");
  corpus.Add("fuzz_channel_list", "channel-list-standard.json", channelList);
  corpus.Add("fuzz_error_envelope", "channel-list-standard.json", channelList);

  const std::vector<emulator::Channel> channels =
      emulator::DistinctChannels(service.Emulator().GetLineup());
  // Takes at most four channels, at indexes 0, 13, 26 and 39, each with one URL answer and five
  // guide days. This keeps the corpus small; only the first channel's answers are copied to the
  // envelope target.
  for (std::size_t i = 0; i < channels.size() && i < 40; i += 13) {
    const std::string id = std::to_string(channels[i].id);
    const std::string url = service.Call("get_url", "cid=" + id);
    corpus.Add("fuzz_stream_url", "get-url-" + id + ".json", url);
    if (i == 0) corpus.Add("fuzz_error_envelope", "get-url-" + id + ".json", url);
    // Both ends of the guide horizon, today, and a day beyond it (an empty list).
    for (const int offset : {-7, -1, 0, 3, 8}) {
      const int64_t when = kNow + offset * emulator::kSecondsPerDay;
      const std::string day = emulator::DayCode(when);
      const std::string name = "epg-" + id + "-" + day + ".json";
      const std::string epg = service.Call("epg", "cid=" + id + "&day=" + day);
      corpus.Add("fuzz_day_list", name, epg);
      if (i == 0 && offset == 0) corpus.Add("fuzz_error_envelope", name, epg);
    }
  }
  const std::string notFound = service.Call("get_url", "cid=99999");
  corpus.Add("fuzz_stream_url", "error-13-channel-not-found.json", notFound);
  corpus.Add("fuzz_error_envelope", "error-13-channel-not-found.json", notFound);
  corpus.Add("fuzz_day_list", "error-13-channel-not-found.json",
             service.Call("epg", "cid=99999&day=" + emulator::DayCode(kNow)));
  corpus.Add("fuzz_error_envelope", "error-1-unknown-function.json", service.Call("no_such_call"));
  corpus.Add("fuzz_error_envelope", "logout.json", service.Call("logout"));

  // What the service sends when it misbehaves.
  const std::pair<emulator::Fault, const char*> faults[] = {
      {emulator::Fault::SessionExpired, "fault-session-expired.json"},
      {emulator::Fault::Http500, "fault-http-500.json"},
      {emulator::Fault::Garbage, "fault-garbage.txt"},
  };
  for (const auto& [fault, name] : faults) {
    // Armed again for each fault, directly before the get_url call that is to receive it. The
    // answer goes to all targets, as any request could meet such a reply. Indexing channels[0]
    // relies on the standard lineup not being empty.
    service.Emulator().InjectFault(fault, 1, "get_url");
    corpus.AddToAll(name, service.Call("get_url", "cid=" + std::to_string(channels[0].id)));
  }

  Service small(SmallService());
  // This is a separate emulator with its own session, so it needs its own login; otherwise
  // channel_list would give the no-session error instead of the small lineup.
  small.Login();
  corpus.Add("fuzz_channel_list", "channel-list-small.json", small.Call("channel_list"));
}

// Puts depth arrays around inner: Nested(2, "1") gives [[1]], and depth 0 gives inner alone.
std::string Nested(int depth, const std::string& inner) {
  return std::string(depth, '[') + inner + std::string(depth, ']');
}

void AddEdgeCases(Corpus& corpus) {
  // Nesting on either side of the parser's bound, and far beyond it.
  for (const int depth : {kMaxNesting - 2, kMaxNesting - 1, kMaxNesting, 10000}) {
    const std::string suffix = std::to_string(depth) + ".json";
    corpus.AddToAll("deep-arrays-" + suffix, Nested(depth, "1"));
    // The outer object and the innermost {} each add a level to the depth - 1 arrays, so these
    // nest one deeper than the deep-arrays seed of the same number: depth 63 gives 1 + 62 + 1 = 64
    // levels.
    corpus.AddToAll(
        "deep-under-answer-" + suffix,
        R"({"groups":)" + Nested(depth - 1, "{}") + R"(,"epg":)" + Nested(depth - 1, "{}") + "}");
  }
  std::string objects;
  // Wraps the code in kMaxNesting objects, 65 levels with the innermost one. The top-level error
  // member is an object without a code of its own; the 11 sits only at the bottom.
  for (int i = 0; i < kMaxNesting; ++i) objects += R"({"error":)";
  corpus.AddToAll("deep-objects.json", objects + R"({"code":11})" + std::string(kMaxNesting, '}'));
  corpus.AddToAll("empty.txt", "");
  corpus.AddToAll("unterminated.json", R"({"sid":"ab)");
  corpus.AddToAll("comments.json", "// leading\n{/* inner */\"result\":\"ok\"}\n");
  // The explicit length carries the body past the NUL in its middle, where a conversion from a
  // plain C string would stop. The count of 13 takes in the literal's closing NUL as well.
  corpus.AddToAll("raw-bytes.json", std::string("{\"x\":\"\xFF\xFE\x00\x01\"}", 13));

  // Each member the readers take, given values of every other type and out of range.
  const char* values[] = {"null",        "true",  "0",    "-1",       "2147483648",
                          "-2147483649", "1e308", "-0.5", "\"\"",     "\" +42x\"",
                          "[]",          "{}",    "[1]",  "{\"a\":1}"};
  // Each @ marks where a value is put in, with the rest of the answer kept well-formed so that a
  // reader gets as far as that member. Every shape needs one @: without it, find() returns npos
  // and replace() throws.
  const std::pair<const char*, const char*> shapes[] = {
      {"fuzz_login_answer", R"({"sid":@,"sid_name":"DTVSID"})"},
      {"fuzz_login_answer", R"({"sid":"00ff","sid_name":@})"},
      {"fuzz_error_envelope", R"({"error":@})"},
      {"fuzz_error_envelope", R"({"error":{"code":@,"message":"Session expired"}})"},
      {"fuzz_channel_list", R"({"groups":@})"},
      {"fuzz_channel_list", R"({"groups":[{"name":@,"channels":[]}]})"},
      {"fuzz_channel_list",
       R"({"groups":[{"name":"G","channels":[{"id":@,"name":"n","icon":"","is_video":true}]}]})"},
      {"fuzz_channel_list",
       R"({"groups":[{"name":"G","channels":[{"id":"1","name":"n","icon":"","is_video":@}]}]})"},
      {"fuzz_stream_url", R"({"url":@})"},
      {"fuzz_day_list", R"({"epg":@})"},
      {"fuzz_day_list", R"({"epg":[{"progname":"T","ut_start":@,"ut_end":1700003600}]})"},
  };
  int shape = 0;
  for (const auto& [target, form] : shapes) {
    int value = 0;
    for (const char* replacement : values) {
      std::string body = form;
      body.replace(body.find('@'), 1, replacement);
      // The name holds the positions in both tables: types-2-4.json is {"error":2147483648}, one
      // above the 32-bit maximum. Eleven shapes times fourteen values give 154 files, and
      // reordering either table renames them.
      corpus.Add(target, "types-" + std::to_string(shape) + "-" + std::to_string(value++) + ".json",
                 body);
    }
    ++shape;
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  try {
    Corpus corpus{fs::path(argv[1])};
    // Runs before anything is fetched, so if the emulator fails later, the old seeds are already
    // gone and DIR holds just what was written up to then; the exit code is then 1.
    corpus.Clear();
    AddServiceAnswers(corpus);
    AddEdgeCases(corpus);
    std::printf("%d seed inputs in %s\n", corpus.Count(), argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "seed corpus: %s\n", e.what());
    return 1;
  }
  return 0;
}
