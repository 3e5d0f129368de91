// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpExchange.h"

#include "presets/HttpConnection.h"
#include "presets/HttpReply.h"
#include "presets/HttpReplyCollector.h"
#include "presets/HttpSigpipeBlock.h"
#include "presets/HttpTlsSession.h"

// Runs one request over a fresh connection and returns nothing at the first step that fails. The
// bytes read from the TLS session go straight into the collector, which makes the reply once
// reading has ended. The local objects depend on each other and are destroyed in reverse order, so
// their order of declaration matters.
std::optional<HttpReply> HttpExchange::run (const EffectServer& server, const std::string& path,
                                            const HttpTimeouts& timeouts, HttpCancel* cancel)
{
    HttpTlsSession::initialiseLibrary();

    const HttpConnection connection (server.host, server.port, timeouts.connectMs);
    if (!connection.isConnected())
        return std::nullopt;

    // Declared after the connection, so it goes first and cancel() can no longer reach the socket
    // number once that is closed.
    const HttpCancel::Connection cancellable (cancel, connection.handle());
    if (cancellable.cancelled())
        return std::nullopt;

    const HttpSigpipeBlock noSigpipe;
    HttpTlsSession session (connection.handle(), server.host, timeouts);
    if (!session.handshake() || !session.write (requestText (path, server.host)))
        return std::nullopt;
    HttpReplyCollector collector (timeouts.maxReplyBytes);
    if (!session.readToEnd ([&collector] (std::string_view bytes) { return collector.take (bytes); }))
        return std::nullopt;
    auto reply = collector.finish();
    // Without close_notify only the reply's own framing tells a whole reply from a cut one.
    if (!session.endedWithCloseNotify() && !reply.isFramedWhole())
        return std::nullopt;
    return reply;
}
