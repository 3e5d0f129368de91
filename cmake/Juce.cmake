# SPDX-License-Identifier: GPL-3.0-or-later
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

include(${CMAKE_CURRENT_LIST_DIR}/JuceSettings.cmake)

# JUCE's module targets carry their sources to every consumer; linking them privately into
# one static library compiles JUCE once. Consumers get the include paths and definitions
# through the generator expressions below.
add_library(sorell_juce STATIC)
target_link_libraries(sorell_juce
  PRIVATE
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
    juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics
    juce::juce_audio_processors
  PUBLIC
    sorell_juce_settings png16 jpeg z PkgConfig::FREETYPE dl pthread rt)
set_target_properties(sorell_juce PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES $<TARGET_PROPERTY:sorell_juce,INCLUDE_DIRECTORIES>
  INTERFACE_COMPILE_DEFINITIONS $<TARGET_PROPERTY:sorell_juce,COMPILE_DEFINITIONS>)
# Frame pointers in every tree, so that the sanitizers' backtraces pass through the framework
# although it is not instrumented, and its objects stay the same in every tree.
target_compile_options(sorell_juce PRIVATE -w -fno-omit-frame-pointer)
set_target_properties(sorell_juce PROPERTIES SORELL_UNINSTRUMENTED ON)
