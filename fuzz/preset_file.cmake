# SPDX-License-Identifier: GPL-3.0-or-later
# The preset file reader, from the XML text to the categories, and the writer it must agree with.
sorell_fuzz_target(preset_file
  SOURCES
    ${PROJECT_SOURCE_DIR}/fuzz/preset_file.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/EffectParameters.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/EffectRecord.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/PresetXmlDocument.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/CategoryRead.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/CategoryReader.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/PresetFileText.cpp
    ${PROJECT_SOURCE_DIR}/src/presets/PresetFileReader.cpp
  RUNS 100000)
