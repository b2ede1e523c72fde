# The VST2 header generator against a small FST-like header: a name the wrapper uses
# and nobody numbered stops it; a name it knows gets its number. Run with
#   cmake -DGENERATOR=<cmake/Vst2Interface.cmake> -DWORK_DIR=<scratch folder> -P Vst2InterfaceCheck.cmake

cmake_minimum_required(VERSION 3.22)

file(REMOVE_RECURSE "${WORK_DIR}")
file(WRITE "${WORK_DIR}/fst.h" [=[
# define FST_EFFECT_OPCODE_UNKNOWN(x) eff##x = (100000 + __LINE__)
typedef enum {
  FST_EFFECT_OPCODE_UNKNOWN(SetBypass),
  FST_EFFECT_OPCODE_UNKNOWN(Unheard),
} t_fstPluginOpcode;
]=])
file(WRITE "${WORK_DIR}/uses-unheard.cpp" "case Vst2::effSetBypass: case Vst2::effUnheard:\n")
file(WRITE "${WORK_DIR}/uses-bypass.cpp" "case Vst2::effSetBypass:\n")

function(generate wrapper result_var output_var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DFST_HEADER=${WORK_DIR}/fst.h -DWRAPPER_SOURCES=${WORK_DIR}/${wrapper}
                -DOUTPUT_DIR=${WORK_DIR}/${wrapper}.out -P ${GENERATOR}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${result_var} "${result}" PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

generate(uses-unheard.cpp result output)
if(result EQUAL 0 OR NOT output MATCHES "unnumbered:[ \n]*effUnheard")
    message(FATAL_ERROR "a wrapper using an unnumbered name was let through:\n${output}")
endif()

generate(uses-bypass.cpp result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "a wrapper using only numbered names was stopped:\n${output}")
endif()
file(READ "${WORK_DIR}/uses-bypass.cpp.out/pluginterfaces/vst2.x/fst.h" header)
if(NOT header MATCHES "effSetBypass = 44," OR NOT header MATCHES "FST_EFFECT_OPCODE_UNKNOWN\\(Unheard\\)")
    message(FATAL_ERROR "effSetBypass was not numbered, or an unknown name was touched:\n${header}")
endif()
message("The generator stops on unnumbered names the wrapper uses and numbers the ones it knows")
