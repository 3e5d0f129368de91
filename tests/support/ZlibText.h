// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <zlib.h>

// Compresses a text for tests of the content decoding: window 16 + MAX_WBITS gives gzip,
// MAX_WBITS a zlib stream, -MAX_WBITS bare deflate.
std::string zlibCompressed (const std::string& text, int windowBits = 16 + MAX_WBITS);
