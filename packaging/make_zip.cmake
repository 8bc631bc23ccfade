# SPDX-License-Identifier: GPL-2.0-or-later
# Lays the add-on folder out afresh and zips it.
# -D STAGE=dir -D ADDON_ID=pvr.dunelo -D ADDON_DIR=built add-on folder -D FILES=a|b (relative to it)
# -D STRIP=strip program or empty -D OUTPUT=file.zip
foreach(variable STAGE ADDON_ID ADDON_DIR FILES OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "make_zip.cmake needs -D ${variable}=...")
  endif()
endforeach()

string(REPLACE "|" ";" FILES "${FILES}")

# A stale stage or archive would leave files in the package that no longer belong there,
# and packages of other versions beside it would leave doubt about which one is current.
get_filename_component(output_directory "${OUTPUT}" DIRECTORY)
file(GLOB stale "${output_directory}/${ADDON_ID}-*-linux-*.zip")
list(FILTER stale EXCLUDE REGEX "-kodi[0-9]+-")  # the Kodi zips are others
file(REMOVE_RECURSE "${STAGE}" ${stale})
# Every file readable and none executable: the host opens the library, never runs it.
foreach(file IN LISTS FILES)
  get_filename_component(directory "${STAGE}/${ADDON_ID}/${file}" DIRECTORY)
  file(COPY "${ADDON_DIR}/${file}" DESTINATION "${directory}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()

# The package carries no debug information; the dynamic symbols the host resolves stay.
if(STRIP AND DEFINED LIBRARY)
  execute_process(COMMAND "${STRIP}" --strip-unneeded "${STAGE}/${ADDON_ID}/${LIBRARY}" RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "cannot strip ${LIBRARY}")
  endif()
endif()

file(MAKE_DIRECTORY "${output_directory}")
# The one folder, with every file and folder below it, as XBMC's installer expects.
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${OUTPUT}" --format=zip "${ADDON_ID}"
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
  message(FATAL_ERROR "cannot write ${OUTPUT}")
endif()
