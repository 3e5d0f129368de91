// SPDX-License-Identifier: GPL-3.0-or-later
#include "TcpBridge.h"

#include "SimWire.h"
#include "UnixSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Lets TCP peers on the loopback reach the runtime folder's Unix sockets once they have shown the
// secret. start makes the secret, listens, publishes port and secret in the bridge file and starts
// the acceptor thread, which gives each connection a Relay and a thread of its own. That thread
// checks the hello, connects to the target and copies bytes until one side ends. Relay threads
// only shut sockets down; descriptors are closed after the thread is joined, in reapLocked or
// stop. The mutex covers the relay list, stopping and the handing over of each relay's target.
constexpr int helloTimeoutMs = 2000;

bool sameBytes (const uint8_t* a, const uint8_t* b, size_t count)
{
    // Every byte compared, so the time taken tells nothing about the secret.
    uint8_t difference = 0;
    for (size_t i = 0; i < count; ++i)
        difference |= static_cast<uint8_t> (a[i] ^ b[i]);
    return difference == 0;
}

std::string hex (const uint8_t* bytes, size_t count)
{
    std::string text;
    char pair[3];
    for (size_t i = 0; i < count; ++i)
    {
        // The zero padding keeps two digits for each byte, so 0x0a gives "0a" and 32 bytes give 64
        // characters; the third char of pair holds the terminator.
        std::snprintf (pair, sizeof pair, "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

// Copies what one side sent to the other; false when the side has closed or failed.
bool forward (int from, int to)
{
    uint8_t buffer[8192];
    const auto got = ::recv (from, buffer, sizeof buffer, 0);
    // An interrupted read is not an end: the caller polls again and the bytes are still waiting.
    if (got < 0 && errno == EINTR)
        return true;
    // A read of 0 means the side has closed. Bytes beyond the buffer's 8192 stay in the socket and
    // wake the next poll.
    return got > 0 && UnixSocket::writeAll (to, buffer, static_cast<size_t> (got));
}
} // namespace

TcpBridge::TcpBridge (std::string runtimeFolder) : runtime (std::move (runtimeFolder)) {}

TcpBridge::~TcpBridge()
{
    stop();
}

std::string TcpBridge::filePath() const
{
    return runtime + "/" + SimWire::bridgeFileName;
}

bool TcpBridge::start (std::string& error)
{
    // A short result counts as failure too, since the rest of the secret would still be zero.
    if (::getrandom (secret.data(), secret.size(), 0) != static_cast<ssize_t> (secret.size()))
    {
        error = "no random bytes for the bridge's secret";
        return false;
    }
    listenFd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port is left at 0, so the system picks a free one; getsockname then puts the chosen port
    // into address for the bridge file.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (address);
    if (listenFd < 0 || ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 ||
        ::listen (listenFd, 16) != 0 || ::getsockname (listenFd, reinterpret_cast<sockaddr*> (&address), &length) != 0)
    {
        error = "cannot listen on the loopback for the bridge";
        return false;
    }
    // The file appears only after listen, so a peer that reads it can connect at once and waits in
    // the backlog until the acceptor runs.
    if (!writeBridgeFile (ntohs (address.sin_port), error))
        return false;
    acceptor = std::thread ([this] { acceptLoop(); });
    return true;
}

bool TcpBridge::writeBridgeFile (uint16_t port, std::string& error) const
{
    // Written whole under another name and renamed: a peer never reads half a secret.
    const auto path = filePath();
    // The temporary name is in the same folder, which lets rename replace the old file in one
    // step. A leftover is removed first because O_EXCL refuses an existing file, and a new file is
    // what gets mode 0600.
    const auto temporary = path + ".new";
    ::unlink (temporary.c_str());
    const int fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    const auto text = std::to_string (port) + "\n" + hex (secret.data(), secret.size()) + "\n";
    const bool written = fd >= 0 && ::write (fd, text.data(), text.size()) == static_cast<ssize_t> (text.size());
    if (fd >= 0)
        ::close (fd);
    if (!written || ::rename (temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink (temporary.c_str());
        error = "cannot write the bridge file " + path;
        return false;
    }
    return true;
}

// Shuts down first, then joins, then closes. Shutdown wakes threads blocked in poll, recv or
// accept, while closing early could let the system give the same descriptor number to another
// socket they would then use.
void TcpBridge::stop()
{
    {
        std::lock_guard<std::mutex> guard (lock);
        // Makes a second call, such as the destructor's after an explicit stop, do nothing, as it
        // does when no listening socket was made.
        if (stopping || listenFd < 0)
            return;
        stopping = true;
        for (auto& relay : relays)
        {
            ::shutdown (relay->peer, SHUT_RDWR);
            if (relay->target >= 0)
                ::shutdown (relay->target, SHUT_RDWR);
        }
    }
    ::shutdown (listenFd, SHUT_RDWR);
    // Joined without the lock, which the acceptor and the relay threads take themselves; holding
    // it here would deadlock.
    if (acceptor.joinable())
        acceptor.join();
    // No relay starts any more: the list is the acceptor's and this thread's alone now.
    for (auto& relay : relays)
    {
        relay->thread.join();
        ::close (relay->peer);
        if (relay->target >= 0)
            ::close (relay->target);
    }
    relays.clear();
    ::close (listenFd);
    ::unlink (filePath().c_str());
}

void TcpBridge::acceptLoop()
{
    for (;;)
    {
        const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && (errno == EINTR || errno == ECONNABORTED))
            continue;
        if (fd < 0)
            return;
        const int on = 1;
        ::setsockopt (fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
        // Held until the thread is stored in its relay, so stop sees either no relay or one with
        // its peer set.
        std::lock_guard<std::mutex> guard (lock);
        if (stopping)
        {
            ::close (fd);
            return;
        }
        reapLocked();
        auto relay = std::make_unique<Relay>();
        relay->peer = fd;
        // The relay lives on the heap, so this pointer stays good when the vector grows or is
        // compacted.
        auto* running = relay.get();
        relays.push_back (std::move (relay));
        running->thread = std::thread (
            [this, running]
            {
                serve (*running);
                // Set as the thread's last step, so the join in reapLocked hardly waits.
                running->finished = true;
            });
    }
}

void TcpBridge::reapLocked()
{
    std::erase_if (relays,
                   [] (const std::unique_ptr<Relay>& relay)
                   {
                       if (!relay->finished)
                           return false;
                       relay->thread.join();
                       ::close (relay->peer);
                       if (relay->target >= 0)
                           ::close (relay->target);
                       return true;
                   });
}

std::string TcpBridge::targetOf (const std::vector<uint8_t>& hello) const
{
    // The hello is 32 secret bytes, the target byte at index 32 and the path from index 33, so at
    // least 33 bytes are needed.
    if (hello.size() < secret.size() + 1 || !sameBytes (hello.data(), secret.data(), secret.size()))
        return {};
    const auto target = hello[secret.size()];
    const std::string rest (hello.begin() + static_cast<std::ptrdiff_t> (secret.size()) + 1, hello.end());
    if (target == SimWire::bridgeToCards && rest.empty())
        return runtime + "/" + SimWire::cardSocketName;
    // Only a control socket of the folder's driver devices: devices/<one name>/xmosctl.
    const auto prefix = runtime + "/" + SimWire::devicesFolderName + "/";
    const std::string suffix = "/xmosctl";
    // The length test leaves at least one character for the name and keeps prefix and suffix from
    // overlapping. For a runtime of /run/sim, "/run/sim/devices/0001/xmosctl" has 29 characters:
    // 17 of prefix, 4 of name and 8 of suffix.
    if (target != SimWire::bridgeToDriver || rest.size() <= prefix.size() + suffix.size() ||
        rest.compare (0, prefix.size(), prefix) != 0 ||
        rest.compare (rest.size() - suffix.size(), suffix.size(), suffix) != 0)
        return {};
    const auto name = rest.substr (prefix.size(), rest.size() - prefix.size() - suffix.size());
    // Dots and slashes are refused because they would let the path lead out of the one device
    // folder.
    if (name.empty() || name == "." || name == ".." || name.find ('/') != std::string::npos)
        return {};
    return rest;
}

void TcpBridge::serve (Relay& relay)
{
    relayPeer (relay);
    // A refused peer learns at once that nothing will come.
    ::shutdown (relay.peer, SHUT_RDWR);
}

void TcpBridge::relayPeer (Relay& relay)
{
    UnixSocket::setTimeouts (relay.peer, helloTimeoutMs);
    FrameReader reader (SimWire::bridgeMaxPayload);
    FrameReader::Frame hello;
    // The hello must come alone. Bytes after it would sit in the reader, while the relay below
    // reads straight from the socket and would lose them.
    if (!UnixSocket::readFrame (relay.peer, reader, hello) || hello.word != SimWire::bridgeWord ||
        reader.pending() != 0)
        return;
    const auto target = targetOf (hello.bytes);
    if (target.empty())
        return; // a stranger: nothing, not even a refusal
    const int connected = UnixSocket::connectTo (target);
    {
        // Storing the target lets stop shut it down. If stop has already gone through the relays
        // it missed this one, so the thread shuts it down itself and the poll below ends at once.
        std::lock_guard<std::mutex> guard (lock);
        relay.target = connected;
        if (stopping && connected >= 0)
            ::shutdown (connected, SHUT_RDWR);
    }
    if (!UnixSocket::writeFrame (relay.peer, connected >= 0 ? 1 : 0, nullptr, 0) || connected < 0)
        return;
    // The time limit was for the hello only; a relayed connection may stay quiet for as long as it
    // likes.
    UnixSocket::setTimeouts (relay.peer, 0);

    pollfd sides[2] = {{relay.peer, POLLIN, 0}, {connected, POLLIN, 0}};
    for (;;)
    {
        if (::poll (sides, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        // Testing for any event, not just POLLIN, also catches hang-ups and errors, which recv
        // then reports. One side ending ends both directions.
        if ((sides[0].revents != 0 && !forward (relay.peer, connected)) ||
            (sides[1].revents != 0 && !forward (connected, relay.peer)))
            break;
    }
    // The target learns that the peer has gone.
    ::shutdown (connected, SHUT_RDWR);
}
