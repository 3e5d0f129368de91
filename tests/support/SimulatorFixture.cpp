// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SimulatorFixture.h"

#include "SimWire.h"
#include "UnixSocket.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Starts the simulator daemon with fork and exec, waits until its control socket takes a
// connection, then sends it commands, one framed request and reply per connection. Daemon owns the
// process and its runtime folder; the fixture holds one Daemon per test, and its helpers reach the
// simulator through Daemon::command. The folder outlives the process, so stop and start can follow
// each other on the same paths.
extern char** environ;

namespace
{
constexpr int startTimeoutMs = 10000;
constexpr int stopTimeoutMs = 5000;

// The process id and a counter make the name, such as 4711-1 and then 4711-2, so test processes
// running side by side and daemons started in turn get separate folders. Leftovers from an earlier
// process with the same id are deleted first.
juce::File freshRuntimeFolder()
{
    static std::atomic<int> counter{0};
    // Short names: socket paths must stay under 108 bytes.
    const auto name = juce::String (::getpid()) + "-" + juce::String (++counter);
    auto folder = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile ("rt").getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    ::chmod (folder.getFullPathName().toRawUTF8(), 0700);
    return folder;
}

// Polls with WNOHANG every 5 ms, because waitpid itself has no timeout. The child is checked at
// least once, even with a timeout of 0.
bool reaped (pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 5)
    {
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    return false;
}
} // namespace

juce::File SimulatorFixture::program()
{
    return juce::File (SORELL_TEST_PROGRAM_DIR).getChildFile ("sorell-cardsim");
}

