# SPDX-License-Identifier: GPL-3.0-or-later
option(SORELL_WERROR "Treat warnings as errors" OFF)
option(SORELL_SANITIZE_THREAD "Build with the thread sanitizer" OFF)
option(SORELL_SANITIZE_ADDRESS "Build with address and undefined-behaviour sanitizers" OFF)
option(SORELL_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
option(SORELL_BENCH "Make the benchmark targets (built only with sorell_bench_all)" ON)
option(SORELL_LIGHT_DEBUG_INFO "Line tables only (-g1): smaller objects and faster links, enough for backtraces" OFF)
option(SORELL_FAST_LINKER "Link with lld when it is installed" ON)

find_program(SORELL_CCACHE ccache)
if(SORELL_CCACHE)
  # The cache reuses objects compiled with a precompiled header only when it is told that
  # the header's predefined macros and time macros do not make them differ.
  set(SORELL_CCACHE_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros ${SORELL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${SORELL_CCACHE_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${SORELL_CCACHE_LAUNCHER})
endif()

# Instrumented code is compiled at -O1, as the sanitizers advise: the checks are the same,
# and at -O2 it took twice as long to compile (one large test source 33 s against 17 s).
if(SORELL_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=thread)
endif()
# The framework (a target marked SORELL_UNINSTRUMENTED) is compiled without these two, which
# they allow, and at a plain tree's -O2: instrumented, its largest source alone compiled for
# four minutes. Its objects are then a plain tree's, which the compiler cache shares with the
# package's tree.
if(SORELL_SANITIZE_ADDRESS)
  add_compile_options(
    "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:SORELL_UNINSTRUMENTED>>>:-fsanitize=address,undefined;-fno-omit-frame-pointer;-O1>")
  add_link_options(-fsanitize=address,undefined)
endif()

if(SORELL_LIGHT_DEBUG_INFO)
  foreach(config RELWITHDEBINFO DEBUG)
    foreach(lang C CXX)
      string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_${config} "${CMAKE_${lang}_FLAGS_${config}}")
    endforeach()
  endforeach()
endif()

# lld links the test programs (each carries the whole framework) several times faster
# than the default linker.
if(SORELL_FAST_LINKER)
  find_program(SORELL_LLD ld.lld)
  if(SORELL_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# The framework's headers made two thirds of the compile time of each of the panel's and the
# tests' sources: a target given them here parses them once.
function(sorell_precompile_framework target)
  target_precompile_headers(${target} PRIVATE <juce_gui_basics/juce_gui_basics.h> ${ARGN})
endfunction()
