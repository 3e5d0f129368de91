// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// A TCP connection to an effect server, made within one time-out that covers the host-name
// look-up and the connection attempts together. The socket is closed when this goes.
class HttpConnection
{
public:
    HttpConnection (const std::string& host, int port, int timeoutMs);
    ~HttpConnection();

    HttpConnection (const HttpConnection&) = delete;
    HttpConnection& operator= (const HttpConnection&) = delete;

    bool isConnected() const { return fd >= 0; }
    // The connected, blocking socket; -1 when not connected.
    int handle() const { return fd; }

private:
    int fd = -1;
};
