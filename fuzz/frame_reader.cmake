# SPDX-License-Identifier: GPL-3.0-or-later
sorell_fuzz_target(frame_reader
  SOURCES
    ${PROJECT_SOURCE_DIR}/fuzz/frame_reader.cpp
    ${PROJECT_SOURCE_DIR}/src/device/DriverFrame.cpp
    ${PROJECT_SOURCE_DIR}/src/device/FrameReader.cpp
    ${PROJECT_SOURCE_DIR}/sim/DriverState.cpp)
