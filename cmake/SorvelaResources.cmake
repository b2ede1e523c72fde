# Resources: the asset archive with the window's artwork and label font, installed
# beside the plug-in, and the fonts and preset-browser images compiled into it.
#
# tools/asset-maker draws every image and packs the archive as part of the default
# build. Its compiled-in images and the four fonts become the SorvelaBinaryData
# library (namespace BinaryData, header BinaryData.h).

set(SORVELA_FONTS_DIR "${CMAKE_SOURCE_DIR}/third_party/fonts")
set(SORVELA_FONT_FILES
    Overpass-Regular.ttf
    Overpass-SemiBold.ttf
    RobotoMono-Regular.ttf
    RobotoMono-Medium.ttf)
set(SORVELA_FONT_LICENCES Overpass-OFL.txt RobotoMono-OFL.txt)

foreach(file IN LISTS SORVELA_FONT_FILES SORVELA_FONT_LICENCES)
    if(NOT EXISTS "${SORVELA_FONTS_DIR}/${file}")
        message(FATAL_ERROR "Missing ${SORVELA_FONTS_DIR}/${file}: the fonts are fetched by "
                            "scripts/fetch-fonts.sh (scripts/install-deps.sh runs it).")
    endif()
endforeach()

# The images the preset browser compiles in; the tool writes exactly these.
set(SORVELA_COMPILED_IMAGES
    pm_btn_delete_normal.png pm_btn_delete_pressed.png
    pm_btn_cancel_normal.png pm_btn_cancel_pressed.png
    pm_btn_save_normal.png pm_btn_save_pressed.png pm_btn_save_disabled.png
    pm_btn_overwrite_normal.png pm_btn_overwrite_pressed.png
    pm_lbl_preset_name.png
    pm_btn_panel_saveas_normal.png pm_btn_panel_saveas_pressed.png
    pm_btn_panel_save_normal.png pm_btn_panel_save_pressed.png pm_btn_panel_save_disabled.png
    pm_btn_panel_import_normal.png pm_btn_panel_import_pressed.png
    pm_btn_panel_export_normal.png pm_btn_panel_export_pressed.png
    pm_lbl_category.png pm_lbl_preset.png
    pm_frame_top.png pm_frame_left.png pm_frame_right.png pm_frame_bottom.png
    pm_frame_top_left.png pm_frame_top_right.png pm_frame_bottom_left.png pm_frame_bottom_right.png
    pm_frame_centre.png
    pm_icon_trash_normal.png pm_icon_trash_pressed.png)

set(SORVELA_SHARED_DATA_DIR "${CMAKE_BINARY_DIR}/shared-data")
set(SORVELA_ASSET_ARCHIVE "${SORVELA_SHARED_DATA_DIR}/appdata/Assets.tqa")
set(SORVELA_COMPILED_IMAGES_DIR "${CMAKE_BINARY_DIR}/compiled-images")

set(compiled_image_paths)
foreach(image IN LISTS SORVELA_COMPILED_IMAGES)
    list(APPEND compiled_image_paths "${SORVELA_COMPILED_IMAGES_DIR}/${image}")
endforeach()
set(licence_paths)
foreach(licence IN LISTS SORVELA_FONT_LICENCES)
    list(APPEND licence_paths "${SORVELA_SHARED_DATA_DIR}/appdata/${licence}")
endforeach()

# Leak checking is for the tests; the tool runs once per build, also in sanitizer builds.
add_custom_command(
    OUTPUT "${SORVELA_ASSET_ARCHIVE}" ${compiled_image_paths} ${licence_paths}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
        $<TARGET_FILE:SorvelaAssetMaker>
            --fonts "${SORVELA_FONTS_DIR}"
            --archive "${SORVELA_ASSET_ARCHIVE}"
            --compiled "${SORVELA_COMPILED_IMAGES_DIR}"
            --contact-sheet "${CMAKE_BINARY_DIR}/test-output/artwork-contact-sheet.png"
    COMMAND ${CMAKE_COMMAND} -E copy
        "${SORVELA_FONTS_DIR}/Overpass-OFL.txt" "${SORVELA_FONTS_DIR}/RobotoMono-OFL.txt"
        "${SORVELA_SHARED_DATA_DIR}/appdata/"
    DEPENDS SorvelaAssetMaker
        "${SORVELA_FONTS_DIR}/Overpass-Regular.ttf"
        "${SORVELA_FONTS_DIR}/Overpass-SemiBold.ttf"
        "${SORVELA_FONTS_DIR}/Overpass-OFL.txt"
        "${SORVELA_FONTS_DIR}/RobotoMono-OFL.txt"
    COMMENT "Drawing the artwork and packing Assets.tqa"
    VERBATIM)
add_custom_target(SorvelaAssets ALL DEPENDS "${SORVELA_ASSET_ARCHIVE}" ${compiled_image_paths} ${licence_paths})

# juce_add_binary_data insists that its inputs exist when CMake configures and tracks only
# their list, not their contents, so generated images would be missing or stale. This is
# the same juceaide step with real file dependencies.
set(SORVELA_BINARY_DATA_DIR "${CMAKE_BINARY_DIR}/juce_binarydata_SorvelaBinaryData/JuceLibraryCode")
set(binary_data_inputs)
foreach(font IN LISTS SORVELA_FONT_FILES)
    list(APPEND binary_data_inputs "${SORVELA_FONTS_DIR}/${font}")
endforeach()
list(APPEND binary_data_inputs ${compiled_image_paths})

set(binary_data_outputs "${SORVELA_BINARY_DATA_DIR}/BinaryData.h")
list(LENGTH binary_data_inputs binary_data_count)
foreach(index RANGE 1 ${binary_data_count})
    list(APPEND binary_data_outputs "${SORVELA_BINARY_DATA_DIR}/BinaryData${index}.cpp")
endforeach()

file(MAKE_DIRECTORY "${SORVELA_BINARY_DATA_DIR}")
string(REPLACE ";" "\n" binary_data_list "${binary_data_inputs}")
file(WRITE "${SORVELA_BINARY_DATA_DIR}/input_file_list.in" "${binary_data_list}\n")
configure_file("${SORVELA_BINARY_DATA_DIR}/input_file_list.in" "${SORVELA_BINARY_DATA_DIR}/input_file_list" COPYONLY)

add_custom_command(
    OUTPUT ${binary_data_outputs}
    COMMAND juce::juceaide binarydata BinaryData BinaryData.h
        "${SORVELA_BINARY_DATA_DIR}" "${SORVELA_BINARY_DATA_DIR}/input_file_list"
    DEPENDS "${SORVELA_BINARY_DATA_DIR}/input_file_list" ${binary_data_inputs} SorvelaAssets
    COMMENT "Embedding the fonts and the preset browser's images"
    VERBATIM)

add_library(SorvelaBinaryData STATIC ${binary_data_outputs})
target_include_directories(SorvelaBinaryData INTERFACE "${SORVELA_BINARY_DATA_DIR}")
target_compile_definitions(SorvelaBinaryData INTERFACE JUCE_TARGET_HAS_BINARY_DATA=1)
target_compile_features(SorvelaBinaryData PRIVATE cxx_std_17)
add_dependencies(SorvelaBinaryData SorvelaAssets)
