// SPDX-License-Identifier: GPL-2.0-or-later
// The Kodi front-end's session keeper against the emulator: it logs in off the caller's
// thread, tells nothing before the host is ready, logs a cause once however often it retries,
// takes an account saved in the settings in every state, and goes away at once whatever the
// service does.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "emulator/service_emulator.h"
#include "saved_account.h"
#include "session_keeper.h"
#include "support/log_recorder.h"

namespace {
using Clock = std::chrono::steady_clock;
using State = SessionKeeper::State;
using namespace std::chrono_literals;

// What the keeper told, in order.
class Recorder {
 public:
  // The callbacks hold a pointer to this recorder, so it must outlive every keeper that was given
  // them.
  SessionKeeper::Events Events() {
    SessionKeeper::Events events;
    events.stateChanged = [this](State state, const std::string& words) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_states.push_back(state);
      m_words = words;
    };
    return events;
  }
  LogSink Log() { return m_log.Sink(); }
  // States and log are emptied one after the other, not in one step, so the tests call this once
  // the keeper has told what they waited for, or is gone.
  void Clear() {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_states.clear();
      m_words.clear();
    }
    m_log.Clear();
  }
  // Hands out a copy made under the lock, so a test can look at it while the keeper goes on
  // reporting.
  std::vector<State> States() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_states;
  }
  std::string Words() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_words;
  }
  // Counts lines, not occurrences: the comparison adds 1 for a line that holds the text, however
  // often it does.
  std::size_t LinesWith(const std::string& text) {
    std::size_t count = 0;
    for (const std::string& line : m_log.Texts()) count += line.find(text) != std::string::npos;
    return count;
  }

 private:
  std::mutex m_mutex;
  std::vector<State> m_states;
  std::string m_words;
  testsupport::LogRecorder m_log{LogLevel::Debug};
};

// Asks `done` every 10 ms and before each look at the clock, so a condition that already holds
// returns without sleeping. False means that it still failed after the deadline had passed.
template <typename Done>
bool WaitFor(Done done, Clock::duration timeout = 10s) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class SessionKeeperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A proxy set in the environment could otherwise take the requests meant for the loopback.
    unsetenv("http_proxy");
    service.Start();
    options.apiBaseUrl = service.BaseUrl();
    options.log = recorder.Log();
  }
  // The login is fixed, so the password alone picks the ending: "demo" logs in, "wrong" is
  // refused, and an empty one counts as a missing setting.
  std::unique_ptr<SessionKeeper> Keeper(const std::string& password,
                                        std::chrono::milliseconds retry = 5s) {
    return std::make_unique<SessionKeeper>("demo", password, options, recorder.Events(), retry);
  }

  emulator::ServiceEmulator service;
  DuneloTV::Options options;
  Recorder recorder;
};

TEST_F(SessionKeeperTest, LogsInOffTheCallersThreadAndTellsOnlyOnceTheHostIsReady) {
  service.InjectFault(emulator::Fault::Stall, 1, "login");
  service.SetStallDuration(2s);
  // Shorter than the 2 s stall, so the client gives up first, after about 1 s. The fault covers
  // one login only, so the retry 100 ms later is answered.
  options.limits.stallTimeoutS = 1;
  const auto made = Clock::now();
  auto keeper = Keeper("demo", 100ms);
  // Half the stall bound: a constructor that ran the login itself would need about 1 s and fail
  // here.
  EXPECT_LT(Clock::now() - made, 500ms) << "the constructor waited for the service";
  EXPECT_EQ(nullptr, keeper->Client());
  // The stalled login ends by the stall bound; the retry logs in; nothing is told yet.
  ASSERT_TRUE(WaitFor([&] { return keeper->Client() != nullptr; }, 30s));
  // The session already exists, so only the missing HostReady call can be holding the report back.
  EXPECT_TRUE(recorder.States().empty());
  keeper->HostReady();
  ASSERT_TRUE(WaitFor([&] { return !recorder.States().empty(); }));
  EXPECT_EQ(State::Connected, recorder.States().back());
}

TEST_F(SessionKeeperTest, EachCauseIsToldWithItsWordsAndNoRefusalIsAskedTwice) {
  struct Case {
    std::string password;
    State state;
    std::string words;
    std::size_t logins;
  };
  // The last value is the number of login requests expected: an empty password is settled without
  // asking the service, a wrong one takes a single request.
  for (const Case& c : {Case{"", State::MissingSetting, "", 0},
                        Case{"wrong", State::Refused, "Wrong login or password", 1}}) {
    SCOPED_TRACE(c.password);
    service.ClearRequests();
    auto keeper = Keeper(c.password, 50ms);
    keeper->HostReady();
    ASSERT_TRUE(WaitFor([&] { return !recorder.States().empty(); }));
    EXPECT_EQ(c.state, recorder.States().back());
    EXPECT_EQ(c.words, recorder.Words());
    std::this_thread::sleep_for(300ms);  // six retry intervals
    EXPECT_EQ(c.logins, service.CountRequests("login"));
    EXPECT_EQ(nullptr, keeper->Client());
    // The keeper goes before the recorder is cleared, so no late report of this case can land in
    // the next one.
    keeper.reset();
    recorder.Clear();
  }
}

TEST_F(SessionKeeperTest, AnUnreachableServiceIsRetriedAndItsCauseLoggedOnce) {
  options.apiBaseUrl = "http://127.0.0.1:1/v2.0/json/";  // nothing listens there
  auto keeper = Keeper("demo", 20ms);
  keeper->HostReady();
  // Ten failed attempts, 20 ms apart, prove the retrying. The two checks below then show that they
  // brought one state report and one line with the cause.
  ASSERT_TRUE(WaitFor([&] { return recorder.LinesWith("login: no answer") >= 10; }));
  EXPECT_EQ(std::vector<State>{State::Unreachable}, recorder.States());
  EXPECT_EQ(1u, recorder.LinesWith("Cannot reach the service"));
}

