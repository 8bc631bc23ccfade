# SPDX-License-Identifier: GPL-2.0-or-later
# One bounded fuzzing run for CTest. New inputs go into a fresh copy of the seeds, so neither
# the seeds nor the committed regression inputs change.
# Takes -DFUZZER= -DSEEDS= -DREGRESSIONS= -DWORK= -DARTIFACTS= -DDICT= -DSECONDS=
if(NOT IS_DIRECTORY "${SEEDS}")
  message(FATAL_ERROR "No seed corpus in ${SEEDS}: build the fuzz_seed_corpus target first")
endif()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${ARTIFACTS}")
file(COPY "${SEEDS}/" DESTINATION "${WORK}")

set(ENV{UBSAN_OPTIONS} "print_stacktrace=1")
execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=5 -rss_limit_mb=2048
          -print_final_stats=1 "-dict=${DICT}" "-artifact_prefix=${ARTIFACTS}/"
          "${WORK}" "${REGRESSIONS}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the crashing input is in ${ARTIFACTS}")
endif()
