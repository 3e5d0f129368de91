# SPDX-License-Identifier: GPL-3.0-or-later
# The unit tests that hold on Windows too (preset files, frames, the routing model, the HTTP
# reply, the GBK code page) and the Windows side's own, in one program run under Wine.
# GoogleTest is cross-built from the sources Debian ships with libgtest-dev.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

set(unit ${PROJECT_SOURCE_DIR}/tests/unit)
add_executable(sorell-windows-unit-tests
  ${unit}/AnsiTextTest.cpp
  ${unit}/ChunkedBodyTest.cpp
  ${unit}/EffectRecordTest.cpp
  ${unit}/FrameReaderTest.cpp
  ${unit}/HttpReplyCollectorTest.cpp
  ${unit}/HttpReplyTest.cpp
  ${unit}/PresetCategoryTest.cpp
  ${unit}/PresetXmlTest.cpp
  ${unit}/RouteGraphTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ZlibText.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/InstallRecordTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/ProgramResourcesTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/WindowsPlatformTest.cpp
  ${PROJECT_SOURCE_DIR}/tests/windows/WindowsTestMain.cpp)
target_include_directories(sorell-windows-unit-tests PRIVATE ${PROJECT_SOURCE_DIR}/tests ${unit})
target_link_libraries(sorell-windows-unit-tests PRIVATE sorell_core gtest gmock sorell_warnings)
target_link_options(sorell-windows-unit-tests PRIVATE ${SORELL_STATIC_RUNTIME})
set_target_properties(sorell-windows-unit-tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# Scratch files of the preset tests (a Linux path, which Wine shows on the program's drive).
target_compile_definitions(sorell-windows-unit-tests PRIVATE SORELL_TEST_ARTIFACTS_DIR="${CMAKE_BINARY_DIR}/test-artifacts")
# The resource tests read the panel as it was built.
target_compile_definitions(sorell-windows-unit-tests PRIVATE SORELL_TEST_PANEL_EXE="${SORELL_PROGRAM_DIR}/sorell-panel.exe"
                                                             SORELL_TEST_VERSION="${PROJECT_VERSION}")
add_dependencies(sorell-windows-unit-tests sorell-panel)
