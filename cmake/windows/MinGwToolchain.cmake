# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, for std::thread
# and std::mutex as the panel uses them).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(SORELL_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SORELL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SORELL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${SORELL_MINGW_TRIPLE}-windres)
# The cross-built third-party libraries are installed below SORELL_WINDOWS_PREFIX.
set(CMAKE_FIND_ROOT_PATH /usr/${SORELL_MINGW_TRIPLE} ${SORELL_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Sources as large as JUCE's modules exceed the default object format's section count.
set(CMAKE_C_FLAGS_INIT "-Wa,-mbig-obj")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-mbig-obj")
