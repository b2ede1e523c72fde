# The VST2 interface headers JUCE's wrapper includes (pluginterfaces/vst2.x/aeffect.h and
# aeffectx.h), written into the build tree from Debian's FST header.
#
# FST leaves some VST 2.4 opcodes, flags and speaker constants unnumbered and gives them
# placeholders above 100000, which no host sends or understands. The copy written here
# gives each of them its number, and the configure step stops when JUCE's wrapper uses a
# name that is still unnumbered, so a new FST or JUCE cannot bring placeholders back unseen.
#
# Also runs as a script:
#   cmake -DFST_HEADER=<fst.h> -DWRAPPER_SOURCES=<a;b> -DOUTPUT_DIR=<dir> -P Vst2Interface.cmake

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.22)
endif()

# The numbers every VST 2.4 host and plug-in use for the names FST leaves open.
set(SORVELA_VST2_NUMBERS
    # plug-in opcodes
    effEditDraw=16 effEditMouse=17 effEditTop=20 effEditSleep=21
    effConnectInput=31 effConnectOutput=32 effSetBypass=44 effGetTailSize=52 effIdle=53
    effKeysRequired=57 effBeginSetProgram=67 effEndSetProgram=68
    effGetNumMidiInputChannels=78 effGetNumMidiOutputChannels=79
    # host opcodes
    audioMasterIdle=3 audioMasterPinConnected=4 audioMasterSetTime=9
    audioMasterGetNumAutomatableParameters=11 audioMasterGetParameterQuantization=12
    audioMasterIOChanged=13 audioMasterNeedIdle=14
    audioMasterGetInputLatency=18 audioMasterGetOutputLatency=19
    audioMasterGetPreviousPlug=20 audioMasterGetNextPlug=21
    audioMasterWillReplaceOrAccumulate=22 audioMasterGetAutomationState=24
    audioMasterOfflineStart=25 audioMasterOfflineRead=26 audioMasterOfflineWrite=27
    audioMasterOfflineGetCurrentPass=28 audioMasterOfflineGetCurrentMetaPass=29
    audioMasterSetOutputSampleRate=30 audioMasterGetOutputSpeakerArrangement=31
    audioMasterVendorSpecific=35 audioMasterSetIcon=36 audioMasterGetLanguage=38
    audioMasterOpenWindow=39 audioMasterCloseWindow=40 audioMasterGetDirectory=41
    audioMasterUpdateDisplay=42 audioMasterOpenFileSelector=45
    audioMasterCloseFileSelector=46 audioMasterEditFile=47 audioMasterGetChunkFile=48
    audioMasterGetInputSpeakerArrangement=49
    # pin flags
    kVstPinIsActive=1 kVstPinIsStereo=2 kVstPinUseSpeaker=4
    # speaker types
    kSpeakerC=3 kSpeakerLfe=4 kSpeakerLs=5 kSpeakerRs=6 kSpeakerLc=7 kSpeakerRc=8
    kSpeakerS=9 kSpeakerSl=10 kSpeakerSr=11 kSpeakerTm=12 kSpeakerTfl=13 kSpeakerTfc=14
    kSpeakerTfr=15 kSpeakerTrl=16 kSpeakerTrc=17 kSpeakerTrr=18 kSpeakerLfe2=19
    kSpeakerUndefined=2147483647
    # speaker arrangements
    kSpeakerArrStereoSurround=2 kSpeakerArrStereoCenter=3 kSpeakerArrStereoSide=4
    kSpeakerArrStereoCLfe=5 kSpeakerArr30Cine=6 kSpeakerArr30Music=7 kSpeakerArr31Cine=8
    kSpeakerArr31Music=9 kSpeakerArr40Cine=10 kSpeakerArr40Music=11 kSpeakerArr41Cine=12
    kSpeakerArr41Music=13 kSpeakerArr50=14 kSpeakerArr51=15 kSpeakerArr60Cine=16
    kSpeakerArr60Music=17 kSpeakerArr61Cine=18 kSpeakerArr61Music=19 kSpeakerArr70Cine=20
    kSpeakerArr70Music=21 kSpeakerArr71Cine=22 kSpeakerArr71Music=23 kSpeakerArr80Cine=24
    kSpeakerArr80Music=25 kSpeakerArr81Cine=26 kSpeakerArr81Music=27
    # time info: SMPTE frame rates and automation flags
    kVstSmpte24fps=0 kVstSmpte25fps=1 kVstSmpte2997fps=2 kVstSmpte30fps=3
    kVstSmpte2997dfps=4 kVstSmpte30dfps=5 kVstSmpteFilm16mm=6 kVstSmpteFilm35mm=7
    kVstSmpte239fps=10 kVstSmpte249fps=11 kVstSmpte599fps=12 kVstSmpte60fps=13
    kVstAutomationWriting=64 kVstAutomationReading=128
    # answers to host queries
    kVstAutomationUnsupported=0 kVstLangEnglish=1 kVstProcessLevelUser=1)

