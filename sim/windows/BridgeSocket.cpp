// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/BridgeSocket.h"

#include "SimWire.h"
#include "platform/RuntimeFolderPath.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

namespace
{
// Opens loopback connections to the simulator and carries frames over them. connect starts
// Winsock, reads the port and secret from the bridge file, connects within a time limit and then
// sends a hello that must be answered with word 1 before the handle is given out. After that,
// writeFrame and readFrame work on a blocking socket whose time-outs the caller sets. The bridge
// file is read anew for each connection, so a changed port or secret is picked up.
struct BridgeAddress
{
    uint16_t port = 0;
    std::vector<uint8_t> secret;
};

bool startWinsock()
{
    // Threads may arrive here together; call_once makes the others wait for the result. A failed
    // start is remembered and not tried again.
    static std::once_flag once;
    static bool started = false;
    std::call_once (once,
                    []
                    {
                        WSADATA data;
                        started = ::WSAStartup (MAKEWORD (2, 2), &data) == 0;
                    });
    return started;
}

std::optional<std::vector<uint8_t>> fromHex (const std::string& text)
{
    if (text.size() != 2 * SimWire::bridgeSecretSize)
        return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const auto pair = text.substr (i, 2);
        // Checked before the conversion because stoul also accepts signs, spaces and a 0x prefix.
        // The pair 1f gives 31, while 1F is refused, as only lower case is taken.
        if (pair.find_first_not_of ("0123456789abcdef") != std::string::npos)
            return std::nullopt;
        bytes.push_back (static_cast<uint8_t> (std::stoul (pair, nullptr, 16)));
    }
    return bytes;
}

std::optional<BridgeAddress> readBridgeFile()
{
    const auto folder = RuntimeFolderPath::get();
    if (folder.empty())
        return std::nullopt;
    const auto path = std::filesystem::u8path (folder) / SimWire::bridgeFileName;
    std::ifstream file (path);
    std::string portText, secretText;
    // At most five digits, so stoul can neither throw nor overflow. The range still needs its own
    // test below: 70000 passes here and fails there.
    if (!(file >> portText >> secretText) || portText.size() > 5 ||
        portText.find_first_not_of ("0123456789") != std::string::npos)
        return std::nullopt;
    const auto port = std::stoul (portText);
    const auto secret = fromHex (secretText);
    if (port == 0 || port > 65535 || !secret)
        return std::nullopt;
    return BridgeAddress{static_cast<uint16_t> (port), *secret};
}

SOCKET socketOf (BridgeSocket::Handle handle)
{
    // The reverse of the cast in connect. INVALID_SOCKET has all bits set and so corresponds to
    // none, which is -1.
    return static_cast<SOCKET> (handle);
}

