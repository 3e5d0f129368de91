# SPDX-License-Identifier: GPL-3.0-or-later
# sorell-presets: the command-line tool for people who build and share preset files. It uses
# only the framework-free preset code, so the linker takes nothing of JUCE into it.
add_executable(sorell-presets ${PROJECT_SOURCE_DIR}/tools/sorell-presets/main.cpp)
target_link_libraries(sorell-presets PRIVATE sorell_core sorell_warnings)
