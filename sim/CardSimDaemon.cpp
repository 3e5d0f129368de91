// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardSimDaemon.h"

#include "SimCommands.h"
#include "SimWire.h"
#include "StateJson.h"
#include "UnixSocket.h"

#include <chrono>

namespace
{
// Runs the simulator behind local sockets: commands, card requests and driver requests change one
// shared SimState, and the events they cause wait in an outbox. start() opens the sockets and
// launches the acceptors and the dispatcher; run() waits for stopSoon() and then takes everything
// down. Serving threads change the state and queue events under stateLock, while dispatchLoop()
// steps the cards, pairs events with listening peers and writes them after releasing that lock.
// Where both locks are needed, driverSwitch is taken before stateLock.
bool sameEndpoints (const std::vector<SimState::Endpoint>& a, const std::vector<SimState::Endpoint>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].active != b[i].active)
            return false;
    return true;
}
} // namespace

CardSimDaemon::CardSimDaemon (const juce::File& runtimeFolder) : runtime (runtimeFolder) {}

CardSimDaemon::~CardSimDaemon()
{
    stopSoon();
}

int64_t CardSimDaemon::nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

std::string CardSimDaemon::path (const char* name) const
{
    return runtime.getChildFile (name).getFullPathName().toStdString();
}

juce::File CardSimDaemon::deviceFolder() const
{
    return runtime.getChildFile (SimWire::devicesFolderName).getChildFile (SimWire::driverDeviceName);
}

bool CardSimDaemon::load (const juce::File& file, juce::String& error)
{
    juce::var json;
    const auto parsed = juce::JSON::parse (file.loadFileAsString(), json);
    // loadFileAsString() gives empty text for a missing file, so existence is checked besides the
    // parse result.
    if (!file.existsAsFile() || parsed.failed())
    {
        error = "cannot read the state file " + file.getFullPathName() + " " + parsed.getErrorMessage();
        return false;
    }
    std::lock_guard<std::mutex> guard (stateLock);
    return StateJson::fromVar (json, state, error);
}

bool CardSimDaemon::start (juce::String& error)
{
    const auto control = path (SimWire::controlSocketName);
    // A connection succeeds only while someone listens, so a socket file left behind by a dead
    // daemon does not count as a running one.
    if (const int probe = UnixSocket::connectTo (control); probe >= 0)
    {
        ::close (probe);
        error = "a simulator already runs in " + runtime.getFullPathName();
        return false;
    }
    cardListenFd = UnixSocket::listenAt (path (SimWire::cardSocketName));
    if (cardListenFd < 0)
    {
        error = "cannot open the sockets in " + runtime.getFullPathName() + " (is the path too long?)";
        return false;
    }
    // Before any thread starts: a daemon that cannot open its bridge stops here whole.
    bridge = std::make_unique<TcpBridge> (runtime.getFullPathName().toStdString());
    if (std::string why; !bridge->start (why))
    {
        error = juce::String (why);
        return false;
    }
    // Clears a device folder left by an earlier run, which would otherwise announce a driver even
    // when driverUp is false.
    removeDevices();
    {
        // This scope must end before publishDriver(), which locks stateLock itself; std::mutex is
        // not recursive.
        std::lock_guard<std::mutex> guard (stateLock);
        publishEndpoints();
        for (auto& card : state.cards)
            queueEvents (card.family().name, card.presentEvents());
    }
    if (state.driverUp && !publishDriver())
    {
        error = "cannot publish the driver in " + runtime.getFullPathName();
        return false;
    }
    // The control socket comes last: a client that reaches it finds everything published.
    controlListenFd = UnixSocket::listenAt (control);
    if (controlListenFd < 0)
    {
        error = "cannot open the sockets in " + runtime.getFullPathName() + " (is the path too long?)";
        return false;
    }
    controlAcceptor = std::thread ([this] { acceptLoop (controlListenFd, &CardSimDaemon::serveControl, false); });
    cardAcceptor = std::thread ([this] { acceptLoop (cardListenFd, &CardSimDaemon::serveCard, false); });
    dispatcher = std::thread ([this] { dispatchLoop(); });
    return true;
}

// Only asks for the stop and returns; run() does the teardown. The flag is set under stateLock so
// that a thread which has just tested it and is about to sleep on wake cannot miss the
// notification.
void CardSimDaemon::stopSoon()
{
    std::lock_guard<std::mutex> guard (stateLock);
    stopping = true;
    wake.notify_all();
}

