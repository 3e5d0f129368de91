// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpExchange.h"

#include "presets/HttpSigpipeBlock.h"
#include "presets/HttpTlsSession.h"

#include <juce_core/juce_core.h>

#include <sys/socket.h>

std::string HttpExchange::requestText (const std::string& path, const std::string& host)
{
    return "GET " + path + " HTTP/1.1\r\n" + "Host: " + host + "\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Accept: *,*/*\r\n"
           "Accept-Language: zh-cn\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "User-Agent: Mozilla/5.0\r\n"
           "Connection: close\r\n"
           "\r\n";
}

std::optional<std::string> HttpExchange::run (const EffectServer& server, const std::string& path,
                                              const HttpTimeouts& timeouts, HttpCancel* cancel)
{
    HttpTlsSession::initialiseLibrary();

    juce::StreamingSocket socket;
    if (!socket.connect (server.host, server.port, timeouts.connectMs))
        return std::nullopt;

    // The stream socket pins its receive buffer at 64 KiB, which turns off the system's
    // buffer tuning and slows a large list down; ask for the most the system allows.
    const int receiveBuffer = 4 * 1024 * 1024;
    setsockopt (socket.getRawSocketHandle(), SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof (receiveBuffer));

    const HttpCancel::Connection cancellable (cancel, socket.getRawSocketHandle());
    if (cancellable.cancelled())
        return std::nullopt;

    const HttpSigpipeBlock noSigpipe;
    HttpTlsSession session (socket.getRawSocketHandle(), server.host, timeouts);
    if (!session.handshake() || !session.write (requestText (path, server.host)))
        return std::nullopt;
    return session.readToEnd();
}
