// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsChildProcess.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// Forks a server program with input from /dev/null and output appended to a log, then signals and
// reaps it. Whatever allocates is prepared before the fork. isRunning, stop and the destructor
// share pid, which is positive until the child is found to have ended and -1 afterwards.
extern char** environ;

TlsChildProcess::TlsChildProcess (const std::vector<std::string>& arguments, const juce::File& folder,
                                  const juce::File& log)
    : TlsChildProcess (arguments, folder, log, Options{})
{
}

TlsChildProcess::TlsChildProcess (const std::vector<std::string>& arguments, const juce::File& folder,
                                  const juce::File& log, const Options& options)
    : group (options.ownGroup)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry != nullptr; ++entry)
        envp.push_back (*entry);
    for (const auto& entry : options.environment)
        envp.push_back (const_cast<char*> (entry.c_str()));
    envp.push_back (nullptr);
    const std::string directory = folder.getFullPathName().toStdString();
    const std::string logPath = log.getFullPathName().toStdString();
    const pid_t parent = getpid();

    pid = fork();
    // The parent returns without waiting for the program to be ready. A failed set-up or exec
    // shows later, as a child that exited with 127.
    if (pid != 0)
        return;

    // In the child: only async-signal-safe calls until exec.
    prctl (PR_SET_PDEATHSIG, SIGKILL);
    // Covers a parent that died before prctl took effect, when no death signal would come.
    if (getppid() != parent)
        _exit (127);
    if (options.ownGroup)
        setpgid (0, 0);
    const int in = open ("/dev/null", O_RDONLY);
    const int out = open (logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in < 0 || out < 0 || chdir (directory.c_str()) != 0)
        _exit (127);
    dup2 (in, 0);
    dup2 (out, 1);
    dup2 (out, 2);
    // Marks the descriptors instead of closing them, so that the loop below can clear the mark on
    // those handed over.
    close_range (3, ~0U, CLOSE_RANGE_CLOEXEC);
    for (const int fd : options.handedOver)
        fcntl (fd, F_SETFD, 0);
    execvpe (argv[0], argv.data(), envp.data());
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
    // 0 means still running. Any other result ends the use of this pid, which the system may give
    // to another process.
    if (waitpid (pid, &status, WNOHANG) == 0)
        return true;
    pid = -1;
    return false;
}

void TlsChildProcess::signal (int number)
{
    // A negative pid addresses the whole process group.
    kill (group ? -pid : pid, number);
}

void TlsChildProcess::stop()
{
    if (pid <= 0)
        return;
    signal (SIGTERM);
    // Up to 100 waits of 20 ms, about 2 seconds. isRunning() reaps the child and resets pid, so
    // the test below sees whether SIGKILL is needed.
    for (int i = 0; i < 100 && isRunning(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    if (pid > 0)
    {
        signal (SIGKILL);
        waitpid (pid, nullptr, 0);
        pid = -1;
    }
}
