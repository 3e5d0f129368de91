# SPDX-License-Identifier: GPL-3.0-or-later
# The online list as the server sends it, from the raw reply to the listed entries.
sorell_fuzz_target(online_list SOURCES ${PROJECT_SOURCE_DIR}/fuzz/online_list.cpp
  LIBRARIES sorell_http_reply sorell_preset_reader RUNS 100000)
