// What the host waits for: start-up, the channel list of a large line-up, stream URLs and
// a week of guide, through the dlopen'd add-on against the emulator on loopback.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "emulator/service_emulator.h"
#include "hostkit/hostkit.h"

namespace {
constexpr int kChannels = 5000;
constexpr int64_t kToday = 1363348800;  // 15 March 2013, 12:00 UTC

struct Environment {
  Environment() {
    emulator::ServiceEmulator::Options options;
    options.lineup = emulator::LargeLineup(kChannels);
    options.now = kToday;
    service = std::make_unique<emulator::ServiceEmulator>(options);
    service->Start();
    setenv("http_proxy", service->ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    host.SetSetting("login", "demo");
    host.SetSetting("password", "demo");
  }
  bool Start() { return addon.Create(host.Callbacks(), host.Properties()) == ADDON_STATUS_OK; }
  const PVRClient& Table() const { return addon.Table(); }

  std::unique_ptr<emulator::ServiceEmulator> service;
  hostkit::RecordingHost host;
  hostkit::AddonLibrary addon;
};

Environment& Env() {
  static Environment environment;
  return environment;
}

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

PVR_CHANNEL Channel(unsigned id) {
  PVR_CHANNEL channel;
  std::memset(&channel, 0, sizeof channel);
  channel.iUniqueId = id;
  return channel;
}

// Start, log in, fetch and publish every TV channel, stop: the host's first minute.
void BM_StartAndListChannels(benchmark::State& state) {
  Environment& env = Env();
  size_t published = 0;
  for (auto _ : state) {
    if (!env.Start()) state.SkipWithError("start failed");
    hostkit::Collector collector;
    env.Table().GetChannels(collector.Handle(), false);
    published = collector.channels.size();
    env.addon.Destroy();
  }
  state.counters["channels"] = static_cast<double>(published);
  state.counters["peak_rss_MiB"] = PeakRssMiB();
}
BENCHMARK(BM_StartAndListChannels)->Unit(benchmark::kMillisecond);

// Every later channel question is answered from memory.
void BM_ListCachedChannels(benchmark::State& state) {
  Environment& env = Env();
  env.Start();
  for (auto _ : state) {
    hostkit::Collector collector;
    env.Table().GetChannels(collector.Handle(), false);
    benchmark::DoNotOptimize(collector.channels.size());
  }
  state.SetItemsProcessed(state.iterations() * kChannels);
  env.addon.Destroy();
}
BENCHMARK(BM_ListCachedChannels)->Unit(benchmark::kMillisecond);

void BM_StreamUrl(benchmark::State& state) {
  Environment& env = Env();
  env.Start();
  const PVR_CHANNEL channel = Channel(1000);
  for (auto _ : state) benchmark::DoNotOptimize(env.Table().GetLiveStreamURL(channel));
  state.counters["connections"] = static_cast<double>(env.service->Connections());
  env.addon.Destroy();
}
BENCHMARK(BM_StreamUrl)->Unit(benchmark::kMicrosecond);

void BM_GuideWeek(benchmark::State& state) {
  Environment& env = Env();
  env.Start();
  const PVR_CHANNEL channel = Channel(1000);
  size_t entries = 0;
  for (auto _ : state) {
    hostkit::Collector collector;
    env.Table().GetEPGForChannel(collector.Handle(), channel, kToday - 3 * 86400, kToday + 4 * 86400);
    entries = collector.epg.size();
  }
  state.counters["entries"] = static_cast<double>(entries);
  env.addon.Destroy();
}
BENCHMARK(BM_GuideWeek)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
