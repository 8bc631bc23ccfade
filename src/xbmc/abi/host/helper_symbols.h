// SPDX-License-Identifier: GPL-2.0-or-later
// The functions XBMC 12's two helper libraries offer an add-on, in the order an add-on built
// with XBMC's headers resolves them: one list for the add-on, the stand-ins and their tests.
#pragma once

namespace xbmc_abi {

inline constexpr const char* kAddonHelperSymbols[] = {
    "XBMC_register_me",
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
    "XBMC_remove_directory",
};

inline constexpr const char* kPvrHelperSymbols[] = {
    "PVR_register_me",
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
    "PVR_transfer_channel_group",
    "PVR_transfer_channel_group_member",
};

// Resolved too by an add-on built with demux support.
inline constexpr const char* kPvrDemuxSymbols[] = {
    "PVR_free_demux_packet",
    "PVR_allocate_demux_packet",
};

}  // namespace xbmc_abi
