# SPDX-License-Identifier: GPL-3.0-or-later
# Google Benchmark programs: one per bench/*.cpp, and the empty window that the idle panel
# is measured against (scripts/idle-cpu.sh). They report and never gate. None is part of
# the default build (the test command builds no benchmark): build sorell_bench_all, as
# scripts/bench.sh does.
if(NOT SORELL_BENCH)
  return()
endif()
find_package(benchmark REQUIRED)

file(GLOB SORELL_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
add_custom_target(sorell_bench_all)
foreach(source ${SORELL_BENCH_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(bench-${name} EXCLUDE_FROM_ALL ${source})
  target_link_libraries(bench-${name} PRIVATE sorell_test_support benchmark::benchmark sorell_warnings)
  add_dependencies(sorell_bench_all bench-${name})
endforeach()

add_executable(sorell-empty-window EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/bench/idle/EmptyWindow.cpp)
target_link_libraries(sorell-empty-window PRIVATE sorell_juce sorell_warnings)
add_dependencies(sorell_bench_all sorell-empty-window)
