// SPDX-License-Identifier: GPL-2.0-or-later
// Parsing and reading a large channel list answer, the biggest answer the service gives.
#include <benchmark/benchmark.h>

#include <httplib.h>

#include "answer_pieces.h"
#include "answer_readers.h"
#include "emulator/service_emulator.h"
#include "json_reader.h"

namespace {
std::string LargeChannelListAnswer() {
  emulator::ServiceEmulator::Options options;
  options.lineup = emulator::LargeLineup(5000);
  emulator::ServiceEmulator service(options);
  service.Start();
  httplib::Client client("127.0.0.1", service.Port());
  auto login = client.Get("/v2.0/json/login?login=demo&pass=demo");
  Json::Value root;
  json::Parse(login->body, root);
  const auto cookie = answers::ReadSessionCookie(root);
  auto list =
      client.Get("/v2.0/json/channel_list", {{"Cookie", cookie->first + "=" + cookie->second}});
  return list->body;
}

const std::string& Answer() {
  static const std::string answer = LargeChannelListAnswer();
  return answer;
}

// The answer parsed as one document, then read.
void BM_ReadChannelListWhole(benchmark::State& state) {
  for (auto _ : state) {
    Json::Value root;
    json::Parse(Answer(), root);
    benchmark::DoNotOptimize(answers::ReadChannelList(root).size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Answer().size()));
}
BENCHMARK(BM_ReadChannelListWhole)->Unit(benchmark::kMillisecond);

// The same answer parsed and read a group and a channel at a time, as the add-on does.
void BM_ReadChannelListInPieces(benchmark::State& state) {
  for (auto _ : state) {
    Json::Value outline;
    std::vector<TextSpan> groups;
    answers::ParseAnswerOutline(Answer(), "groups", outline, groups);
    benchmark::DoNotOptimize(answers::ReadChannelGroups(Answer(), groups).size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Answer().size()));
}
BENCHMARK(BM_ReadChannelListInPieces)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