// Whatever the state, an account saved in the settings logs in at once, its outcome is told,
// and the line-up announced; an account saved again unchanged costs nothing.
TEST_F(SessionKeeperTest, AnAccountSavedInTheSettingsIsTakenInEveryState) {
  struct Case {
    const char* name;
    std::string password;  // the one the keeper starts with
    bool serviceUp;
    State before;
  };
  for (const Case& c : {Case{"no login", "", true, State::MissingSetting},
                        Case{"refused", "wrong", true, State::Refused},
                        Case{"unreachable", "wrong", false, State::Unreachable},
                        Case{"logged in", "demo", true, State::Connected}}) {
    SCOPED_TRACE(c.name);
    emulator::ServiceEmulator::Options accounts;
    accounts.accounts = {{"demo", "demo"}, {"other", "other"}};
    emulator::ServiceEmulator own(accounts);
    own.Start();
    // Kept so that the restart below comes back at the address the options already hold.
    const int port = own.Port();
    options.apiBaseUrl = own.BaseUrl();
    if (!c.serviceUp) own.Stop();
    std::mutex mutex;
    // Starts as the keeper's own account, so its looks find no change until the test saves
    // another.
    std::optional<SavedAccount> saved = SavedAccount{"demo", c.password};
    // This, the mutex and `saved` are captured by reference, so they are declared before the
    // keeper and outlive it.
    std::atomic<int> arrivals{0};
    SessionKeeper::Events events = recorder.Events();
    events.savedAccount = [&] {
      std::lock_guard<std::mutex> lock(mutex);
      return saved;
    };
    events.channelsArrived = [&] { ++arrivals; };
    // A retry far off: only the saved account can bring the session.
    SessionKeeper keeper("demo", c.password, options, events, 1h, 20ms);
    keeper.HostReady();
    ASSERT_TRUE(WaitFor([&] { return !recorder.States().empty(); }));
    EXPECT_EQ(c.before, recorder.States().back());
    if (!c.serviceUp) own.Start(port);
    // One after a refusal or a login, zero where no request reached the service; the switch must
    // add exactly one.
    const std::size_t loginsBefore = own.CountRequests("login");
    // Holding the old client keeps its address taken, so a new client can't compare equal to it by
    // chance.
    const std::shared_ptr<DuneloTV> before = keeper.Client();
    // Cleared before the new account is saved; the other way round, the report of the switch could
    // be wiped out.
    recorder.Clear();
    {
      std::lock_guard<std::mutex> lock(mutex);
      saved = SavedAccount{"other", "other"};
    }
    ASSERT_TRUE(WaitFor([&] {
      const std::shared_ptr<DuneloTV> client = keeper.Client();
      return client != nullptr && client != before;
    })) << "the saved account was not taken";
    EXPECT_EQ(loginsBefore + 1, own.CountRequests("login"));
    ASSERT_TRUE(WaitFor([&] { return !recorder.States().empty(); }));
    EXPECT_EQ(std::vector<State>{State::Connected}, recorder.States());
    ASSERT_TRUE(WaitFor([&] { return arrivals > 0; })) << "the line-up was not announced";
    std::this_thread::sleep_for(100ms);  // five looks at the same saved account
    EXPECT_EQ(loginsBefore + 1, own.CountRequests("login"));
    // One even in the case that began logged in: the first login is not expected to announce a
    // line-up, only the change of account.
    EXPECT_EQ(1, arrivals.load());
    EXPECT_EQ(1u, recorder.LinesWith("The account in the add-on's settings changed"));
    recorder.Clear();
  }
}

// Kodi's settings.xml as it writes it: entities, a default, a file read half-written.
TEST(SavedAccountTest, IsReadAsKodiWritesTheSettings) {
  EXPECT_EQ((SavedAccount{"a&b<c>", "p\"'\x01"}),
            ParseSavedAccount("<settings version=\"2\">\n    <setting id=\"login\">a&amp;b&lt;c&gt;"
                              "</setting>\n    <setting id=\"password\">p&quot;&apos;&#x01;"
                              "</setting>\n</settings>\n"));
  // A setting written as a default with no text reads as an empty string, which is still an
  // account, unlike the nullopt expected below.
  EXPECT_EQ((SavedAccount{"", "x"}),
            ParseSavedAccount("<settings version=\"2\"><setting id=\"login\" default=\"true\" />"
                              "<setting id=\"password\">x</setting></settings>"));
  EXPECT_EQ(std::nullopt,
            ParseSavedAccount("<settings version=\"2\"><setting id=\"login\">demo</setting>"));
  EXPECT_EQ(std::nullopt, ReadSavedAccount("/nonexistent/settings.xml"));
}

TEST_F(SessionKeeperTest, GoesAwayAtOnceWhileItsLoginStallsAndTellsNothingAfter) {
  service.InjectFault(emulator::Fault::Stall, 1, "login");
  service.SetStallDuration(30s);
  auto keeper = Keeper("demo");
  keeper->HostReady();
  // Waits until the login has reached the service, so the keeper is destroyed with the request in
  // flight.
  ASSERT_TRUE(WaitFor([&] { return service.CountRequests("login") == 1; }));
  const auto stopping = Clock::now();
  keeper.reset();
  // Far below the 30 s stall, so the destructor must break the login off and not sit it out.
  EXPECT_LT(Clock::now() - stopping, 2s);
  EXPECT_TRUE(recorder.States().empty());
  EXPECT_EQ(0u, service.CountRequests("logout"));  // no session, nothing to end
}

}  // namespace
