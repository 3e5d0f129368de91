// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>

// Keeps SIGPIPE away from the calling thread while it lives. TLS writes go straight to the
// socket, and a server that has already closed its end would otherwise kill the panel;
// a SIGPIPE raised meanwhile is consumed before the old signal mask comes back.
class HttpSigpipeBlock
{
public:
    HttpSigpipeBlock();
    ~HttpSigpipeBlock();

    HttpSigpipeBlock (const HttpSigpipeBlock&) = delete;
    HttpSigpipeBlock& operator= (const HttpSigpipeBlock&) = delete;

private:
    sigset_t previousMask;
    bool wasPending = false;
};
