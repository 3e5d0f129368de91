// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

// The bounds of one effect-server fetch, so a server that stalls, trickles or floods can
// never hold the download thread (and a panel waiting for it) for long, nor take its memory.
struct HttpTimeouts
{
    int connectMs = 5000; // the host-name look-up and the TCP connection together
    int readMs = 10000;   // the TLS handshake, the request write and each read
    int totalMs = 60000;  // the whole exchange after connecting, against a trickling server
    // The raw reply as received; a full list is a few megabytes.
    std::size_t maxReplyBytes = 64u * 1024u * 1024u;
};
