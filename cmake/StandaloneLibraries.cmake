# SPDX-License-Identifier: GPL-2.0-or-later
# The libraries of a build whose zips load wherever Kodi is installed, and nothing else is:
# Kodi's Debian packages bring libcurl in its GnuTLS flavour (libcurl-gnutls.so.4, of
# libcurl3-gnutls) and no JsonCpp. So the build links that libcurl, by its path (its -dev
# package conflicts with the OpenSSL one, whose headers are the same), and takes JsonCpp in
# statically from scripts/static-jsoncpp.sh, hidden behind each library's exports.
#
# The rest of the tree names the two libraries PkgConfig::CURL and PkgConfig::JSONCPP, as
# pkg_check_modules() makes them otherwise; here they are made by hand under the same names.

set(DUNELO_JSONCPP_PREFIX "" CACHE PATH
  "A static, PIC, hidden JsonCpp (scripts/static-jsoncpp.sh ensure prints one); empty: made by that script")
if(NOT DUNELO_JSONCPP_PREFIX)
  set(ensure "${PROJECT_SOURCE_DIR}/scripts/static-jsoncpp.sh" ensure)
  if(DUNELO_TOOLCHAIN_FILE)
    list(APPEND ensure --toolchain "${DUNELO_TOOLCHAIN_FILE}")
  endif()
  list(JOIN ensure " " shown)
  message(STATUS "Static JsonCpp: ${shown}")
  execute_process(COMMAND ${ensure} OUTPUT_VARIABLE prefix OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT IS_DIRECTORY "${prefix}")
    message(FATAL_ERROR "scripts/static-jsoncpp.sh failed (${status}): no static JsonCpp")
  endif()
  # Asked at every configure (0.2 s once built), so that a cache made anew is found again.
  set(jsoncpp_prefix "${prefix}")
else()
  set(jsoncpp_prefix "${DUNELO_JSONCPP_PREFIX}")
endif()

set(jsoncpp_archive "${jsoncpp_prefix}/lib/libjsoncpp.a")
set(jsoncpp_version_h "${jsoncpp_prefix}/include/json/version.h")
if(NOT EXISTS "${jsoncpp_archive}" OR NOT EXISTS "${jsoncpp_version_h}")
  message(FATAL_ERROR "${jsoncpp_prefix} holds no lib/libjsoncpp.a and include/json")
endif()
file(STRINGS "${jsoncpp_version_h}" jsoncpp_version REGEX "define JSONCPP_VERSION_STRING")
string(REGEX REPLACE ".*\"([^\"]*)\".*" "\\1" jsoncpp_version "${jsoncpp_version}")
# The reader's settings "allowTrailingCommas" and "skipBom" came with 1.9.5.
if(jsoncpp_version VERSION_LESS 1.9.5)
  message(FATAL_ERROR "JsonCpp ${jsoncpp_version} in ${jsoncpp_prefix}: 1.9.5 or later needed")
endif()
add_library(PkgConfig::JSONCPP STATIC IMPORTED)
set_target_properties(PkgConfig::JSONCPP PROPERTIES
  IMPORTED_LOCATION "${jsoncpp_archive}"
  INTERFACE_INCLUDE_DIRECTORIES "${jsoncpp_prefix}/include"
  # The archive has a section per function: what the library never calls stays out of it.
  INTERFACE_LINK_OPTIONS "-Wl,--gc-sections")

# The headers of whichever libcurl -dev is installed: the same for every flavour.
# CURLOPT_PROTOCOLS_STR, which bounds every transfer to http and https, came with 7.85.
pkg_check_modules(CURL REQUIRED libcurl>=7.85.0)
find_library(DUNELO_CURL_GNUTLS NAMES libcurl-gnutls.so.4
  DOC "libcurl in its GnuTLS flavour, as Kodi links it (libcurl3-gnutls)")
if(NOT DUNELO_CURL_GNUTLS)
  message(FATAL_ERROR "no libcurl-gnutls.so.4: install libcurl3-gnutls (libcurl3t64-gnutls on Debian 13), which Kodi depends on")
endif()
add_library(PkgConfig::CURL SHARED IMPORTED)
set_target_properties(PkgConfig::CURL PROPERTIES
  IMPORTED_LOCATION "${DUNELO_CURL_GNUTLS}"
  INTERFACE_INCLUDE_DIRECTORIES "${CURL_INCLUDE_DIRS}")
message(STATUS "Standalone zips: ${DUNELO_CURL_GNUTLS}, JsonCpp ${jsoncpp_version} from ${jsoncpp_archive}")
