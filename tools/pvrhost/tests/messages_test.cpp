// SPDX-License-Identifier: GPL-2.0-or-later
// What pvrhost tells the user when something is missing or the add-on answers an error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "abi_text.h"
#include "guide_failures.h"
#include "missing_secrets.h"

namespace {

// Checks the wording of pvrhost's messages by calling the helpers that build them directly,
// without starting a program or an add-on. Channel and Failed make the input for the guide
// failures, and each result is compared with the complete expected string, so a changed space or
// separator fails too. The secrets test passes one password through the environment or the
// settings values and asks whether it still counts as missing. It changes the environment of the
// test process itself, so each case has to undo that before the next one runs.
PVR_CHANNEL Channel(unsigned int id, const char* name) {
  PVR_CHANNEL channel{};
  channel.iUniqueId = id;
  // The structure starts zeroed and its last byte is never written, so a name that is too long is
  // cut but still ends in a NUL.
  std::strncpy(channel.strChannelName, name, sizeof channel.strChannelName - 1);
  return channel;
}

std::vector<pvrhost::FailedGuide> Failed(std::size_t count,
                                         PVR_ERROR error = PVR_ERROR_SERVER_ERROR) {
  // Ids count up from 101 and all names are "TV": Failed(3) gives channels 101, 102 and 103, each
  // with the same error.
  std::vector<pvrhost::FailedGuide> failed;
  for (std::size_t i = 0; i < count; ++i)
    failed.push_back({Channel(static_cast<unsigned int>(101 + i), "TV"), error});
  return failed;
}

struct GuideFailureCase {
  const char* name;
  std::vector<pvrhost::FailedGuide> failed;
  std::size_t total;
  std::string message;
};

TEST(GuideFailuresTest, NameTheChannelsAndWhatTheAddonAnswered) {
  // Shared by the cases whose failures all carry one error: the answer then stands once, without a
  // count of channels.
  const std::string answered = " (GetEPGForChannel answered SERVER_ERROR (-3))";
  auto twelve = Failed(12);
  // Between them the cases cover each form of the text. With two different answers each gets its
  // own count, and FAILED (-9) is expected first although the SERVER_ERROR channel comes first in
  // the input. Where 3 of 3 fail, no channel is named. Of the twelve failures, 101 to 110 are
  // named and the last two become "and 2 more".
  const GuideFailureCase cases[] = {
      {"the only channel",
       {{Channel(101, "Das Erste"), PVR_ERROR_SERVER_ERROR}},
       1,
       "the add-on could not fetch the guide of channel 101, Das Erste" + answered},
      {"some",
       {{Channel(101, "Das Erste"), PVR_ERROR_SERVER_ERROR},
        {Channel(205, "Arte"), PVR_ERROR_SERVER_ERROR}},
       5,
       "the add-on could not fetch the guide of 2 of 5 channels: 101 Das Erste; 205 Arte" +
           answered},
      {"different answers",
       {{Channel(1, "A"), PVR_ERROR_SERVER_ERROR}, {Channel(2, "B"), PVR_ERROR_FAILED}},
       3,
       "the add-on could not fetch the guide of 2 of 3 channels: 1 A; 2 B "
       "(GetEPGForChannel answered FAILED (-9) for 1, SERVER_ERROR (-3) for 1)"},
      {"all", Failed(3), 3,
       "the add-on could not fetch the guide of any of the 3 channels" + answered},
      {"many", twelve, 20,
       "the add-on could not fetch the guide of 12 of 20 channels: 101 TV; 102 TV; 103 TV; 104 TV; "
       "105 TV; 106 TV; "
       "107 TV; 108 TV; 109 TV; 110 TV; and 2 more" +
           answered},
  };
  for (const GuideFailureCase& c : cases)
    EXPECT_EQ(c.message, pvrhost::GuideFailures(c.failed, c.total)) << c.name;
}

TEST(AbiTextTest, GivesTheNameAndTheNumber) {
  EXPECT_EQ("SERVER_ERROR (-3)", pvrhost::PvrErrorText(PVR_ERROR_SERVER_ERROR));
  EXPECT_EQ("PERMANENT_FAILURE (6)", pvrhost::StatusText(ADDON_STATUS_PERMANENT_FAILURE));
  // A number without a name must still reach the user, so the cast value is expected as -42.
  EXPECT_EQ("an unknown code (-42)", pvrhost::PvrErrorText(static_cast<PVR_ERROR>(-42)));
}

// An absent value and an empty string are separate cases here, and both must count as missing.
struct SecretCase {
  const char* name;
  std::optional<std::string> environment;  // DUNELO_PASSWORD
  std::optional<std::string> file;         // the settings file's value
  bool missing;
};

TEST(MissingSecretsTest, AnEmptyPasswordCountsAsNone) {
  // The login has an empty value as well, but it is not marked hidden, and the expected lists hold
  // only the password.
  pvrhost::SettingDeclarations declarations;
  declarations["login"].defaultValue = "";
  declarations["password"].hidden = true;
  const SecretCase cases[] = {
      {"nowhere", std::nullopt, std::nullopt, true},
      {"environment", "secret", std::nullopt, false},
      {"file", std::nullopt, "secret", false},
      {"empty in the file", std::nullopt, "", true},
      {"empty in the environment", "", std::nullopt, true},
  };
  for (const SecretCase& c : cases) {
    if (c.environment) setenv("DUNELO_PASSWORD", c.environment->c_str(), 1);
    std::map<std::string, std::string> values;
    if (c.file) values["password"] = *c.file;
    pvrhost::SettingsStore store("pvr.dunelo", declarations, values, false);
    const auto missing = pvrhost::MissingSecrets(store, declarations);
    EXPECT_EQ(c.missing ? std::vector<std::string>{"password"} : std::vector<std::string>{},
              missing)
        << c.name;
    // Without this, the "secret" of the second case would still be set in the fourth, "empty in
    // the file", and nothing would be reported missing.
    unsetenv("DUNELO_PASSWORD");
  }

  pvrhost::SettingsStore store("pvr.dunelo", declarations, {}, false);
  store.SetLabels({{"password", "Password"}});
  EXPECT_EQ(
      "no password is set for pvr.dunelo, and there is no terminal to ask for it at: set "
      "DUNELO_PASSWORD "
      "(or PVRHOST_SETTING_PASSWORD) in the environment, or put <setting id=\"password\" "
      "value=\"...\"/> in "
      "/u/settings.xml",
      pvrhost::MissingSecretAdvice(store, "pvr.dunelo", "password", "/u/settings.xml", false));
}

}  // namespace
