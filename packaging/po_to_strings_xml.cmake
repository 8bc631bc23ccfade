# SPDX-License-Identifier: GPL-2.0-or-later
# Writes the strings.xml an XBMC that reads no strings.po needs, from strings.po, so the two
# cannot drift apart. -D PO=strings.po -D OUTPUT=strings.xml
foreach(variable PO OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "po_to_strings_xml.cmake needs -D ${variable}=...")
  endif()
endforeach()

file(STRINGS "${PO}" lines ENCODING UTF-8)
set(body "")
set(id "")
foreach(line IN LISTS lines)
  if(line MATCHES "^msgctxt \"#([0-9]+)\"$")
    set(id "${CMAKE_MATCH_1}")
  elseif(id AND line MATCHES "^msgid \"(.*)\"$")
    set(text "${CMAKE_MATCH_1}")
    # The .po escapes are C's; XML needs its own for the three characters that matter here.
    string(REPLACE "\\\"" "\"" text "${text}")
    string(REPLACE "\\\\" "\\" text "${text}")
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    string(APPEND body "  <string id=\"${id}\">${text}</string>\n")
    set(id "")
  endif()
endforeach()
if(body STREQUAL "")
  message(FATAL_ERROR "${PO} holds no strings")
endif()
file(WRITE "${OUTPUT}.new"
  "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<strings>\n${body}</strings>\n")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
