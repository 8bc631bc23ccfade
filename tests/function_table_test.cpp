// SPDX-License-Identifier: GPL-2.0-or-later
// The function table and every fixed answer, in each state of the add-on.
#include <cstring>

#include "support/addon_fixture.h"

namespace {
using testsupport::AddonTest;

class FunctionTableTest : public AddonTest {
 protected:
  // Calls the entries through the table and relies on nothing the add-on's state provides, so it
  // can run before the start, while running and after the stop. Null goes to entries that must
  // answer without touching their argument.
  void ExpectFixedAnswers() {
    const PVRClient& t = Table();
    EXPECT_STREQ("1.6.0", t.GetPVRAPIVersion());
    EXPECT_STREQ("1.6.0", t.GetMininumPVRAPIVersion());
    EXPECT_STREQ("Dunelo.TV", t.GetBackendName());
    EXPECT_STREQ(DUNELO_EXPECTED_VERSION, t.GetBackendVersion());
    ASSERT_NE(nullptr, t.GetConnectionString());
    EXPECT_STREQ("", t.GetConnectionString());

    PVR_ADDON_CAPABILITIES caps;
    // Sets each flag to true beforehand, so a flag reads false below only if the call wrote it.
    std::memset(&caps, 1, sizeof caps);
    EXPECT_EQ(PVR_ERROR_NO_ERROR, t.GetAddonCapabilities(&caps));
    // Reads the structure as a plain row of bools, so the check depends on the order of its
    // members: positions 1, 2, 3 and 6 are true, the other eight false.
    const bool* flags = reinterpret_cast<const bool*>(&caps);
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(i == 0 || i == 1 || i == 2 || i == 5, flags[i]) << "position " << i + 1;

    // Start values that differ from each other and from zero, to show that the refused call writes
    // to neither.
    long long total = 7, used = 8;
    EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED, t.GetDriveSpace(&total, &used));
    EXPECT_EQ(7, total);
    EXPECT_EQ(8, used);
    EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED, t.GetStreamProperties(nullptr));
    EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED, t.DialogChannelScan());
    const PVR_CHANNEL channel = testsupport::ChannelRecord(5);
    for (auto f : {t.DeleteChannel, t.RenameChannel, t.MoveChannel, t.DialogChannelSettings,
                   t.DialogAddChannel})
      EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED, f(channel));
    EXPECT_EQ(-2, t.GetRecordingsAmount());
    EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED, t.GetRecordings(nullptr));
    EXPECT_EQ(-1, t.GetTimersAmount());
    EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED, t.GetTimers(nullptr));
    EXPECT_FALSE(t.OpenLiveStream(channel));
    EXPECT_FALSE(t.SwitchChannel(channel));
    unsigned char buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(-1, t.ReadLiveStream(buffer, sizeof buffer));
    EXPECT_EQ(-1, t.ReadRecordedStream(buffer, sizeof buffer));
    // The failed reads left the caller's buffer as it was.
    EXPECT_EQ(9, buffer[0]);
    for (long long v :
         {t.SeekLiveStream(0, 0), t.PositionLiveStream(), t.LengthLiveStream(),
          t.SeekRecordedStream(0, 0), t.PositionRecordedStream(), t.LengthRecordedStream()})
      EXPECT_EQ(-1LL, v);
    EXPECT_EQ(10, t.GetCurrentClientChannel());
    EXPECT_EQ(nullptr, t.DemuxRead());
    EXPECT_EQ(0u, t.GetChannelSwitchDelay());
    EXPECT_FALSE(t.CanPauseStream());
    EXPECT_FALSE(t.CanSeekStream());
    double pts = 1.5;
    EXPECT_FALSE(t.SeekTime(10, false, &pts));
    EXPECT_EQ(1.5, pts);
    // These return nothing to compare; the check is that each comes back, even with no stream open
    // and no session.
    t.CloseLiveStream();
    t.CloseRecordedStream();
    t.DemuxReset();
    t.DemuxAbort();
    t.DemuxFlush();
    t.PauseStream(true);
    t.SetSpeed(1000);
  }
};

TEST_F(FunctionTableTest, FillsEverySlotInTheHostsOrder) {
  PVRClient table;
  // Zeroed first, so a slot that GetAddon does not fill shows up as null in the loop below.
  std::memset(&table, 0, sizeof table);
  Addon().GetAddon(&table);
  void* slots[59];
  // The size of exactly 59 pointers leaves no room for padding or a further member, so slot i is
  // the table's i-th function. An entry added to the table stops the build here.
  static_assert(sizeof slots == sizeof table);
  std::memcpy(slots, &table, sizeof table);
  for (int i = 0; i < 59; ++i) EXPECT_NE(nullptr, slots[i]) << "slot " << i;
  // Slot 3 sits between the capability query and the backend name.
  EXPECT_EQ(PVR_ERROR_NOT_IMPLEMENTED,
            reinterpret_cast<PVR_ERROR (*)(PVR_STREAM_PROPERTIES*)>(slots[3])(nullptr));
  EXPECT_STREQ("Dunelo.TV", reinterpret_cast<const char* (*)()>(slots[4])());
  EXPECT_EQ(0, std::memcmp(&table, &Table(), sizeof table));  // the same table every time
}

// Each label sits in its own block, so a failure inside the shared helper names the state it
// happened in and no other.
TEST_F(FunctionTableTest, FixedAnswersAreTheSameInEveryState) {
  {
    SCOPED_TRACE("before start");
    ExpectFixedAnswers();
  }
  ASSERT_EQ(ADDON_STATUS_OK, Start());
  {
    SCOPED_TRACE("running");
    ExpectFixedAnswers();
  }
  Stop();
  {
    SCOPED_TRACE("after destroy");
    ExpectFixedAnswers();
  }
  // Logouts are subtracted because stopping may send one; what remains is the login, so none of
  // the three rounds of fixed answers reached the service.
  EXPECT_EQ(1u, service->Requests().size() - service->CountRequests("logout"));  // the login alone
}

// The two amounts can only return a number, so they answer 0, while the lists can report an error
// and do. Radio groups succeed even here, because their empty list needs no session.
TEST_F(FunctionTableTest, DataEntryPointsAreSafeBeforeStart) {
  hostkit::Collector collector;
  EXPECT_EQ(0, Table().GetChannelsAmount());
  EXPECT_EQ(0, Table().GetChannelGroupsAmount());
  // Without a session there is nothing to tell, which is not "there is nothing".
  EXPECT_EQ(PVR_ERROR_SERVER_ERROR, Table().GetChannels(collector.Handle(), false));
  EXPECT_EQ(PVR_ERROR_SERVER_ERROR, Table().GetChannelGroups(collector.Handle(), false));
  EXPECT_EQ(PVR_ERROR_NO_ERROR, Table().GetChannelGroups(collector.Handle(), true));
  EXPECT_EQ(PVR_ERROR_SERVER_ERROR,
            Table().GetChannelGroupMembers(collector.Handle(), testsupport::GroupRecord("News")));
  // The window is not empty, so the answer depends on the service and cannot be given without a
  // session.
  EXPECT_EQ(PVR_ERROR_SERVER_ERROR,
            Table().GetEPGForChannel(collector.Handle(), testsupport::ChannelRecord(1), 0, 100000));
  EXPECT_EQ(nullptr, Table().GetLiveStreamURL(testsupport::ChannelRecord(1)));
  // The refused calls handed no record to the host before they returned.
  EXPECT_TRUE(collector.channels.empty() && collector.groups.empty() && collector.epg.empty());
  EXPECT_EQ(0u, service->Requests().size());
}
}  // namespace
