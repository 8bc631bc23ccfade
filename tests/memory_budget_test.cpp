// SPDX-License-Identifier: GPL-2.0-or-later
// The process's one memory budget as a guide window meets it: while other calls hold it, the
// window's first date waits for room within the call's time, a later date that finds none
// cuts the window where it is, and either says so once; a stop ends the wait at once.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DuneloTV.h"
#include "emulator/long_title_guide.h"
#include "emulator/service_emulator.h"
#include "memory_budget.h"
#include "support/log_recorder.h"

namespace {
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kMidnight = 1363305600;  // 15 March 2013, 00:00:00 UTC
constexpr std::int64_t kDay = 86400;
// What a date's answer holds while it is read, as the guide takes it.
constexpr std::size_t kDayAnswerHold = MemoryBudget::ReadingHold(api::kEpg.maxAnswerBytes);
constexpr std::size_t kMiB = 1024 * 1024;

class MemoryBudgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emulator::ServiceEmulator::Options serviceOptions;
    serviceOptions.now = kMidnight;
    service = std::make_unique<emulator::ServiceEmulator>(serviceOptions);
    service->Start();
    service->SetHandler("epg", emulator::LongTitleEpg());
    options.apiBaseUrl = service->BaseUrl();
    options.log = lines.Sink();
    options.callBudget = std::chrono::milliseconds(1500);
    client = std::make_unique<DuneloTV>("demo", "demo", options);
    service->ClearRequests();
  }
  void TearDown() override {
    client.reset();
    service->Stop();
  }

  std::vector<std::string> BudgetLines() const {
    std::vector<std::string> found;
    for (const std::string& line : lines.Texts())
      if (line.find("MiB they may share") != std::string::npos) found.push_back(line);
    return found;
  }

  testsupport::LogRecorder lines{LogLevel::Error};
  DuneloTV::Options options;
  std::unique_ptr<emulator::ServiceEmulator> service;
  std::unique_ptr<DuneloTV> client;
};

// What other calls hold, and what the window of three long-title dates then gives: the run of
// the first date starts after its first programme, that of the last ends before its last.
TEST_F(MemoryBudgetTest, AWindowBeyondTheSharedBudgetWaitsOrIsCutAndSaysSoOnce) {
  struct Case {
    const char* what;
    std::size_t othersHold;
    bool releasedWhileWaiting;
    bool failed;
    std::size_t requests;
    std::size_t entries;
    std::size_t budgetLines;
  };
  const std::size_t all = MemoryBudget::kProcessBytes;
  const Case cases[] = {
      {"no room for the first date until the others let go", all - kMiB, true, false, 3, 70, 0},
      {"no room for the first date within the call's time", all - kMiB, false, true, 0, 0, 1},
      {"room for the first date alone", all - kDayAnswerHold, false, false, 1, 23, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A client of its own: its log says each cause once a minute.
    client = std::make_unique<DuneloTV>("demo", "demo", options);
    service->ClearRequests();
    MemoryBudget::Hold others = MemoryBudget::Process().TryTake(c.othersHold);
    ASSERT_EQ(c.othersHold, others.Bytes());
    const std::size_t linesBefore = BudgetLines().size();
    std::optional<EpgWindow> window;
    std::thread call(
        [&] { window.emplace(client->GetEpg(1, kMidnight, kMidnight + 3 * kDay - 1)); });
    if (c.releasedWhileWaiting) {
      // Waiting: nothing asked yet.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      EXPECT_EQ(0u, service->CountRequests("epg"));
      others.Release();
    }
    call.join();
    others.Release();
    ASSERT_TRUE(window);
    EXPECT_EQ(c.failed, window->failed);
    EXPECT_EQ(c.requests, service->CountRequests("epg"));
    EXPECT_EQ(c.entries, window->entries.size());
    EXPECT_EQ(c.budgetLines, BudgetLines().size() - linesBefore);
    // The window holds its entries and the host's copy of them.
    EXPECT_GE(window->memory.Bytes(), 2 * window->entryBytes);
  }
  EXPECT_EQ(0u, MemoryBudget::Process().InUse());
}

// A stop ends the wait for room at once, and says nothing: nobody waits for the window.
TEST_F(MemoryBudgetTest, AStopEndsTheWaitForRoomAndSaysNothing) {
  client.reset();
  options.callBudget = std::chrono::milliseconds(30000);
  client = std::make_unique<DuneloTV>("demo", "demo", options);
  MemoryBudget::Hold others = MemoryBudget::Process().TryTake(MemoryBudget::kProcessBytes);
  ASSERT_EQ(MemoryBudget::kProcessBytes, others.Bytes());
  std::optional<EpgWindow> window;
  Clock::time_point back;
  std::thread call([&] {
    window.emplace(client->GetEpg(1, kMidnight, kMidnight + kDay));
    back = Clock::now();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const Clock::time_point cancelled = Clock::now();
  client->Cancel();
  call.join();
  EXPECT_LT(std::chrono::duration<double>(back - cancelled).count(), 5.0);
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->failed);
  EXPECT_EQ(0u, service->CountRequests("epg"));
  EXPECT_TRUE(BudgetLines().empty());
}
}  // namespace
