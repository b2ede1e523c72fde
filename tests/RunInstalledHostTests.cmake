# Runs the host tests against the plug-in that scripts/install.sh installed: the
# first folder of VST_PATH, else ~/.vst. Skipped when what is installed there is not this build.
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

# A copy from an older build would fail tests written since; only this build's own is tested.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${installed}" "${BUILT}" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message("No installed plug-in of this build at ${installed} (run scripts/install.sh)")
    return()
endif()

message("Testing ${installed}")
set(ENV{SORVELA_PLUGIN_PATH} "${installed}")
execute_process(COMMAND "${HOST_TESTS}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "host tests failed against ${installed}")
endif()
