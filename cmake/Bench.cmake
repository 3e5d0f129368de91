# SPDX-License-Identifier: GPL-3.0-or-later
# Google Benchmark programs: one per bench/*.cpp. They report and never gate; run them with
# scripts/bench.sh.
if(NOT SORELL_BENCH)
  return()
endif()
find_package(benchmark REQUIRED)

file(GLOB SORELL_BENCH_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*.cpp)
add_custom_target(sorell_bench_all)
foreach(source ${SORELL_BENCH_SOURCES})
  get_filename_component(name ${source} NAME_WE)
  add_executable(bench-${name} ${source})
  target_link_libraries(bench-${name} PRIVATE sorell_test_support benchmark::benchmark sorell_warnings)
  add_dependencies(sorell_bench_all bench-${name})
endforeach()
