# SPDX-License-Identifier: GPL-2.0-or-later
# Builds de_DE.UTF-8 into OUT with localedef when the system has no such locale, so that the
# German Kodi test can hand it to Kodi as LOCPATH. Run once by ctest before the Kodi tests;
# where it cannot, the German test says why (or skips with the others where Kodi is missing).
execute_process(COMMAND locale -a OUTPUT_VARIABLE installed ERROR_QUIET)
if(installed MATCHES "(^|\n)de_DE\\.(utf8|UTF-8)")
  message(STATUS "the system has de_DE.UTF-8")
  return()
endif()
if(EXISTS "${OUT}/de_DE.UTF-8/LC_NUMERIC")
  message(STATUS "de_DE.UTF-8 already built in ${OUT}")
  return()
endif()
if(NOT EXISTS /usr/share/i18n/locales/de_DE)
  message(WARNING "no locale source de_DE: install the package locales")
  return()
endif()
file(MAKE_DIRECTORY "${OUT}")
# Into a folder of its own first: a half-built locale must never look complete.
file(REMOVE_RECURSE "${OUT}/de_DE.UTF-8.part")
# localedef exits 1 for mere warnings; the files it wrote are the verdict.
execute_process(COMMAND localedef -i de_DE -f UTF-8 "${OUT}/de_DE.UTF-8.part"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT EXISTS "${OUT}/de_DE.UTF-8.part/LC_NUMERIC")
  message(WARNING "localedef -i de_DE -f UTF-8 failed (${status}): ${output}")
  return()
endif()
file(RENAME "${OUT}/de_DE.UTF-8.part" "${OUT}/de_DE.UTF-8")
message(STATUS "built de_DE.UTF-8 into ${OUT}")
