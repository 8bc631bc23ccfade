// SPDX-License-Identifier: GPL-2.0-or-later
// Stops that cannot wait for what they stop: a name lookup that the resolver never answers,
// and a host whose own callback holds a call past the stop's wait. The stop returns in time,
// a stopping call hands the host nothing more and logs nothing, a later instance waits only for
// its own calls, and a host that unloads the library right after the stop does not crash.
//
// The silent resolver is a private mount namespace of the test process whose resolv.conf names
// a loopback address where the test reads each query and answers none; the add-on then
// resolves the service's host itself (no proxy). That takes root: the tests skip without.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulator/service_emulator.h"
#include "hardening_support.h"
#include "hostkit/hostkit.h"
#include "support/addon_fixture.h"
#include "support/silent_resolver.h"

namespace {
using Clock = std::chrono::steady_clock;
using hostkit::Event;
using testsupport::kApiHostName;
using testsupport::SilentResolver;

constexpr auto kStopGoal = std::chrono::seconds(2);    // ADDON_Destroy during a lookup
constexpr auto kCallBound = std::chrono::seconds(35);  // every entry point, whatever happens
constexpr auto kBackBound = std::chrono::seconds(3);   // cancelled calls return at once

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Whether the add-on's library is mapped in this process.
bool Loaded(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// Log lines after the last mark named `mark`.
std::vector<std::string> LinesAfter(const std::vector<Event>& events, const std::string& mark) {
  std::vector<std::string> lines;
  bool after = false;
  for (const Event& e : events) {
    if (e.kind == Event::Kind::Marker && e.text == mark) {
      after = true;
      lines.clear();
    }
    if (after && e.kind == Event::Kind::Log) lines.push_back(e.text);
  }
  return lines;
}

// Each test loads the library itself, so that it may unload it as the host would; a library
// already loaded in the process (a run of the whole file) cannot show an unload.
class AbandonedStopTest : public ::testing::Test {
 protected:
  void StartService() {
    service = std::make_unique<emulator::ServiceEmulator>(emulatorOptions());
    service->Start();
    // The login goes through the emulator; the calls under test resolve the host themselves.
    setenv("http_proxy", service->ProxyUrl().c_str(), 1);
    unsetenv("no_proxy");
    unsetenv("NO_PROXY");
    channelId = static_cast<unsigned int>(service->GetLineup().groups.at(0).channels.at(0).id);
  }

  static emulator::ServiceEmulator::Options emulatorOptions() {
    emulator::ServiceEmulator::Options options;
    options.now = testsupport::kToday;
    return options;
  }

  // A host and the library it loads, started.
  struct Running {
    std::unique_ptr<hostkit::RecordingHost> host;
    std::unique_ptr<hostkit::AddonLibrary> library;
  };
  static Running StartAddon() {
    Running running;
    running.host = std::make_unique<hostkit::RecordingHost>();
    running.host->SetSetting("login", "demo");
    running.host->SetSetting("password", "demo");
    running.library = std::make_unique<hostkit::AddonLibrary>();
    EXPECT_EQ(ADDON_STATUS_OK,
              running.library->Create(running.host->Callbacks(), running.host->Properties()));
    return running;
  }

  void TearDown() override {
    if (service) service->Stop();
  }

  std::unique_ptr<emulator::ServiceEmulator> service;
  unsigned int channelId = 0;
};

// Every kind of call during a lookup that never answers; the stop returns as it does during a
// stalled connect, the calls come back at once with their error and tell the host nothing,
// and the host may unload the library right away while libcurl's lookup threads still run.
TEST_F(AbandonedStopTest, StopDuringALookupThatNeverAnswersReturnsAtOnce) {
  struct Case {
    const char* what;
    bool unload;
  };
  const Case cases[] = {{"the host unloads the library right after the stop", true},
                        {"the library stays loaded", false}};
  std::string why;
  // The resolver's own timeout comes after the stop, within the test's wait afterwards.
  constexpr int kResolverTimeoutS = 4;
  const auto resolver = SilentResolver::Install(kResolverTimeoutS, 1, why);
  if (!resolver) GTEST_SKIP() << "silent resolver: " << why;
  const std::string path = hostkit::DefaultAddonLibrary();
  if (Loaded(path)) GTEST_SKIP() << "the library is already loaded: run this test on its own";
  StartService();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Running addon = StartAddon();
    const PVRClient table = addon.library->Table();
    unsetenv("http_proxy");
    const std::size_t queriesBefore = resolver->Queries(kApiHostName);

    constexpr int kCallsOfEachKind = 3;
    std::atomic<int> errors{0};
    std::atomic<int> transferred{0};
    std::vector<Clock::time_point> returned(3 * kCallsOfEachKind, Clock::time_point());
    std::vector<std::thread> calls;
    for (int i = 0; i < kCallsOfEachKind; ++i) {
      calls.emplace_back([&, i] {
        hostkit::Collector collector;
        const PVR_CHANNEL channel = testsupport::ChannelRecord(channelId);
        errors += table.GetEPGForChannel(collector.Handle(), channel, testsupport::kToday,
                                         testsupport::kToday + 3600) == PVR_ERROR_SERVER_ERROR;
        transferred += static_cast<int>(collector.epg.size());
        returned[3 * i] = Clock::now();
      });
      calls.emplace_back([&, i] {
        hostkit::Collector collector;
        errors += table.GetChannels(collector.Handle(), false) == PVR_ERROR_SERVER_ERROR;
        transferred += static_cast<int>(collector.channels.size());
        returned[3 * i + 1] = Clock::now();
      });
      calls.emplace_back([&, i] {
        errors += table.GetLiveStreamURL(testsupport::ChannelRecord(channelId)) == nullptr;
        returned[3 * i + 2] = Clock::now();
      });
    }
    // Each lookup asks for the address of both families; the channel calls share one request.
    EXPECT_TRUE(resolver->AwaitQueries(kApiHostName, queriesBefore + 2 * (2 * kCallsOfEachKind)))
        << "the add-on did not ask the resolver for " << kApiHostName;

    addon.host->Mark("stop");
    const Clock::time_point stopping = Clock::now();
    addon.library->Destroy();
    const Clock::duration stopTook = Clock::now() - stopping;
    if (c.unload) addon.library.reset();
    hardening::JoinWithin(calls, std::chrono::seconds(40), "calls during the silent lookup");
    Clock::time_point lastBack = stopping;
    for (const Clock::time_point at : returned) lastBack = std::max(lastBack, at);
    std::cerr << "[lookup] " << c.what << ": ADDON_Destroy took " << Seconds(stopTook)
              << " s; the last call was back " << Seconds(lastBack - stopping)
              << " s after the stop began\n";
    EXPECT_LT(Seconds(stopTook), Seconds(kStopGoal));
    EXPECT_LT(Seconds(lastBack - stopping), Seconds(kBackBound));
    EXPECT_EQ(3 * kCallsOfEachKind, errors.load());
    EXPECT_EQ(0, transferred.load());
    EXPECT_EQ(std::vector<std::string>(), LinesAfter(addon.host->Events(), "stop"));
    if (c.unload) {
      // libcurl's lookup threads run on until the resolver gives up, then leave through code
      // that must still be there.
      std::this_thread::sleep_for(std::chrono::seconds(kResolverTimeoutS + 1));
      EXPECT_TRUE(Loaded(path)) << "the library went while its lookups still ran";
    }
    setenv("http_proxy", service->ProxyUrl().c_str(), 1);
  }
}

// With no stop, a lookup that never answers ends within the call's bound, however long the
// system resolver would wait (30 s a try, two tries).
TEST_F(AbandonedStopTest, ACallDuringALookupThatNeverAnswersEndsWithinItsBound) {
  std::string why;
  const auto resolver = SilentResolver::Install(30, 2, why);
  if (!resolver) GTEST_SKIP() << "silent resolver: " << why;
  StartService();
  Running addon = StartAddon();
  const PVRClient table = addon.library->Table();
  unsetenv("http_proxy");
  std::vector<std::thread> calls;
  std::vector<std::string> outcomes(3);
  const Clock::time_point asked = Clock::now();
  calls.emplace_back([&] {
    hostkit::Collector collector;
    const PVR_CHANNEL channel = testsupport::ChannelRecord(channelId);
    const PVR_ERROR answer = table.GetEPGForChannel(collector.Handle(), channel,
                                                    testsupport::kToday, testsupport::kToday + 60);
    outcomes[0] =
        std::to_string(answer) + " after " + std::to_string(Seconds(Clock::now() - asked));
    EXPECT_LT(Seconds(Clock::now() - asked), Seconds(kCallBound));
    EXPECT_EQ(PVR_ERROR_SERVER_ERROR, answer);
  });
  calls.emplace_back([&] {
    hostkit::Collector collector;
    const PVR_ERROR answer = table.GetChannels(collector.Handle(), false);
    outcomes[1] =
        std::to_string(answer) + " after " + std::to_string(Seconds(Clock::now() - asked));
    EXPECT_LT(Seconds(Clock::now() - asked), Seconds(kCallBound));
    EXPECT_EQ(PVR_ERROR_SERVER_ERROR, answer);
  });
  calls.emplace_back([&] {
    const char* url = table.GetLiveStreamURL(testsupport::ChannelRecord(channelId));
    outcomes[2] = std::string(url ? url : "(null)") + " after " +
                  std::to_string(Seconds(Clock::now() - asked));
    EXPECT_LT(Seconds(Clock::now() - asked), Seconds(kCallBound));
    EXPECT_EQ(nullptr, url);
  });
  hardening::JoinWithin(calls, std::chrono::seconds(100), "calls during the silent lookup");
  std::cerr << "[lookup] guide: " << outcomes[0] << " s; channels: " << outcomes[1]
            << " s; stream URL: " << outcomes[2] << " s\n";
  EXPECT_GE(resolver->Queries(kApiHostName), 2u);
  setenv("http_proxy", service->ProxyUrl().c_str(), 1);
  addon.library->Destroy();
}

// The host holds a call inside its transfer callback past the stop's wait: the stop gives up on
// it in time, the host unloads the library at once, and a new instance starts and stops without
// waiting for that call. Let go, the call hands over nothing more, answers its error and logs
// nothing, neither to the host it came from nor to the next.
TEST_F(AbandonedStopTest, ACallHeldInsideTheHostPastTheStopHandsOverNothingMore) {
  struct Case {
    const char* kind;  // the host's transfer callback that holds the call
    std::function<PVR_ERROR(const PVRClient&, ADDON_HANDLE)> call;
  };
  std::string groupName;
  const Case cases[] = {
      {"epg",
       [this](const PVRClient& t, ADDON_HANDLE h) {
         return t.GetEPGForChannel(h, testsupport::ChannelRecord(channelId), testsupport::kToday,
                                   testsupport::kToday + 24 * 3600);
       }},
      {"channel", [](const PVRClient& t, ADDON_HANDLE h) { return t.GetChannels(h, false); }},
      {"group", [](const PVRClient& t, ADDON_HANDLE h) { return t.GetChannelGroups(h, false); }},
      {"member",
       [&groupName](const PVRClient& t, ADDON_HANDLE h) {
         return t.GetChannelGroupMembers(h, testsupport::GroupRecord(groupName));
       }},
  };
  const std::string path = hostkit::DefaultAddonLibrary();
  const bool unloadShows = !Loaded(path);
  StartService();
  // The largest group, so that every kind has more than one entry to hand over.
  std::size_t most = 0;
  for (const emulator::Group& g : service->GetLineup().groups)
    if (g.channels.size() > most) {
      most = g.channels.size();
      groupName = g.name;
    }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Running first = StartAddon();
    const PVRClient table = first.library->Table();

    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    first.host->SetTransferObserver([&](const std::string& kind) {
      if (kind != c.kind) return;
      std::unique_lock<std::mutex> lock(mutex);
      if (inside) return;
      inside = true;
      changed.notify_all();
      // Bounded: a test that goes wrong still ends.
      changed.wait_for(lock, std::chrono::seconds(30), [&] { return release; });
    });
    hostkit::Collector collector;
    PVR_ERROR answer = PVR_ERROR_NO_ERROR;
    std::vector<std::thread> held;
    held.emplace_back([&] { answer = c.call(table, collector.Handle()); });
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return inside; }))
          << "the call handed the host no " << c.kind << " entry";
    }

    first.host->Mark("stop");
    const Clock::time_point stopping = Clock::now();
    first.library->Destroy();
    const Clock::duration stopTook = Clock::now() - stopping;
    first.library.reset();  // the host unloads the add-on at once

    // The next instance, while the held call is still inside.
    Running second = StartAddon();
    {
      hostkit::Collector channels;
      EXPECT_EQ(PVR_ERROR_NO_ERROR, second.library->Table().GetChannels(channels.Handle(), false));
    }
    const Clock::time_point secondStopping = Clock::now();
    second.library->Destroy();
    const Clock::duration secondStopTook = Clock::now() - secondStopping;
    second.library.reset();
    first.host->Mark("released");
    second.host->Mark("released");

    {
      std::lock_guard<std::mutex> lock(mutex);
      release = true;
    }
    changed.notify_all();
    hardening::JoinWithin(held, std::chrono::seconds(10), "the held call");
    std::cerr << "[held] " << c.kind << ": ADDON_Destroy took " << Seconds(stopTook)
              << " s, the next instance's " << Seconds(secondStopTook) << " s\n";

    EXPECT_LT(Seconds(stopTook), 10.0);  // the host's bound for ADDON_Destroy
    EXPECT_LT(Seconds(secondStopTook), Seconds(kStopGoal));
    EXPECT_EQ(PVR_ERROR_SERVER_ERROR, answer);
    const std::size_t handed = collector.epg.size() + collector.channels.size() +
                               collector.groups.size() + collector.members.size();
    EXPECT_EQ(1u, handed) << "entries handed to the host after the one it held";
    EXPECT_EQ(std::vector<std::string>(), LinesAfter(first.host->Events(), "stop"));
    EXPECT_EQ(std::vector<std::string>(), LinesAfter(second.host->Events(), "released"));
    if (unloadShows) {
      EXPECT_TRUE(Loaded(path)) << "unloaded while a call was inside";
    }
  }
}
}  // namespace
