# SPDX-License-Identifier: GPL-2.0-or-later
# The processor part of the zips' names, as Kodi names its Linux builds: x86_64, aarch64,
# armv7 (every 32-bit ARM Debian builds for, armhf, is ARMv7).
function(dunelo_zip_cpu processor out)
  if(processor MATCHES "^(x86_64|amd64|AMD64)$")
    set(cpu "x86_64")
  elseif(processor MATCHES "^(aarch64|arm64|ARM64)$")
    set(cpu "aarch64")
  elseif(processor MATCHES "^arm")
    set(cpu "armv7")
  else()
    set(cpu "${processor}")
  endif()
  set(${out} "${cpu}" PARENT_SCOPE)
endfunction()

# cmake -D PROCESSOR=armv7l -P ZipCpu.cmake prints the name, for the packaging tests.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED PROCESSOR)
  dunelo_zip_cpu("${PROCESSOR}" cpu)
  message(NOTICE "${cpu}")
endif()
