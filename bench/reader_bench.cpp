// Parsing and reading a large channel list answer, the biggest answer the service gives.
#include <benchmark/benchmark.h>

#include <httplib.h>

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
  auto list = client.Get("/v2.0/json/channel_list", {{"Cookie", cookie->first + "=" + cookie->second}});
  return list->body;
}

void BM_ReadChannelList(benchmark::State& state) {
  static const std::string answer = LargeChannelListAnswer();
  for (auto _ : state) {
    Json::Value root;
    json::Parse(answer, root);
    benchmark::DoNotOptimize(answers::ReadChannelList(root).size());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(answer.size()));
}
BENCHMARK(BM_ReadChannelList)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
