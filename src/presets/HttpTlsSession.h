// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/HttpTimeouts.h"

#include <openssl/ssl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// A TLS client session over a connected socket. The server's certificate is verified
// against the system's trust store, or against the CA file named by SORELL_CA_FILE, and
// must name the host; the host is sent as SNI. The handshake, the write and every read
// wait at most the read time-out, and all of them together at most the total time-out;
// the reply's size is bounded by whoever takes it.
class HttpTlsSession
{
public:
    static constexpr const char* caFileVariable = "SORELL_CA_FILE";

    // OpenSSL is set up once per process, whichever thread gets here first.
    static void initialiseLibrary();

    HttpTlsSession (int socketHandle, std::string host, const HttpTimeouts& timeouts);
    ~HttpTlsSession();

    HttpTlsSession (const HttpTlsSession&) = delete;
    HttpTlsSession& operator= (const HttpTlsSession&) = delete;

    bool handshake();
    bool write (const std::string& bytes);

    // Hands every byte up to the end of the connection (the server's close_notify or a plain
    // close) to `take` as it arrives, in pieces of up to a TLS record. False on any other
    // error, a time-out or when `take` refuses a piece.
    bool readToEnd (const std::function<bool (std::string_view)>& take);

    // Whether the reply read ended with the server's close_notify.
    bool endedWithCloseNotify() const { return closeNotify; }

private:
    struct ContextDeleter
    {
        void operator() (SSL_CTX* context) const { SSL_CTX_free (context); }
    };
    struct SessionDeleter
    {
        void operator() (SSL* session) const { SSL_free (session); }
    };

    bool armTimeout();
    bool loadTrust();
    bool expectServerName();
    bool fail();

    const int socketHandle;
    const std::string host;
    const HttpTimeouts timeouts;
    const std::chrono::steady_clock::time_point deadline;
    std::unique_ptr<SSL_CTX, ContextDeleter> context;
    std::unique_ptr<SSL, SessionDeleter> session;
    long long armedMs = -1; // the time-out the socket holds now
    bool connected = false;
    bool broken = false;
    bool closeNotify = false;
};