void CardSimDaemon::run()
{
    {
        std::unique_lock<std::mutex> guard (stateLock);
        wake.wait (guard, [this] { return stopping; });
    }
    // Shutting a listening socket down makes a blocked accept return, which lets the acceptors
    // end. The descriptors are closed only after the threads using them were joined.
    for (const int fd : {controlListenFd, cardListenFd})
        ::shutdown (fd, SHUT_RDWR);
    if (bridge != nullptr)
        bridge->stop();
    for (auto* t : {&controlAcceptor, &cardAcceptor, &dispatcher})
        if (t->joinable())
            t->join();

    std::vector<std::unique_ptr<Connection>> remaining;
    {
        std::lock_guard<std::mutex> guard (stateLock);
        for (auto& c : connections)
            ::shutdown (c->fd, SHUT_RDWR);
        // The list is moved out so that the joins below run without stateLock: a serving thread
        // may still need that lock to finish, and joining it with the lock held would deadlock.
        remaining.swap (connections);
    }
    for (auto& c : remaining)
    {
        c->thread.join();
        ::close (c->fd);
    }
    {
        std::lock_guard<std::mutex> switching (driverSwitch);
        withdrawDriver();
    }
    runtime.getChildFile (SimWire::endpointsFileName).deleteFile();
    ::unlink (path (SimWire::cardSocketName).c_str());
    ::unlink (path (SimWire::controlSocketName).c_str());
    ::close (controlListenFd);
    ::close (cardListenFd);
}

