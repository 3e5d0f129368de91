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
    TlsChildProcess (const std::vector<std::string>& arguments, const juce::File& folder, const juce::File& log);
    ~TlsChildProcess();

    TlsChildProcess (const TlsChildProcess&) = delete;
    TlsChildProcess& operator= (const TlsChildProcess&) = delete;

    bool isRunning();
    void stop();

private:
    pid_t pid = -1;
};
