# Runs one fuzz target over a scratch copy of its seed corpus for a bounded number of inputs.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(EXISTS "${SEEDS}")
    file(COPY "${SEEDS}/" DESTINATION "${WORK}")
endif()
execute_process(
    COMMAND "${FUZZER}" -runs=${RUNS} -max_len=65536 -timeout=10 -rss_limit_mb=2048 "${WORK}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result})")
endif()
