// SPDX-License-Identifier: GPL-2.0-or-later
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/hostkit.h"

namespace {

const std::vector<std::string> kAddonSymbols = {"XBMC_register_me",
                                                "XBMC_unregister_me",
                                                "XBMC_log",
                                                "XBMC_get_setting",
                                                "XBMC_queue_notification",
                                                "XBMC_unknown_to_utf8",
                                                "XBMC_get_localized_string",
                                                "XBMC_free_string",
                                                "XBMC_get_dvd_menu_language",
                                                "XBMC_open_file",
                                                "XBMC_open_file_for_write",
                                                "XBMC_read_file",
                                                "XBMC_read_file_string",
                                                "XBMC_write_file",
                                                "XBMC_flush_file",
                                                "XBMC_seek_file",
                                                "XBMC_truncate_file",
                                                "XBMC_get_file_position",
                                                "XBMC_get_file_length",
                                                "XBMC_close_file",
                                                "XBMC_get_file_chunk_size",
                                                "XBMC_file_exists",
                                                "XBMC_stat_file",
                                                "XBMC_delete_file",
                                                "XBMC_can_open_directory",
                                                "XBMC_create_directory",
                                                "XBMC_directory_exists",
                                                "XBMC_remove_directory"};

const std::vector<std::string> kPvrSymbols = {"PVR_register_me",
                                              "PVR_unregister_me",
                                              "PVR_transfer_epg_entry",
                                              "PVR_transfer_channel_entry",
                                              "PVR_transfer_timer_entry",
                                              "PVR_transfer_recording_entry",
                                              "PVR_add_menu_hook",
                                              "PVR_recording",
                                              "PVR_trigger_timer_update",
                                              "PVR_trigger_recording_update",
                                              "PVR_trigger_channel_update",
                                              "PVR_trigger_channel_groups_update",
                                              "PVR_trigger_epg_update",
                                              "PVR_free_demux_packet",
                                              "PVR_allocate_demux_packet",
                                              "PVR_transfer_channel_group",
                                              "PVR_transfer_channel_group_member"};

struct HelperCase {
  const char* label;
  std::string path;
  std::vector<std::string> symbols;
  std::vector<std::string> missing;
};

std::vector<std::string> WithoutLast(std::vector<std::string> names) {
  names.pop_back();
  return names;
}

TEST(StandInSymbols, EachHelperResolvesItsListAndLacksOnlyWhatItShould) {
  using hostkit::AddonHelperPath;
  using hostkit::PvrHelperPath;
  const std::string base = hostkit::HelperBasePath();
  const std::string broken = hostkit::BrokenHelperBasePath();
  const std::vector<HelperCase> cases = {
      {"addon", AddonHelperPath(base), kAddonSymbols, {}},
      {"pvr", PvrHelperPath(base), kPvrSymbols, {}},
      {"broken addon", AddonHelperPath(broken), kAddonSymbols, {}},
      {"broken pvr",
       PvrHelperPath(broken),
       WithoutLast(kPvrSymbols),
       {"PVR_transfer_channel_group_member"}},
  };
  ASSERT_EQ(kAddonSymbols.size(), 28u);
  ASSERT_EQ(kPvrSymbols.size(), 17u);
  for (const HelperCase& helper : cases) {
    SCOPED_TRACE(helper.label);
    hostkit::SharedLibrary library(helper.path, RTLD_LAZY);
    for (const std::string& name : helper.symbols)
      EXPECT_NE(library.Symbol(name.c_str()), nullptr) << name;
    for (const std::string& name : helper.missing)
      EXPECT_EQ(library.Symbol(name.c_str()), nullptr) << name;
  }
}

}  // namespace
