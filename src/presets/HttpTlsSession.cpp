// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpTlsSession.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace
{
// A whole TLS record's data at a time: smaller reads only make more calls for the same bytes.
constexpr size_t readSize = 16384;

bool isIpv4Literal (const std::string& host)
{
    in_addr address{};
    return inet_pton (AF_INET, host.c_str(), &address) == 1;
}
} // namespace

void HttpTlsSession::initialiseLibrary()
{
    static std::once_flag once;
    std::call_once (once,
                    []
                    {
                        OPENSSL_init_crypto (OPENSSL_INIT_LOAD_CONFIG, nullptr);
                        OPENSSL_init_ssl (0, nullptr);
                        OPENSSL_init_crypto (OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
                    });
}

HttpTlsSession::HttpTlsSession (int handle, std::string hostName, const HttpTimeouts& limits)
    : socketHandle (handle), host (std::move (hostName)), timeouts (limits),
      deadline (std::chrono::steady_clock::now() + std::chrono::milliseconds (limits.totalMs))
{
}

HttpTlsSession::~HttpTlsSession()
{
    // A session that failed must not be shut down (OpenSSL forbids it after a fatal
    // error); one that succeeded says goodbye with close_notify, as it always did.
    if (connected && !broken && armTimeout())
    {
        ERR_clear_error();
        SSL_shutdown (session.get());
    }
    ERR_clear_error();
}

bool HttpTlsSession::handshake()
{
    context.reset (SSL_CTX_new (TLS_client_method()));
    if (!context)
        return fail();
    SSL_CTX_set_verify (context.get(), SSL_VERIFY_PEER, nullptr);
    if (!loadTrust())
        return fail();

    session.reset (SSL_new (context.get()));
    if (!session || SSL_set_fd (session.get(), socketHandle) != 1 || !expectServerName() || !armTimeout())
        return fail();

    ERR_clear_error();
    if (SSL_connect (session.get()) != 1 || SSL_get_verify_result (session.get()) != X509_V_OK)
        return fail();
    connected = true;
    return true;
}

bool HttpTlsSession::write (const std::string& bytes)
{
    if (!connected || broken || !armTimeout())
        return fail();
    size_t written = 0;
    ERR_clear_error();
    if (SSL_write_ex (session.get(), bytes.data(), bytes.size(), &written) != 1 || written != bytes.size())
        return fail();
    return true;
}

bool HttpTlsSession::readToEnd (const std::function<bool (std::string_view)>& take)
{
    if (!connected || broken)
        return false;

    std::array<char, readSize> buffer;
    for (;;)
    {
        if (!armTimeout())
            return fail();
        size_t received = 0;
        ERR_clear_error();
        errno = 0;
        if (SSL_read_ex (session.get(), buffer.data(), buffer.size(), &received) == 1)
        {
            if (!take (std::string_view (buffer.data(), received)))
                return fail();
            continue;
        }
        const int error = SSL_get_error (session.get(), 0);
        if (error == SSL_ERROR_ZERO_RETURN)
        {
            closeNotify = true;
            return true;
        }
        // A plain TCP close without close_notify, as many servers and proxies end a
        // reply: what came is kept, and the reply's own framing decides whether it is whole.
        const bool plainClose =
            (error == SSL_ERROR_SSL && ERR_GET_REASON (ERR_peek_error()) == SSL_R_UNEXPECTED_EOF_WHILE_READING) ||
            (error == SSL_ERROR_SYSCALL && errno == 0 && ERR_peek_error() == 0);
        fail();
        return plainClose;
    }
}

bool HttpTlsSession::armTimeout()
{
    using namespace std::chrono;
    const auto remaining = duration_cast<milliseconds> (deadline - steady_clock::now()).count();
    if (remaining <= 0)
        return false;
    const auto ms = std::min<long long> (timeouts.readMs, remaining);
    if (ms == armedMs)
        return true;
    armedMs = ms;
    timeval limit{};
    limit.tv_sec = static_cast<time_t> (ms / 1000);
    limit.tv_usec = static_cast<suseconds_t> ((ms % 1000) * 1000);
    return setsockopt (socketHandle, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit)) == 0 &&
           setsockopt (socketHandle, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof (limit)) == 0;
}

bool HttpTlsSession::loadTrust()
{
    const char* caFile = std::getenv (caFileVariable);
    if (caFile != nullptr && *caFile != '\0')
        return SSL_CTX_load_verify_locations (context.get(), caFile, nullptr) == 1;
    return SSL_CTX_set_default_verify_paths (context.get()) == 1;
}

bool HttpTlsSession::expectServerName()
{
    // An address is checked against the certificate's IP entries and, as TLS requires,
    // not sent as SNI.
    if (isIpv4Literal (host))
        return X509_VERIFY_PARAM_set1_ip_asc (SSL_get0_param (session.get()), host.c_str()) == 1;
    return SSL_set_tlsext_host_name (session.get(), host.c_str()) == 1 &&
           SSL_set1_host (session.get(), host.c_str()) == 1;
}

bool HttpTlsSession::fail()
{
    broken = true;
    return false;
}
