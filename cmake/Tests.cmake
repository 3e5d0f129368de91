# SPDX-License-Identifier: GPL-3.0-or-later
enable_testing()
find_package(GTest REQUIRED)
include(GoogleTest)

set(SORELL_TEST_ARTIFACTS ${CMAKE_BINARY_DIR}/test-artifacts)

# Helpers shared by every test layer: message-loop pumping, recording dialogs, fixtures.
file(GLOB SORELL_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
list(REMOVE_ITEM SORELL_TEST_SUPPORT_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
add_library(sorell_test_support STATIC ${SORELL_TEST_SUPPORT_SOURCES})
target_include_directories(sorell_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/sim)
target_link_libraries(sorell_test_support PUBLIC sorell_core sorell_unix_socket GTest::gtest GTest::gmock PRIVATE X11 sorell_warnings)
target_compile_definitions(sorell_test_support PUBLIC
  SORELL_TEST_PROGRAM_DIR="${SORELL_PROGRAM_DIR}"
  SORELL_TEST_ARTIFACTS_DIR="${SORELL_TEST_ARTIFACTS}"
  SORELL_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
sorell_precompile_framework(sorell_test_support <gtest/gtest.h>)
set_source_files_properties(${PROJECT_SOURCE_DIR}/tests/gui/WindowEventWakeTest.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)

# One executable per layer; every test in it carries the layer's label.
# The GUI layer's main starts a private X server before the framework connects to one.
function(sorell_test_layer layer)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${layer}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target sorell-${layer}-tests)
  add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
  if(layer STREQUAL "gui")
    target_compile_definitions(${target} PRIVATE SORELL_TEST_OWN_DISPLAY=1)
  endif()
  target_link_libraries(${target} PRIVATE sorell_test_support sorell_warnings)
  # Its own: the library's header is compiled position-independent for a library, which an
  # executable's sources cannot use.
  sorell_precompile_framework(${target} <gtest/gtest.h>)
  # Every test runs in a process of its own: a position-dependent executable starts in a
  # third of the time (the sanitized binary's relocations no longer have to be applied).
  target_link_options(${target} PRIVATE -no-pie)
  add_dependencies(${target} sorell-panel sorell_skin)
  if(TARGET sorell_program_folder)
    add_dependencies(${target} sorell_program_folder)
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${layer} ${ARGN})
endfunction()

sorell_test_layer(unit)
sorell_test_layer(integration)
# Fault soaks: the whole main content against a simulator that fails on purpose, each
# scenario for SORELL_SOAK_SECONDS (18 by default).
sorell_test_layer(soak)
# Each GUI test has its own X server and runtime folder (and so its own single-instance
# lock): they run side by side.
sorell_test_layer(gui)
