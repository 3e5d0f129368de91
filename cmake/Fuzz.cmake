# SPDX-License-Identifier: GPL-3.0-or-later
# libFuzzer targets, built in their own clang tree (see scripts/test.sh). Each fuzz/*.cmake
# file declares its targets with sorell_fuzz_target; each runs briefly as a `fuzz` test.
enable_testing()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "SORELL_FUZZ needs clang (CC=clang CXX=clang++)")
endif()

add_custom_target(sorell_fuzz_all)

# Everything in this tree, the shared libraries the targets link included, is instrumented.
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -g)
add_link_options(-fsanitize=address,undefined)

# sorell_fuzz_target(name SOURCES file... [LIBRARIES library...] [RUNS n])
function(sorell_fuzz_target name)
  cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBRARIES" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 20000)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/sim)
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBRARIES} sorell_warnings)
  add_dependencies(sorell_fuzz_all ${name})
  add_test(NAME ${name} COMMAND ${name} -runs=${F_RUNS} -max_total_time=60 -rss_limit_mb=1024)
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# Each fuzz/*.cmake file declares its targets; called once the shared libraries exist.
macro(sorell_fuzz_targets)
  file(GLOB SORELL_FUZZ_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cmake)
  foreach(file ${SORELL_FUZZ_FILES})
    include(${file})
  endforeach()
endmacro()
