# SPDX-License-Identifier: GPL-2.0-or-later
# The add-on's version is written in one place, pvr.dunelo/addon.xml.in, because Kodi's kit
# reads it there and nowhere else (addon_version(): digits and dots, no @VARIABLE@). The
# project takes it from that file; both changelogs must start with an entry for it.

# The version in <addon version="...">, read as the kit reads it.
function(dunelo_addon_version top out)
  set(manifest "${top}/pvr.dunelo/addon.xml.in")
  file(READ "${manifest}" text)
  string(REGEX MATCH "<addon[^>]*version.?=.?.[0-9\\.]+" version "${text}")
  string(REGEX REPLACE ".*version=.([0-9\\.]+).*" "\\1" version "${version}")
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "${manifest} has no <addon version=\"X.Y.Z\">")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

function(dunelo_first_line file out)
  file(READ "${file}" text)
  string(REGEX MATCH "^[^\n]*" line "${text}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

# changelog.txt (shipped in both add-ons, and Kodi's <news>) starts "<version>: ...";
# debian/changelog's newest entry is <version>-<revision>, a backport's suffix after it.
function(dunelo_check_changelogs top version)
  set(changelog "${top}/pvr.dunelo/changelog.txt")
  dunelo_first_line("${changelog}" first)
  string(FIND "${first}" "${version}:" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "${changelog} starts with no entry \"${version}: ...\", the version of pvr.dunelo/addon.xml.in")
  endif()
  set(debian "${top}/debian/changelog")
  if(EXISTS "${debian}")
    dunelo_first_line("${debian}" first)
    # "kodi-pvr-dunelo (1:0.1.0-1~deb12) unstable; ...": the epoch and the revision away.
    string(REGEX REPLACE "^[^ ]+ \\(([0-9]+:)?([^)]*)-[^-)]*\\).*" "\\2" upstream "${first}")
    if(NOT upstream STREQUAL version)
      message(FATAL_ERROR "${debian} starts with \"${first}\": not version ${version}-<revision>, the version of pvr.dunelo/addon.xml.in")
    endif()
  endif()
endfunction()

# cmake [-D TOP=DIR] -P AddonVersion.cmake checks the changelogs of the checkout at TOP (this
# file's) and prints the version, for scripts/build-deb.sh and the packaging tests.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT DEFINED TOP)
    get_filename_component(TOP "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
  endif()
  dunelo_addon_version("${TOP}" version)
  dunelo_check_changelogs("${TOP}" "${version}")
  message(NOTICE "${version}")
endif()