void CardSimDaemon::acceptLoop (int listenFd, void (CardSimDaemon::*serve) (int), bool isDriver)
{
    for (;;)
    {
        const int fd = UnixSocket::acceptPeer (listenFd);
        if (fd < 0)
            return;
        std::lock_guard<std::mutex> guard (stateLock);
        reapConnections();
        // The flag is tested under the same lock that run() takes to collect the connections, so
        // no thread is added after that collection.
        if (stopping)
        {
            ::close (fd);
            return;
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->isDriver = isDriver;
        auto* c = connection.get();
        // The thread keeps a bare pointer: the Connection lives on the heap, so growth of the
        // vector does not move it, and it is destroyed only after its thread was joined.
        c->thread = std::thread (
            [this, c, serve]
            {
                (this->*serve) (c->fd);
                // The peer learns at once that it was dropped; the socket is closed when
                // the connection is reaped.
                ::shutdown (c->fd, SHUT_RDWR);
                // Has to come last. Once this is set, reapConnections() may join the thread while
                // holding stateLock and close the descriptor, so nothing after it may need either.
                c->finished = true;
            });
        connections.push_back (std::move (connection));
    }
}

// The caller holds stateLock. This runs when a peer is accepted, so an ended connection keeps its
// descriptor until the next peer arrives or run() cleans up.
void CardSimDaemon::reapConnections()
{
    for (auto it = connections.begin(); it != connections.end();)
    {
        if (!(*it)->finished)
        {
            ++it;
            continue;
        }
        (*it)->thread.join();
        ::close ((*it)->fd);
        it = connections.erase (it);
    }
}

void CardSimDaemon::serveControl (int fd)
{
    FrameReader reader (SimWire::controlMaxPayload);
    FrameReader::Frame frame;
    while (UnixSocket::readFrame (fd, reader, frame))
    {
        SimCommands::Result result;
        bool wasUp = false, isUp = false;
        if (frame.word != SimWire::commandWord)
        {
            result.ok = false;
            result.output = "not a command frame\n";
        }
        else
        {
            std::lock_guard<std::mutex> guard (stateLock);
            wasUp = state.driverUp;
            const auto endpointsBefore = state.endpoints;
            result = SimCommands::execute (state, SimWire::decodeArguments (frame.bytes));
            isUp = state.driverUp;
            for (const auto& [family, code] : result.events)
                queueEvents (family, {code});
            if (!sameEndpoints (endpointsBefore, state.endpoints))
                publishEndpoints();
        }
        // Done after stateLock is released, because withdrawing joins the driver's acceptor, which
        // may itself need that lock. It comes before the reply, so a client that has its answer
        // knows the switch was already tried.
        if (wasUp != isUp)
            applyDriverUp (isUp);
        wake.notify_all(); // replies held back see a new delay
        const auto* text = reinterpret_cast<const uint8_t*> (result.output.data());
        UnixSocket::writeFrame (fd, result.ok ? 1u : 0u, text, result.output.size());
        // The reply is written first, because run() shuts this connection down once the stop
        // begins.
        if (result.stop)
            stopSoon();
    }
}

void CardSimDaemon::serveCard (int fd)
{
    FrameReader reader (SimWire::cardMaxPayload);
    FrameReader::Frame hello;
    // The first frame must be a hello: one role byte, then the family name. Anything else, or an
    // unknown family, ends the connection.
    if (!UnixSocket::readFrame (fd, reader, hello) || hello.word != SimWire::hello || hello.bytes.empty())
        return;
    const std::string family (hello.bytes.begin() + 1, hello.bytes.end());
    if (CardFamily::find (family) == nullptr)
        return;
    if (hello.bytes[0] == SimWire::requestRole)
    {
        serveCardRequests (fd, family, reader);
        return;
    }

    auto channel = std::make_shared<PeerChannel>();
    {
        // The peer is registered and its card's present events are queued under one lock, so an
        // event raised afterwards stands behind them in the outbox and none is lost in between.
        std::lock_guard<std::mutex> guard (stateLock);
        eventPeers.push_back ({fd, family, channel});
        ++state.attachedLibraries[family];
        queueEvents (family, state.card (family)->presentEvents(), fd);
    }
    // The library only listens on this connection; wait for it to go.
    uint8_t ignored[256];
    while (::recv (fd, ignored, sizeof (ignored), 0) > 0)
    {
    }
    {
        std::lock_guard<std::mutex> guard (stateLock);
        for (auto it = eventPeers.begin(); it != eventPeers.end(); ++it)
            if (it->fd == fd)
            {
                eventPeers.erase (it);
                --state.attachedLibraries[family];
                break;
            }
    }
    // The dispatcher may already hold this peer in its deliveries. Taking the channel's lock waits
    // for a write in progress, and the flag makes it skip the rest. The descriptor is closed only
    // after this thread ends, so no event can reach a reused descriptor number.
    std::lock_guard<std::mutex> guard (channel->lock);
    channel->closed = true;
}

void CardSimDaemon::serveCardRequests (int fd, const std::string& family, FrameReader& reader)
{
    FrameReader::Frame frame;
    while (UnixSocket::readFrame (fd, reader, frame))
    {
        CardState::Outcome outcome;
        {
            std::lock_guard<std::mutex> guard (stateLock);
            outcome = state.card (family)->handle (frame.word, frame.bytes, nowMs());
            queueEvents (family, outcome.events);
        }
        if (!UnixSocket::writeFrame (fd, outcome.ok ? 1u : 0u, outcome.bytes.data(), outcome.bytes.size()))
            return;
    }
}

void CardSimDaemon::serveDriver (int fd)
{
    FrameReader reader (DriverFrame::maxPayload);
    FrameReader::Frame frame;
    while (UnixSocket::readFrame (fd, reader, frame))
    {
        DriverState::Reply reply;
        {
            std::unique_lock<std::mutex> guard (stateLock);
            if (state.driverUp)
                reply = state.driver.handle (frame.word, frame.bytes);
            // The request has already taken effect; only its reply is late. The delay is read
            // once, so changing it from 500 to 200 does not shorten a wait under way. The wait
            // gives stateLock up while it sleeps, so other peers are still served.
            const auto delay = std::chrono::milliseconds (state.driver.delayMs);
            if (delay.count() > 0)
            {
                ++state.driver.repliesHeld;
                // A delay set to 0 lets the replies held back go at once.
                wake.wait_for (guard, delay, [this] { return stopping || state.driver.delayMs == 0; });
                --state.driver.repliesHeld;
            }
        }
        if (!UnixSocket::writeFrame (fd, reply.ok ? 1u : 0u, reply.bytes.data(), reply.bytes.size()))
            return;
    }
}

// The caller must hold stateLock. With onlyFd at -1 the event goes to every listening peer of the
// family.
void CardSimDaemon::queueEvents (const std::string& family, const std::vector<int8_t>& codes, int onlyFd)
{
    for (const auto code : codes)
        outbox.push_back ({family, code, onlyFd});
    if (!codes.empty())
        wake.notify_all();
}

void CardSimDaemon::dispatchLoop()
{
    for (;;)
    {
        struct Delivery
        {
            std::shared_ptr<PeerChannel> channel;
            int fd;
            int8_t code;
        };
        std::vector<Delivery> deliveries;
        {
            std::unique_lock<std::mutex> guard (stateLock);
            int64_t due = -1;
            // Finds the earliest due time; a negative one means that the card has nothing
            // scheduled. With dues of -1, 5200 and 5000 the result is 5000, and at 4900 the wait
            // below lasts at most 100 ms.
            for (const auto& card : state.cards)
                if (card.nextDue() >= 0 && (due < 0 || card.nextDue() < due))
                    due = card.nextDue();
            const auto ready = [this] { return stopping || !outbox.empty(); };
            if (due < 0)
                wake.wait (guard, ready);
            else
                wake.wait_for (guard, std::chrono::milliseconds (std::max<int64_t> (0, due - nowMs())), ready);
            if (stopping)
                return;
            const auto now = nowMs();
            for (auto& card : state.cards)
                queueEvents (card.family().name, card.step (now));
            for (const auto& pending : outbox)
                for (const auto& peer : eventPeers)
                    if (peer.family == pending.family && (pending.onlyFd < 0 || pending.onlyFd == peer.fd))
                        deliveries.push_back ({peer.channel, peer.fd, pending.code});
            outbox.clear();
        }
        // Written without stateLock, so a slow reader does not hold up requests. The order holds
        // because this one thread does all the event writing.
        for (const auto& d : deliveries)
        {
            std::lock_guard<std::mutex> guard (d.channel->lock);
            if (d.channel->closed)
                continue;
            const auto code = static_cast<uint8_t> (d.code);
            UnixSocket::writeFrame (d.fd, SimWire::eventWord, &code, 1);
        }
    }
}

// driverSwitch is held across the whole change, so one client's switch cannot run into another's
// half-done one. If publishing fails, driverUp goes back to false.
void CardSimDaemon::applyDriverUp (bool up)
{
    std::lock_guard<std::mutex> switching (driverSwitch);
    if (up)
    {
        if (publishDriver())
            return;
        std::lock_guard<std::mutex> guard (stateLock);
        state.driverUp = false;
        return;
    }
    withdrawDriver();
}

bool CardSimDaemon::publishDriver()
{
    std::lock_guard<std::mutex> guard (stateLock);
    if (driverListenFd >= 0)
        return true;
    const auto folder = deviceFolder();
    if (!folder.createDirectory())
        return false;
    const int fd = UnixSocket::listenAt (folder.getChildFile ("xmosctl").getFullPathName().toStdString());
    if (fd < 0)
        return false;
    folder.getChildFile ("service").replaceWithText (SimWire::driverServiceName);
    folder.getChildFile ("interface").replaceWithText (folder.getChildFile ("global").getFullPathName());
    driverListenFd = fd;
    // The descriptor is captured by value because withdrawDriver() sets the member back to -1
    // while this loop may still run.
    driverAcceptor = std::thread ([this, fd] { acceptLoop (fd, &CardSimDaemon::serveDriver, true); });
    return true;
}

// The caller holds driverSwitch. The order matters: shutdown wakes the acceptor, the join runs
// without stateLock, which acceptLoop() may need, and close follows so that the number is not
// reused under it. Driver connections are dropped last, when no new one can come in. With no
// driver published, fd stays -1 and the socket steps are skipped.
void CardSimDaemon::withdrawDriver()
{
    int fd = -1;
    {
        std::lock_guard<std::mutex> guard (stateLock);
        std::swap (fd, driverListenFd);
    }
    if (fd >= 0)
        ::shutdown (fd, SHUT_RDWR);
    if (driverAcceptor.joinable())
        driverAcceptor.join();
    if (fd >= 0)
        ::close (fd);
    removeDevices();
    dropDriverConnections();
}

void CardSimDaemon::removeDevices()
{
    // Sockets are neither files nor folders to juce::File, so each is removed by name.
    const auto device = deviceFolder();
    for (const char* name : {"xmosctl", "service", "interface"})
        ::unlink (device.getChildFile (name).getFullPathName().toRawUTF8());
    runtime.getChildFile (SimWire::devicesFolderName).deleteRecursively();
}

void CardSimDaemon::dropDriverConnections()
{
    std::lock_guard<std::mutex> guard (stateLock);
    for (auto& c : connections)
        if (c->isDriver)
            ::shutdown (c->fd, SHUT_RDWR);
}

// The caller holds stateLock once threads run. Each endpoint gives one line: its state, a tab and
// its name. The text goes to a temporary file that then replaces the target, so a reader does not
// meet a half-written list.
void CardSimDaemon::publishEndpoints()
{
    juce::String text;
    for (const auto& e : state.endpoints)
        text << (e.active ? "active\t" : "disabled\t") << juce::String::fromUTF8 (e.name.c_str()) << "\n";
    const auto file = runtime.getChildFile (SimWire::endpointsFileName);
    juce::TemporaryFile temporary (file);
    if (temporary.getFile().replaceWithText (text, false, false, "\n"))
        temporary.overwriteTargetFileWithTemporary();
}
