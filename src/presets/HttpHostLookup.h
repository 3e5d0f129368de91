// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <netdb.h>
#include <sys/socket.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Looks a host name up with a time-out. The system's look-up cannot be interrupted, so it
// runs on a thread of its own; when it takes longer than the caller may wait, the caller
// goes on without it and the thread finishes alone, dropping its answer.
class HttpHostLookup
{
public:
    // getaddrinfo's shape, so that tests can put a slow name service in its place.
    using Resolver =
        std::function<int (const char* host, const char* service, const addrinfo* hints, addrinfo** result)>;

    struct Address
    {
        sockaddr_storage address;
        socklen_t length;
        int family;
    };

    // The stream addresses of host:port in the system's order; nothing when the name is
    // unknown or the answer did not come within `timeoutMs`.
    static std::optional<std::vector<Address>> resolve (const std::string& host, int port, int timeoutMs,
                                                        Resolver resolver = systemResolver());

    static Resolver systemResolver();
};
