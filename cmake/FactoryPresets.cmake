# Writes the factory presets from their table, with the maker tools/ builds,
# into shared-data/, which scripts/install.sh copies to the shared data folder.

set(SORVELA_FACTORY_TABLE "${CMAKE_SOURCE_DIR}/presets/factory/FactoryPresets.txt")
set(SORVELA_FACTORY_PRESETS_DIR "${CMAKE_BINARY_DIR}/shared-data/Factory Presets")
set(SORVELA_FACTORY_STAMP "${CMAKE_BINARY_DIR}/factory-presets.stamp")

# The folder is made afresh so a preset taken out of the table does not linger.
add_custom_command(
    OUTPUT "${SORVELA_FACTORY_STAMP}"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${SORVELA_FACTORY_PRESETS_DIR}"
    COMMAND SorvelaFactoryPresetMaker "${SORVELA_FACTORY_TABLE}" "${SORVELA_FACTORY_PRESETS_DIR}"
    COMMAND ${CMAKE_COMMAND} -E touch "${SORVELA_FACTORY_STAMP}"
    DEPENDS SorvelaFactoryPresetMaker "${SORVELA_FACTORY_TABLE}"
    COMMENT "Writing the factory presets"
    VERBATIM)
add_custom_target(SorvelaFactoryPresets ALL DEPENDS "${SORVELA_FACTORY_STAMP}")
