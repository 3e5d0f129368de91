# SPDX-License-Identifier: GPL-3.0-or-later
find_package(OpenSSL 3 REQUIRED)

# The panel's own code as one library, so the tests link exactly what ships.
file(GLOB_RECURSE SORELL_CORE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
list(FILTER SORELL_CORE_SOURCES EXCLUDE REGEX "/src/platform/windows/")
list(REMOVE_ITEM SORELL_CORE_SOURCES ${PROJECT_SOURCE_DIR}/src/app/Main.cpp ${SORELL_SHARED_SOURCES})
add_library(sorell_core STATIC ${SORELL_CORE_SOURCES})
target_include_directories(sorell_core PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(sorell_core
  PUBLIC sorell_juce ${SORELL_SHARED_LIBRARIES} sorell_unix_socket OpenSSL::SSL OpenSSL::Crypto
  PRIVATE sorell_warnings)
sorell_precompile_framework(sorell_core)
# It asks the framework for its X11 declarations before it includes the framework.
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/platform/WindowEventWake.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

add_executable(sorell-panel ${PROJECT_SOURCE_DIR}/src/app/Main.cpp)
target_link_libraries(sorell-panel PRIVATE sorell_core sorell_warnings)
set_target_properties(sorell-panel PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SORELL_PROGRAM_DIR})

file(WRITE ${CMAKE_BINARY_DIR}/current_version.txt.in "${PROJECT_VERSION}\n")
configure_file(${CMAKE_BINARY_DIR}/current_version.txt.in ${SORELL_PROGRAM_DIR}/current_version.txt COPYONLY)
