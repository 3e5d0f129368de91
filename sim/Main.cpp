// SPDX-License-Identifier: GPL-3.0-or-later
// sorell-cardsim: `serve` runs the daemon; every other command is a client of it.
#include "CardSimClient.h"
#include "CardSimDaemon.h"
#include "SimCommands.h"
#include "platform/RuntimeFolderPath.h"

#include <csignal>
#include <iostream>
#include <pthread.h>

namespace
{
int serve (const std::vector<std::string>& arguments)
{
    juce::File loadFile;
    if (arguments.size() == 3 && arguments[1] == "--load")
        loadFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (arguments[2]));
    else if (arguments.size() != 1)
    {
        std::cerr << "usage: sorell-cardsim serve [--load FILE]\n";
        return 1;
    }
    if (!RuntimeFolderPath::ensureExists())
    {
        std::cerr << "cannot make the runtime folder " << RuntimeFolderPath::get() << " private\n";
        return 1;
    }

    // Termination signals are taken by one thread that stops the daemon cleanly.
    sigset_t signals;
    sigemptyset (&signals);
    sigaddset (&signals, SIGTERM);
    sigaddset (&signals, SIGINT);
    sigaddset (&signals, SIGHUP);
    pthread_sigmask (SIG_BLOCK, &signals, nullptr);

    CardSimDaemon daemon (juce::File (RuntimeFolderPath::get()));
    juce::String error;
    if ((loadFile != juce::File() && !daemon.load (loadFile, error)) || !daemon.start (error))
    {
        std::cerr << error << "\n";
        return 1;
    }
    std::thread signalWaiter (
        [&daemon, signals]
        {
            int received = 0;
            sigwait (&signals, &received);
            daemon.stopSoon();
        });
    daemon.run();
    // Wakes the waiter if the daemon was stopped by a client.
    ::kill (::getpid(), SIGTERM);
    signalWaiter.join();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> arguments (argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "--help" || arguments[0] == "-h" || arguments[0] == "help")
    {
        std::cout << SimCommands::helpText();
        return arguments.empty() ? 1 : 0;
    }
    if (arguments[0] == "serve")
        return serve (arguments);
    return CardSimClient (juce::File (RuntimeFolderPath::get())).run (arguments);
}
