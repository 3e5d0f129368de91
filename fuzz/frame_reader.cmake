# SPDX-License-Identifier: GPL-3.0-or-later
sorell_fuzz_target(frame_reader
  SOURCES
    ${PROJECT_SOURCE_DIR}/fuzz/frame_reader.cpp
    ${PROJECT_SOURCE_DIR}/sim/DriverState.cpp
  LIBRARIES sorell_frames)
