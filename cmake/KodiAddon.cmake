# SPDX-License-Identifier: GPL-2.0-or-later
# The Kodi add-on (Kodi 20 and later), built with the installed Kodi's development kit as Kodi's
# binary add-ons are: include()d from the top CMakeLists.txt, so that it runs in the top
# directory's scope, where the kit looks. build_addon() reads pvr.dunelo/addon.xml.in, fills in
# one import for each part of Kodi's interface the sources include, defines the ADDON_*_USED
# macros without which Kodi would take the add-on for one of an incompatible API, generates
# build/pvr.dunelo/addon.xml and installs the folder pvr.dunelo/ with it.
#
# Two kinds of build: the usual one installs the add-on where Kodi looks for system add-ons
# (the Debian package, `cmake --install`); the zip build (-DPACKAGE_ZIP=ON, the add-ons alone,
# as scripts/build-zips.sh configures a new folder) lays the add-on out as its zip and packs it
# with the kit's addon-package target (CPack). package_kodi_zip makes build/dist/'s zip in both:
# the usual build through a zip build of its own in build/kodi-zip/.

# The zip build's install(DIRECTORY ... DESTINATION ./) of the kit, normalized to "." as CMake
# 3.31 wants it (CMP0177); older CMake has no such policy and takes it as it is.
if(POLICY CMP0177)
  cmake_policy(SET CMP0177 NEW)
endif()

# What the kit adds to this directory's compile flags is the add-on's alone: taken back after
# build_addon() and given to its target, so that what is declared after this point (tests,
# benchmarks) compiles as before.
get_directory_property(dunelo_directory_definitions COMPILE_DEFINITIONS)

find_package(Kodi QUIET)
if(NOT Kodi_FOUND)
  message(STATUS "Kodi's development kit (kodi-addons-dev) is not installed: the Kodi add-on is not built")
  return()
endif()

if(PACKAGE_ZIP AND (BUILD_TESTING OR DUNELO_BUILD_TOOLS OR DUNELO_BUILD_BENCH))
  message(FATAL_ERROR "The zip build (PACKAGE_ZIP) is of the add-ons alone (addon-package builds everything before packing): turn BUILD_TESTING, DUNELO_BUILD_TOOLS and DUNELO_BUILD_BENCH off, or PACKAGE_ZIP off")
endif()

# The add-on's folder in the build, complete as Kodi loads it from <home>/.kodi/addons.
set(DUNELO_KODI_ADDON_DIR "${CMAKE_BINARY_DIR}/kodi/pvr.dunelo" CACHE INTERNAL "the Kodi add-on folder")

# Without OVERRIDE_PATHS the kit forces the whole build's install prefix to Kodi's (/usr, into
# the cache) and its own folders to absolute paths, so that `cmake --install --prefix` would
# write the Kodi add-on into the machine's /usr. With it the kit takes the folders given here,
# relative to the prefix: with Kodi's prefix, where that Kodi looks for system add-ons (on
# Debian the library under /usr/lib/<multiarch>/kodi, not /usr/lib/kodi). The zip build reads
# neither. Set for the kit's call alone.
set(OVERRIDE_PATHS ON CACHE BOOL "Install the Kodi add-on below CMAKE_INSTALL_PREFIX, not below Kodi's prefix")
if(OVERRIDE_PATHS)
  file(RELATIVE_PATH CMAKE_INSTALL_LIBDIR "${KODI_PREFIX}" "${KODI_LIB_DIR}")
  file(RELATIVE_PATH CMAKE_INSTALL_DATADIR "${KODI_PREFIX}" "${KODI_DATA_DIR}")
endif()
# The kit's cpack workaround copies the zip into PACKAGE_DIR, by default below the install prefix.
set(PACKAGE_DIR "${CMAKE_BINARY_DIR}/zips")

