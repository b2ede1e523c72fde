# Runs the host tests against the plug-in that scripts/install.sh installed: the
# first folder of VST_PATH, else ~/.vst. Skipped when nothing is installed there.
if(DEFINED ENV{VST_PATH} AND NOT "$ENV{VST_PATH}" STREQUAL "")
    string(REPLACE ":" ";" folders "$ENV{VST_PATH}")
    list(GET folders 0 folder)
else()
    set(folder "$ENV{HOME}/.vst")
endif()

set(installed "${folder}/Sorvela.so")
if(NOT EXISTS "${installed}")
    message("No installed plug-in at ${installed}")
    return()
endif()

message("Testing ${installed}")
set(ENV{SORVELA_PLUGIN_PATH} "${installed}")
execute_process(COMMAND "${HOST_TESTS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "host tests failed against ${installed}")
endif()
