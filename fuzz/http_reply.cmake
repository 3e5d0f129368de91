# SPDX-License-Identifier: GPL-3.0-or-later
sorell_fuzz_target(http_reply SOURCES
  ${PROJECT_SOURCE_DIR}/fuzz/http_reply.cpp
  ${PROJECT_SOURCE_DIR}/src/presets/HttpReply.cpp
  ${PROJECT_SOURCE_DIR}/src/presets/ChunkedBody.cpp
  ${PROJECT_SOURCE_DIR}/src/presets/HttpContentCoding.cpp)
target_link_libraries(http_reply PRIVATE z)
