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

# Each test in a process of its own, as ctest runs them for the built copy: JUCE makes some
# choices once per process (which file dialogue to run), and a test may set one on purpose.
execute_process(COMMAND "${HOST_TESTS}" --gtest_list_tests OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cannot list the host tests")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(failed "")
foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z0-9_/]+\\.)")
        set(suite "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^  ([A-Za-z0-9_/]+)")
        execute_process(COMMAND "${HOST_TESTS}" "--gtest_filter=${suite}${CMAKE_MATCH_1}" RESULT_VARIABLE result)
        if(NOT result EQUAL 0)
            list(APPEND failed "${suite}${CMAKE_MATCH_1}")
        endif()
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "host tests failed against ${installed}: ${failed}")
endif()
