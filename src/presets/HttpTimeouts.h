// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bounds of one effect-server fetch, so a server that stalls can never hold the
// download thread (and a panel waiting for it) for long.
struct HttpTimeouts
{
    int connectMs = 5000; // the TCP connection
    int readMs = 10000;   // the TLS handshake, the request write and each read
    int totalMs = 60000;  // the whole exchange after connecting, against a trickling server
};