# FST's macro for an unnumbered name of each kind, and the prefix it puts before the name.
set(SORVELA_FST_KINDS HOST_OPCODE=audioMaster EFFECT_OPCODE=eff EFFECT_CATEGORY=kPlugCateg
                      SPEAKER=kSpeaker FLAG=kVst CONSTANT=kVst)

# Written through a copy so that an unchanged header keeps its time stamp.
function(sorvela_write_if_changed path content)
    file(WRITE "${path}.in" "${content}")
    configure_file("${path}.in" "${path}" COPYONLY)
endfunction()

function(sorvela_generate_vst2_interface fst_header wrapper_sources output_dir)
    file(READ "${fst_header}" header)

    # Macro definitions mention the same forms with a parameter; only enumerators count.
    string(REGEX REPLACE "\n[ \t]*#[^\n]*" "\n" enumerators "\n${header}")
    string(REGEX MATCHALL "FST_[A-Z_]+_UNKNOWN\\([A-Za-z0-9_]+\\)" placeholders "${enumerators}")

    set(unnumbered)
    foreach(placeholder IN LISTS placeholders)
        string(REGEX REPLACE "^FST_([A-Z_]+)_UNKNOWN\\(([A-Za-z0-9_]+)\\)$" "\\1" kind "${placeholder}")
        string(REGEX REPLACE "^FST_([A-Z_]+)_UNKNOWN\\(([A-Za-z0-9_]+)\\)$" "\\2" short "${placeholder}")
        set(prefix)
        foreach(pair IN LISTS SORVELA_FST_KINDS)
            if(pair MATCHES "^${kind}=(.*)$")
                set(prefix "${CMAKE_MATCH_1}")
            endif()
        endforeach()
        if("${prefix}" STREQUAL "")
            continue()  # FST_UNKNOWN(x) and the like mark types and fields, not numbers
        endif()

        set(name "${prefix}${short}")
        set(value)
        foreach(pair IN LISTS SORVELA_VST2_NUMBERS)
            if(pair MATCHES "^${name}=(.*)$")
                set(value "${CMAKE_MATCH_1}")
            endif()
        endforeach()

        if("${value}" STREQUAL "")
            list(APPEND unnumbered "${name}")
        else()
            string(REPLACE "${placeholder}" "${name} = ${value}" header "${header}")
        endif()
    endforeach()

    # JUCE's wrapper names every interface symbol through its namespace Vst2.
    set(used)
    foreach(source IN LISTS wrapper_sources)
        file(READ "${source}" text)
        string(REGEX MATCHALL "Vst2::[A-Za-z0-9_]+" names "${text}")
        list(APPEND used ${names})
    endforeach()
    list(TRANSFORM used REPLACE "^Vst2::" "")
    list(REMOVE_DUPLICATES used)

    set(missing)
    foreach(name IN LISTS unnumbered)
        if(name IN_LIST used)
            list(APPEND missing "${name}")
        endif()
    endforeach()
    if(missing)
        list(JOIN missing ", " missing_text)
        message(FATAL_ERROR
            "JUCE's VST2 wrapper uses names that ${fst_header} leaves unnumbered: ${missing_text}. "
            "Hosts would never see them. Give each its VST 2.4 number in SORVELA_VST2_NUMBERS "
            "(cmake/Vst2Interface.cmake).")
    endif()
    if(unnumbered)
        list(JOIN unnumbered ", " unnumbered_text)
        message(STATUS "VST2 names left unnumbered (JUCE's wrapper does not use them): ${unnumbered_text}")
    endif()

    # Whether FST or this file numbered a name, the compiler checks the number.
    set(checks)
    foreach(pair IN LISTS SORVELA_VST2_NUMBERS)
        string(REGEX REPLACE "^([A-Za-z0-9_]+)=(.*)$" "\\1" name "${pair}")
        string(REGEX REPLACE "^([A-Za-z0-9_]+)=(.*)$" "\\2" value "${pair}")
        string(APPEND checks "static_assert (${name} == ${value}, \"${name} is ${value} in VST 2.4\");\n")
    endforeach()

    set(folder "${output_dir}/pluginterfaces/vst2.x")
    sorvela_write_if_changed("${folder}/fst.h" "${header}")
    sorvela_write_if_changed("${folder}/aeffect.h"
        "#pragma once\n#define FST2VST 1\n#define SORVELA_VST2_NUMBERED 1\n#include \"fst.h\"\n\n${checks}")
    sorvela_write_if_changed("${folder}/aeffectx.h" "#pragma once\n#include \"aeffect.h\"\n")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    sorvela_generate_vst2_interface("${FST_HEADER}" "${WRAPPER_SOURCES}" "${OUTPUT_DIR}")
endif()
