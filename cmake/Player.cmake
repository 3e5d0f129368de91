# SPDX-License-Identifier: GPL-3.0-or-later
# The preview player library and the sample effects of the replacement window, both built
# into the program folder beside the panel.
find_package(PkgConfig REQUIRED)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123 libout123)
pkg_check_modules(ALSA REQUIRED IMPORTED_TARGET alsa)
find_library(SORELL_LAME_LIBRARY mp3lame REQUIRED)
find_path(SORELL_LAME_INCLUDE lame/lame.h REQUIRED)
find_package(Threads REQUIRED)

set(SORELL_LIBMP3_DIR ${PROJECT_SOURCE_DIR}/ext/libmp3)

# libmp3.so: plain C++ on mpg123 and out123, loaded by the panel at run time.
add_library(sorell_libmp3 SHARED ${SORELL_LIBMP3_DIR}/Mp3Player.cpp ${SORELL_LIBMP3_DIR}/Libmp3Entries.cpp)
target_include_directories(sorell_libmp3 PRIVATE ${SORELL_LIBMP3_DIR} ${SORELL_LIBMP3_DIR}/include)
target_compile_options(sorell_libmp3 PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
target_link_options(sorell_libmp3 PRIVATE -Wl,--no-undefined)
target_link_libraries(sorell_libmp3 PRIVATE PkgConfig::MPG123 PkgConfig::ALSA Threads::Threads sorell_warnings)
set_target_properties(sorell_libmp3 PROPERTIES OUTPUT_NAME mp3 LIBRARY_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})

# The panel's binding reads the entry points' types from the library's header.
target_include_directories(sorell_core PUBLIC ${SORELL_LIBMP3_DIR}/include)

# Sample effects of our own for repsound/ and repsoundverinp/: synthesized, encoded with LAME.
add_executable(sorell-effectgen ${PROJECT_SOURCE_DIR}/assets/EffectGenerator.cpp)
target_include_directories(sorell-effectgen PRIVATE ${SORELL_LAME_INCLUDE})
target_link_libraries(sorell-effectgen PRIVATE ${SORELL_LAME_LIBRARY} sorell_warnings)

sorell_generate(sorell_effects "Synthesizing the sample effects" sorell-effectgen ${SORELL_PROGRAM_DIR})

add_dependencies(sorell-panel sorell_libmp3 sorell_effects)
add_dependencies(sorell_program_folder sorell_libmp3 sorell_effects)