set(DUNELO_KODI_SRC "${PROJECT_SOURCE_DIR}/src/kodi")
# Each unit of the Kodi front-end, a source with its header.
set(DUNELO_KODI_UNITS catalogue_view kodi_addon kodi_log pvr_client saved_account session_keeper
  user_messages)
list(TRANSFORM DUNELO_KODI_UNITS PREPEND "${DUNELO_KODI_SRC}/" OUTPUT_VARIABLE units)
list(TRANSFORM units APPEND ".cpp" OUTPUT_VARIABLE DUNELO_SOURCES)
list(TRANSFORM units APPEND ".h" OUTPUT_VARIABLE DUNELO_HEADERS)
set(DEPLIBS dunelo_service dunelo_frontend dunelo_version)
# addon.xml's <news> is the changelog's newest entry (up to its first empty line): one text for
# both. That it is this version's, cmake/AddonVersion.cmake checks.
file(READ "${PROJECT_SOURCE_DIR}/pvr.dunelo/changelog.txt" DUNELO_NEWS)
string(REGEX REPLACE "\n[ \t]*\n.*" "" DUNELO_NEWS "${DUNELO_NEWS}")
string(STRIP "${DUNELO_NEWS}" DUNELO_NEWS)
string(REPLACE "&" "&amp;" DUNELO_NEWS "${DUNELO_NEWS}")
string(REPLACE "<" "&lt;" DUNELO_NEWS "${DUNELO_NEWS}")
string(REPLACE ">" "&gt;" DUNELO_NEWS "${DUNELO_NEWS}")
# The kit installs build/pvr.dunelo/ whole beside the add-on's own folder: it must hold only
# the addon.xml the kit generates there, never what an older layout of the build left in it.
file(GLOB stale LIST_DIRECTORIES true "${CMAKE_CURRENT_BINARY_DIR}/pvr.dunelo/*")
list(FILTER stale EXCLUDE REGEX "/addon[.]xml$")
if(stale)
  file(REMOVE_RECURSE ${stale})
endif()
build_addon(pvr.dunelo DUNELO DEPLIBS)
# The kit's component: the zip's files.
set(DUNELO_KODI_COMPONENT "pvr.dunelo-${DUNELO_VERSION}-${PLATFORM_TAG}")

get_directory_property(dunelo_kodi_definitions COMPILE_DEFINITIONS)
foreach(definition IN LISTS dunelo_directory_definitions)
  list(REMOVE_ITEM dunelo_kodi_definitions "${definition}")
endforeach()
set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${dunelo_directory_definitions}")
# Kodi's platform flags, one string of -D flags the kit's config hands to add_definitions().
remove_definitions(${ARCH_DEFINES})
separate_arguments(dunelo_kodi_flags UNIX_COMMAND "${ARCH_DEFINES}")
target_compile_definitions(pvr.dunelo PRIVATE ${dunelo_kodi_definitions})
target_compile_options(pvr.dunelo PRIVATE ${dunelo_kodi_flags})

