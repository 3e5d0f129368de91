# SPDX-License-Identifier: GPL-3.0-or-later
# Google Benchmark programs: one per bench/*.cpp; the empty window the panel is measured
# against; the tool that times a program's start-up to its mapped window. They report and
# never gate. None is part of the default build (the test command builds no benchmark):
# scripts/bench.sh builds sorell_bench_all in a tree of its own and runs them.
if(NOT SORELL_BENCH)
  return()
endif()
find_package(benchmark REQUIRED)

add_library(sorell_bench_support STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/support/PairedSamples.cpp
                                                      ${PROJECT_SOURCE_DIR}/bench/support/BenchmarkMain.cpp
                                                      ${PROJECT_SOURCE_DIR}/bench/support/RequestsSettled.cpp
                                                      ${PROJECT_SOURCE_DIR}/bench/support/MessageLoopWatch.cpp)
target_include_directories(sorell_bench_support PUBLIC ${PROJECT_SOURCE_DIR}/bench/support)
target_link_libraries(sorell_bench_support PUBLIC benchmark::benchmark PRIVATE sorell_core sorell_juce sorell_warnings)

file(GLOB SORELL_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
add_custom_target(sorell_bench_all)
foreach(source ${SORELL_BENCH_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(bench-${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(bench-${name} PRIVATE sorell_test_support sorell_bench_support sorell_warnings)
  add_dependencies(sorell_bench_all bench-${name})
endforeach()

add_executable(sorell-empty-window EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/idle/EmptyWindow.cpp)
target_link_libraries(sorell-empty-window PRIVATE sorell_core sorell_juce sorell_warnings)
add_dependencies(sorell_bench_all sorell-empty-window)

add_executable(sorell-map-timer EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/startup/MapTimer.cpp)
target_link_libraries(sorell-map-timer PRIVATE X11 sorell_warnings)
add_dependencies(sorell_bench_all sorell-map-timer)