// A TCP connection to the loopback port, given up after timeoutMs.
SOCKET connectLoopback (uint16_t port, int timeoutMs)
{
    const SOCKET s = ::socket (AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return INVALID_SOCKET;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons (port);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // A blocking connect could not be bounded by timeoutMs, so the socket is non-blocking until
    // the connection stands.
    u_long nonBlocking = 1;
    ::ioctlsocket (s, FIONBIO, &nonBlocking);
    const bool started = ::connect (s, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0 ||
                         ::WSAGetLastError() == WSAEWOULDBLOCK;
    fd_set writable, failed;
    FD_ZERO (&writable);
    FD_ZERO (&failed);
    FD_SET (s, &writable);
    FD_SET (s, &failed);
    // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // Winsock reports a failed connect in the exception set, not as writable, so both sets are
    // watched. A select result of 0 means the time ran out.
    if (!started || ::select (0, nullptr, &writable, &failed, &limit) != 1 || FD_ISSET (s, &failed))
    {
        ::closesocket (s);
        return INVALID_SOCKET;
    }
    // Back to blocking, since the receive and send time-outs, and readFrame's wait for more bytes,
    // depend on it.
    nonBlocking = 0;
    ::ioctlsocket (s, FIONBIO, &nonBlocking);
    // Sends small frames at once instead of holding them back to be joined with later data.
    const BOOL noDelay = TRUE;
    ::setsockopt (s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*> (&noDelay), sizeof (noDelay));
    return s;
}
} // namespace

BridgeSocket::Handle BridgeSocket::connect (uint8_t target, const std::string& driverPath, int timeoutMs)
{
    if (!startWinsock())
        return none;
    const auto bridge = readBridgeFile();
    if (!bridge)
        return none;
    const SOCKET s = connectLoopback (bridge->port, timeoutMs);
    if (s == INVALID_SOCKET)
        return none;
    const auto handle = static_cast<Handle> (s);
    // Bounds the handshake too, so a bridge that accepts but does not answer cannot block the
    // caller forever.
    setTimeouts (handle, timeoutMs);

    // The hello is the secret, one target byte and the driver path, which may be empty and runs to
    // the end of the frame.
    auto hello = bridge->secret;
    hello.push_back (target);
    hello.insert (hello.end(), driverPath.begin(), driverPath.end());
    FrameReader reader (SimWire::bridgeMaxPayload);
    FrameReader::Frame answer;
    // Bytes after the answer would be lost with this local reader, so a connection that already
    // has some pending is refused.
    if (!writeFrame (handle, SimWire::bridgeWord, hello.data(), hello.size()) || !readFrame (handle, reader, answer) ||
        answer.word != 1 || reader.pending() != 0)
    {
        close (handle);
        return none;
    }
    // The bound was for connecting; the caller chooses its own for what follows.
    setTimeouts (handle, 0);
    return handle;
}

void BridgeSocket::setTimeouts (Handle socket, int milliseconds)
{
    // 0 waits without a limit.
    const DWORD limit = static_cast<DWORD> (milliseconds);
    ::setsockopt (socketOf (socket), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*> (&limit), sizeof (limit));
    ::setsockopt (socketOf (socket), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*> (&limit), sizeof (limit));
}

bool BridgeSocket::writeAll (Handle socket, const uint8_t* data, size_t count)
{
    while (count > 0)
    {
        // send takes an int length, so large buffers go out in pieces of at most 1 MiB. It may
        // also take less than offered, hence the loop.
        const int chunk = static_cast<int> (std::min<size_t> (count, 1u << 20));
        const int sent = ::send (socketOf (socket), reinterpret_cast<const char*> (data), chunk, 0);
        if (sent <= 0)
            return false;
        data += sent;
        count -= static_cast<size_t> (sent);
    }
    return true;
}

bool BridgeSocket::writeFrame (Handle socket, uint32_t word, const uint8_t* bytes, size_t count)
{
    const auto frame = DriverFrame::encode (word, bytes, count);
    return writeAll (socket, frame.data(), frame.size());
}

bool BridgeSocket::waitReadable (Handle socket, int timeoutMs)
{
    fd_set readable;
    FD_ZERO (&readable);
    FD_SET (socketOf (socket), &readable);
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // A closed connection counts as readable as well; receive then returns 0.
    return ::select (0, &readable, nullptr, nullptr, &limit) == 1;
}

int BridgeSocket::receive (Handle socket, uint8_t* buffer, size_t size)
{
    return ::recv (socketOf (socket), reinterpret_cast<char*> (buffer), static_cast<int> (size), 0);
}

bool BridgeSocket::readFrame (Handle socket, FrameReader& reader, FrameReader::Frame& frame)
{
    for (;;)
    {
        // Asked before receiving, because an earlier read may have brought in more than one frame.
        // The caller must keep the same reader between calls, or the bytes it still holds are
        // lost.
        if (auto next = reader.next())
        {
            frame = std::move (*next);
            return true;
        }
        if (reader.failed())
            return false;
        uint8_t buffer[8192];
        const int received = receive (socket, buffer, sizeof (buffer));
        if (received <= 0)
            return false;
        reader.feed (buffer, static_cast<size_t> (received));
    }
}

void BridgeSocket::shutdown (Handle socket)
{
    ::shutdown (socketOf (socket), SD_BOTH);
}

void BridgeSocket::close (Handle socket)
{
    ::closesocket (socketOf (socket));
}