SimulatorFixture::Daemon::Daemon (const juce::StringArray& serveArguments) : runtime (freshRuntimeFolder())
{
    ::setenv ("SORELL_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
    // A failed start does not throw; callers find out through isRunning().
    start (serveArguments);
}

SimulatorFixture::Daemon::~Daemon()
{
    // The stop command travels over a socket in the runtime folder, so the daemon has to end
    // before the folder is deleted.
    stop();
    runtime.deleteRecursively();
}

bool SimulatorFixture::Daemon::start (const juce::StringArray& serveArguments)
{
    // With a daemon already running, the new arguments are ignored.
    if (isRunning())
        return true;
    juce::StringArray arguments{program().getFullPathName(), "serve"};
    arguments.addArray (serveArguments);
    // Filled completely before argv takes pointers into it, since a growing vector could move the
    // strings. Both are built before the fork because the child must not allocate.
    std::vector<std::string> storage;
    for (const auto& a : arguments)
        storage.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    // The daemon inherits SORELL_RUNTIME_DIR, set for this process, and no descriptor
    // beyond the standard three: a daemon that outlives a killed test must not keep
    // holding what the test held (a lock that serialises test runs, say). It dies with the
    // test: a test that crashes must not leave it running, nor holding the output pipe
    // that the test runner reads until it closes (a crash would pass for a hang).
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0)
    {
        // Only system calls between fork and exec: the test process has threads.
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would arrive; a changed
        // parent id reveals that case.
        if (::getppid() != parent)
            ::_exit (127);
        ::close_range (3, ~0U, 0);
        ::execve (argv[0], argv.data(), environ);
        ::_exit (127);
    }
    if (pid < 0)
    {
        pid = -1;
        return false;
    }
    const auto socketPath = runtime.getChildFile (SimWire::controlSocketName).getFullPathName().toStdString();
    // The fork alone does not mean the daemon is ready, so a successful connect is the signal.
    // Steps of 5 ms allow up to 2000 attempts.
    for (int waited = 0; waited < startTimeoutMs; waited += 5)
    {
        if (const int fd = UnixSocket::connectTo (socketPath); fd >= 0)
        {
            ::close (fd);
            return true;
        }
        int status = 0;
        if (::waitpid (pid, &status, WNOHANG) == pid)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    stop();
    return false;
}

void SimulatorFixture::Daemon::stop()
{
    if (!isRunning())
        return;
    juce::String ignored;
    // Asks for an orderly exit first. The reply is ignored because only the exit counts, and
    // SIGKILL follows if the child is still there after 5 seconds.
    command ({"stop"}, ignored);
    if (!reaped (pid, stopTimeoutMs))
    {
        ::kill (pid, SIGKILL);
        reaped (pid, stopTimeoutMs);
    }
    pid = -1;
}

bool SimulatorFixture::Daemon::command (const juce::StringArray& arguments, juce::String& output) const
{
    std::vector<std::string> args;
    for (const auto& a : arguments)
        args.push_back (a.toStdString());
    const auto socketPath = runtime.getChildFile (SimWire::controlSocketName).getFullPathName().toStdString();
    const int fd = UnixSocket::connectTo (socketPath);
    if (fd < 0)
    {
        output = "no simulator answers";
        return false;
    }
    // Keeps a test from waiting forever on a daemon that accepts the connection but does not
    // answer.
    UnixSocket::setTimeouts (fd, 10000);
    const auto bytes = SimWire::encodeArguments (args);
    FrameReader reader (SimWire::controlMaxPayload);
    FrameReader::Frame reply;
    const bool answered = UnixSocket::writeFrame (fd, SimWire::commandWord, bytes.data(), bytes.size()) &&
                          UnixSocket::readFrame (fd, reader, reply);
    ::close (fd);
    if (!answered)
    {
        output = "no answer";
        return false;
    }
    output = juce::String::fromUTF8 (reinterpret_cast<const char*> (reply.bytes.data()),
                                     static_cast<int> (reply.bytes.size()));
    // Reply word 1 means the command was done and any other word counts as refused; `output` holds
    // the reply text in both cases.
    return reply.word == 1;
}

juce::var SimulatorFixture::Daemon::state() const
{
    juce::String output;
    // A failed command gives a void var. Looking up properties in it yields nothing, so
    // driverConnections and driverCells then return empty lists.
    if (!command ({"state"}, output))
        return {};
    return juce::JSON::parse (output);
}

void SimulatorFixture::SetUp()
{
    running = std::make_unique<Daemon>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use the daemon
    // without checking it.
    ASSERT_TRUE (running->isRunning()) << "the simulator did not start from " << program().getFullPathName();
}

void SimulatorFixture::TearDown()
{
    running.reset();
}

juce::String SimulatorFixture::mustRun (const juce::StringArray& arguments)
{
    juce::String output;
    // A non-fatal check: the test goes on after a failure, and the returned text is then the error
    // message.
    EXPECT_TRUE (running->command (arguments, output)) << arguments.joinIntoString (" ") << ": " << output;
    return output;
}

bool SimulatorFixture::tryClient (const juce::StringArray& arguments, juce::String* output)
{
    juce::String text;
    const bool done = running->command (arguments, text);
    if (output != nullptr)
        *output = text;
    return done;
}

juce::var SimulatorFixture::state()
{
    return running->state();
}

std::vector<std::pair<int, int>> SimulatorFixture::driverConnections()
{
    std::vector<std::pair<int, int>> cells;
    // getArray() points into this var's data, so it has to stay alive until the loop ends.
    const auto whole = state();
    if (const auto* list = whole["driver"]["connected"].getArray())
        for (const auto& entry : *list)
            cells.emplace_back (static_cast<int> (entry[0]), static_cast<int> (entry[1]));
    return cells;
}

std::vector<int> SimulatorFixture::driverCells()
{
    std::vector<int> cells;
    const auto whole = state();
    const auto* matrix = whole["driver"]["matrix"].getArray();
    // A matrix of 0, 1, 0, 1 gives the cells 1 and 3. A null matrix skips the loop.
    for (int i = 0; matrix != nullptr && i < matrix->size(); ++i)
        if (static_cast<int> ((*matrix)[i]) != 0)
            cells.push_back (i);
    return cells;
}
