// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <string>
#include <vector>

// A server program run by a test (openssl s_server, nginx): started in a folder of its own
// with its output in a log file there, and always stopped, at the latest when this object
// goes. It also dies with the test process if that is killed.
class TlsChildProcess
{
public:
    struct Options
    {
        // Open descriptors the program inherits under the same numbers (listening sockets
        // handed over); no other descriptor of the test reaches it.
        std::vector<int> handedOver;
        // "NAME=value" entries added to the test's environment.
        std::vector<std::string> environment;
        // The program in a process group of its own, stopped as a whole: for a program
        // that starts processes of its own.
        bool ownGroup = false;
    };

    TlsChildProcess (const std::vector<std::string>& arguments, const juce::File& folder, const juce::File& log);
    TlsChildProcess (const std::vector<std::string>& arguments, const juce::File& folder, const juce::File& log,
                     const Options& options);
    ~TlsChildProcess();

    TlsChildProcess (const TlsChildProcess&) = delete;
    TlsChildProcess& operator= (const TlsChildProcess&) = delete;

    bool isRunning();
    void stop();

private:
    void signal (int number);

    pid_t pid = -1;
    bool group = false;
};
