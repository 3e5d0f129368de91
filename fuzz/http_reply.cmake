# SPDX-License-Identifier: GPL-3.0-or-later
sorell_fuzz_target(http_reply SOURCES ${PROJECT_SOURCE_DIR}/fuzz/http_reply.cpp LIBRARIES sorell_http_reply)
