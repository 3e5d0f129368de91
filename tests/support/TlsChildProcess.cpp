// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

TlsChildProcess::TlsChildProcess (const std::vector<std::string>& arguments, const juce::File& folder,
                                  const juce::File& log)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);
    const std::string directory = folder.getFullPathName().toStdString();
    const std::string logPath = log.getFullPathName().toStdString();
    const pid_t parent = getpid();

    pid = fork();
    if (pid != 0)
        return;

    // In the child: only async-signal-safe calls until exec.
    prctl (PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit (127);
    const int in = open ("/dev/null", O_RDONLY);
    const int out = open (logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || chdir (directory.c_str()) != 0)
        _exit (127);
    dup2 (in, 0);
    dup2 (out, 1);
    dup2 (out, 2);
    execvp (argv[0], argv.data());
    _exit (127);
}

TlsChildProcess::~TlsChildProcess()
{
    stop();
}

bool TlsChildProcess::isRunning()
{
    if (pid <= 0)
        return false;
    int status = 0;
    if (waitpid (pid, &status, WNOHANG) == 0)
        return true;
    pid = -1;
    return false;
}

void TlsChildProcess::stop()
{
    if (pid <= 0)
        return;
    kill (pid, SIGTERM);
    for (int i = 0; i < 100 && isRunning(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    if (pid > 0)
    {
        kill (pid, SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }
}