target_include_directories(pvr.dunelo PRIVATE ${DUNELO_KODI_SRC} ${KODI_INCLUDE_DIR}/..)
set_target_properties(pvr.dunelo PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
# Kodi resolves the ADDON_* entry points by name; nothing else leaves the library.
set(DUNELO_KODI_EXPORTS "${PROJECT_SOURCE_DIR}/cmake/kodi_exports.map")
target_link_options(pvr.dunelo PRIVATE -Wl,--no-undefined -Wl,--version-script=${DUNELO_KODI_EXPORTS})
set_property(TARGET pvr.dunelo APPEND PROPERTY LINK_DEPENDS ${DUNELO_KODI_EXPORTS})

# Installed as the zip has it: without debug information, the dynamic symbols kept, and not
# executable (the kit's install(TARGETS) makes it so): Kodi opens the library, never runs it.
# The rest of the folder the kit installs itself, every file of pvr.dunelo/ but addon.xml.in.
if(PACKAGE_ZIP)
  # The zip holds the one file addon.xml names, not the links to it a linker would look for,
  # and the licence as Kodi's repositories ask for it (the Debian package has its own,
  # debian/copyright).
  install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION pvr.dunelo RENAME LICENSE.txt
    COMPONENT ${DUNELO_KODI_COMPONENT})
  install(CODE "set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/pvr.dunelo\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${folder}/$<TARGET_FILE_NAME:pvr.dunelo>\")
    execute_process(COMMAND chmod 0644 \"\${folder}/$<TARGET_FILE_NAME:pvr.dunelo>\")
    file(REMOVE \"\${folder}/$<TARGET_SONAME_FILE_NAME:pvr.dunelo>\" \"\${folder}/$<TARGET_LINKER_FILE_NAME:pvr.dunelo>\")"
    COMPONENT ${DUNELO_KODI_COMPONENT})
else()
  install(CODE "set(library \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/addons/pvr.dunelo/$<TARGET_FILE_NAME:pvr.dunelo>\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${library}\")
    execute_process(COMMAND chmod 0644 \"\${library}\")")
endif()
set(DUNELO_KODI_LIBRARY_DIR "${CMAKE_INSTALL_LIBDIR}/addons/pvr.dunelo")
set(DUNELO_KODI_DATA_DIR "${CMAKE_INSTALL_DATADIR}/addons/pvr.dunelo")
unset(CMAKE_INSTALL_LIBDIR)
unset(CMAKE_INSTALL_DATADIR)

# Lays the folder out afresh on every build, so that it follows its sources: what the kit
# installs, and the licence as Kodi's repositories ask for it.
add_custom_target(pvr_dunelo_kodi_stage ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${DUNELO_KODI_ADDON_DIR}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${PROJECT_SOURCE_DIR}/pvr.dunelo" "${DUNELO_KODI_ADDON_DIR}"
  COMMAND ${CMAKE_COMMAND} -E rm -f "${DUNELO_KODI_ADDON_DIR}/addon.xml.in"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_CURRENT_BINARY_DIR}/pvr.dunelo/addon.xml" "${DUNELO_KODI_ADDON_DIR}/addon.xml"
  COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${DUNELO_KODI_ADDON_DIR}/LICENSE.txt"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:pvr.dunelo>" "${DUNELO_KODI_ADDON_DIR}/$<TARGET_FILE_NAME:pvr.dunelo>"
  COMMAND chmod 0644 "${DUNELO_KODI_ADDON_DIR}/$<TARGET_FILE_NAME:pvr.dunelo>"
  DEPENDS pvr.dunelo
  VERBATIM)

# The zip for Kodi's "Install from zip file": the one folder pvr.dunelo/, its library stripped.
# Named for the major version of the Kodi whose kit built it: addon.xml asks for that Kodi's
# API versions, which an older Kodi may lack.
set(DUNELO_KODI_ZIP_NAME "pvr.dunelo-${DUNELO_VERSION}-kodi${APP_VERSION_MAJOR}-linux-${DUNELO_ZIP_CPU}.zip")
set(DUNELO_KODI_PACKAGE "${CMAKE_BINARY_DIR}/dist/${DUNELO_KODI_ZIP_NAME}" CACHE INTERNAL "the Kodi zip")
if(PACKAGE_ZIP)
  # The kit's zip, addon-pvr.dunelo-<version>-<platform tag>.zip copied into PACKAGE_DIR, under
  # our name.
  add_custom_command(TARGET addon-package POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dist"
    COMMAND ${CMAKE_COMMAND} -E copy
      "${PACKAGE_DIR}/pvr.dunelo+${PLATFORM_TAG}/pvr.dunelo-${DUNELO_VERSION}.zip" "${DUNELO_KODI_PACKAGE}"
    VERBATIM)
  add_custom_target(package_kodi_zip)
  add_dependencies(package_kodi_zip addon-package)
  include(CPack)
else()
  # The same zip build as scripts/build-zips.sh makes, of the same sources with the same
  # compiler and libraries, in a folder of its own: neither its build nor its packing touches
  # this build's add-on folder, which the Kodi tests may be running from. Built for the tests
  # that look into the zip; its configuring is quick when nothing changed.
  set(forwarded
    -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
    -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
    -DCMAKE_SHARED_LINKER_FLAGS=${CMAKE_SHARED_LINKER_FLAGS}
    -DKodi_DIR=${Kodi_DIR}
    -DDUNELO_KODI_ZIP_STANDALONE=${DUNELO_KODI_ZIP_STANDALONE}
    -DPACKAGE_ZIP=ON -DDUNELO_XBMC=OFF -DDUNELO_BUILD_TOOLS=OFF -DBUILD_TESTING=OFF
    -DDUNELO_BUILD_BENCH=OFF -DDUNELO_FUZZ=OFF)
  if(DUNELO_TOOLCHAIN_FILE)
    list(APPEND forwarded -DCMAKE_TOOLCHAIN_FILE=${DUNELO_TOOLCHAIN_FILE})
  else()
    list(APPEND forwarded -DCMAKE_C_COMPILER=${CMAKE_C_COMPILER} -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER})
  endif()
  if(DUNELO_JSONCPP_PREFIX)
    list(APPEND forwarded -DDUNELO_JSONCPP_PREFIX=${DUNELO_JSONCPP_PREFIX})
  endif()
  set(zip_build "${CMAKE_BINARY_DIR}/kodi-zip")
  cmake_host_system_information(RESULT zip_jobs QUERY NUMBER_OF_LOGICAL_CORES)
  add_custom_target(package_kodi_zip
    COMMAND ${CMAKE_COMMAND} --log-level=WARNING -S "${PROJECT_SOURCE_DIR}" -B "${zip_build}" ${forwarded}
    # Not handed this build's make jobserver (make would warn and go on with one job, a second
    # compile of the client one file at a time): as many jobs as the machine has processors,
    # for everything first, since the kit's packing builds what is missing through a make of
    # its own that gets no jobserver either.
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
      ${CMAKE_COMMAND} --build "${zip_build}" --parallel ${zip_jobs}
    COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
      ${CMAKE_COMMAND} --build "${zip_build}" --target package_kodi_zip --parallel ${zip_jobs}
    COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/dist"
    COMMAND ${CMAKE_COMMAND} -E copy "${zip_build}/dist/${DUNELO_KODI_ZIP_NAME}" "${DUNELO_KODI_PACKAGE}"
    COMMENT "Packaging the Kodi ${APP_VERSION_MAJOR} add-on with Kodi's kit, in kodi-zip/"
    VERBATIM)
endif()

# Kodi's own add-on checker (xbmc/addon-check, a script that runs it offline), beside the
# checkout; the packaging tests that run it skip where it is not.
set(DUNELO_ADDON_CHECKER "${CMAKE_SOURCE_DIR}/../shared/tools/kodi-addon-check/check"
  CACHE FILEPATH "Kodi's add-on checker, run on the Kodi add-on by the packaging tests")

# The packaging tests look into this zip and this install tree too.
if(TARGET packaging_tests)
  add_dependencies(packaging_tests package_kodi_zip pvr_dunelo_kodi_stage)
  target_compile_definitions(packaging_tests PRIVATE
    PACKAGE_KODI_ZIP="${DUNELO_KODI_PACKAGE}"
    PACKAGE_KODI_ADDON_DIR="${DUNELO_KODI_ADDON_DIR}"
    PACKAGE_ADDON_CHECKER="${DUNELO_ADDON_CHECKER}"
    PACKAGE_KODI_LIBRARY_DIR="${DUNELO_KODI_LIBRARY_DIR}"
    PACKAGE_KODI_DATA_DIR="${DUNELO_KODI_DATA_DIR}"
    PACKAGE_KODI_LIBRARY_NAME="$<TARGET_FILE_NAME:pvr.dunelo>")
endif()
