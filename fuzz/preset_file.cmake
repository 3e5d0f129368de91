# SPDX-License-Identifier: GPL-3.0-or-later
# The preset file reader, from the XML text to the categories, and the writer it must agree with.
sorell_fuzz_target(preset_file SOURCES ${PROJECT_SOURCE_DIR}/fuzz/preset_file.cpp LIBRARIES sorell_preset_reader
  RUNS 200000)
