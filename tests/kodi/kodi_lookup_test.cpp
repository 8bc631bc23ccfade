// SPDX-License-Identifier: GPL-2.0-or-later
// Kodi quits and disables the add-on while its login waits on a name lookup the resolver never
// answers (no proxy: the add-on resolves the service's host itself), about as fast as the same
// Kodi quits on its own. The silent resolver is a mount namespace of the test that Kodi
// inherits; it needs root, and the test skips without.
#include <gtest/gtest.h>

#include <iostream>

#include "kodi_harness/pvr_rpc.h"
#include "support/emulation.h"
#include "support/lineup_fixture.h"
#include "support/log_lines.h"
#include "support/silent_resolver.h"

namespace kodi_test {
namespace {

using namespace std::chrono_literals;
using ms = std::chrono::milliseconds;
using testsupport::kApiHostName;
using testsupport::SilentResolver;

// Over Kodi's own quit with the add-on on a working service: Kodi's PVR manager takes about
// 0.9 s more to stop with a client than without, whatever the client does.
constexpr auto kMargin = 1s;

class KodiLookupTest : public KodiLineupTest {
 protected:
  // Kodi started without a proxy, its add-on's login asking the silent resolver; the stored
  // line-up shown, as Kodi itself must not be switched while its PVR manager is starting.
  void StartWaitingOnTheLookup(const SilentResolver& resolver, const std::string& when) {
    const std::size_t before = resolver.Queries(kApiHostName);
    kodi->Start();
    EXPECT_TRUE(resolver.AwaitQueries(kApiHostName, before + 1, 30s))
        << when << ": the add-on did not ask the resolver for " << kApiHostName;
    ExpectLineupWithin(30s, when);
  }
  static void Figure(const std::string& what, ms took, ms working, ms alone) {
    RecordProperty(what + "_ms", static_cast<int>(took.count()));
    std::cerr << "[kodi] " << what << ": " << took.count() << " ms (Kodi quits in "
              << working.count() << " ms with the add-on on a working "
              << "service, in " << alone.count() << " ms without it)\n";
  }
};

TEST_F(KodiLookupTest, QuitAndDisableDuringALookupThatNeverAnswers) {
  if (const std::string emulated = Emulation(); !emulated.empty()) {
    GTEST_SKIP()
        << "its quit within a second of Kodi's own means nothing under an emulator, where Kodi's "
           "own varies by tens of seconds: "
        << emulated;
  }
  std::string why;
  // Before Kodi and the emulator start their threads; the resolver's own timeout is its longest.
  const auto resolver = SilentResolver::Install(30, 2, why);
  if (!resolver) GTEST_SKIP() << "silent resolver: " << why;
  StartService();
  // The line-up stored once through the emulator; from then on no proxy.
  StartKodi(KodiOptions());
  EnableAndCheckLineup();
  if (HasFatalFailure()) return;
  const ms workingQuit = TimedQuit();
  kodi->Env().erase("http_proxy");

  StartWaitingOnTheLookup(*resolver, "a start while the lookup never answers");
  const ms quitDuringLookup = TimedQuit();
  StartWaitingOnTheLookup(*resolver, "a start to disable the add-on during the lookup");
  const ms disableDuringLookup = DisableAddon();
  kodi->Stop();
  // Kodi on its own, the add-on disabled, under the same resolver: its quit.
  kodi->Start();
  const ms aloneQuit = TimedQuit();
  kodi->Start();  // for the fixture's own stop

  Figure("quit_lookup_unanswered", quitDuringLookup, workingQuit, aloneQuit);
  Figure("disable_lookup_unanswered", disableDuringLookup, workingQuit, aloneQuit);
  EXPECT_LE(quitDuringLookup.count(), (workingQuit + kMargin).count());
  EXPECT_LE(disableDuringLookup.count(), (aloneQuit + kMargin).count());
}

}  // namespace
}  // namespace kodi_test
