// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PanelUnderXvfb.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
// posix_spawnp with a given environment, its output and errors going to a log file.
pid_t spawn (const juce::StringArray& command, const juce::StringArray& environment, const juce::File& log)
{
    std::vector<std::string> storage;
    for (const auto& part : command)
        storage.push_back (part.toStdString());
    std::vector<char*> argv;
    for (auto& s : storage)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    std::vector<std::string> envStorage;
    for (const auto& entry : environment)
        envStorage.push_back (entry.toStdString());
    std::vector<char*> envp;
    for (auto& s : envStorage)
        envp.push_back (s.data());
    envp.push_back (nullptr);

    const auto logPath = log.getFullPathName().toStdString();
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init (&actions);
    ::posix_spawn_file_actions_addopen (&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_adddup2 (&actions, 1, 2);

    pid_t pid = -1;
    const int result = ::posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy (&actions);
    return result == 0 ? pid : -1;
}

juce::StringArray currentEnvironment (const juce::StringPairArray& overrides)
{
    juce::StringArray result;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const auto line = juce::String::fromUTF8 (*entry);
        if (!overrides.containsKey (line.upToFirstOccurrenceOf ("=", false, false)))
            result.add (line);
    }
    for (const auto& key : overrides.getAllKeys())
        result.add (key + "=" + overrides[key]);
    return result;
}

const juce::File artifacts (SORELL_TEST_ARTIFACTS_DIR);
} // namespace

PanelUnderXvfb::PanelUnderXvfb (const juce::File& runtimeFolder)
{
    artifacts.createDirectory();
    home.getFile().createDirectory();
    if (startServer() && startPanel (runtimeFolder))
        findWindow();
}

PanelUnderXvfb::~PanelUnderXvfb()
{
    stop (panelPid);
    stop (serverPid);
    home.getFile().deleteRecursively();
}

void PanelUnderXvfb::stop (pid_t& pid)
{
    if (pid <= 0)
        return;
    ::kill (pid, SIGTERM);
    for (int i = 0; i < 300; ++i)
    {
        if (::waitpid (pid, nullptr, WNOHANG) == pid)
        {
            pid = -1;
            return;
        }
        ::usleep (10000);
    }
    ::kill (pid, SIGKILL);
    ::waitpid (pid, nullptr, 0);
    pid = -1;
}

bool PanelUnderXvfb::startServer()
{
    int fds[2];
    if (::pipe (fds) != 0)
    {
        failure = "pipe failed";
        return false;
    }
    ::fcntl (fds[0], F_SETFD, FD_CLOEXEC);
    // The write end stays open in the server, which writes its display number to it.
    serverPid = spawn (
        {"Xvfb", "-displayfd", juce::String (fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"},
        currentEnvironment ({}), artifacts.getChildFile ("xvfb.log"));
    ::close (fds[1]);
    if (serverPid <= 0)
    {
        ::close (fds[0]);
        failure = "Xvfb could not be started";
        return false;
    }

    std::string number;
    pollfd entry{fds[0], POLLIN, 0};
    char c = 0;
    while (::poll (&entry, 1, 10000) > 0 && ::read (fds[0], &c, 1) == 1 && c != '\n')
        number.push_back (c);
    ::close (fds[0]);
    if (number.empty())
    {
        failure = "Xvfb reported no display";
        return false;
    }
    display = ":" + juce::String (number);
    return true;
}

bool PanelUnderXvfb::startPanel (const juce::File& runtimeFolder)
{
    juce::StringPairArray overrides;
    overrides.set ("DISPLAY", display);
    overrides.set ("HOME", home.getFile().getFullPathName());
    overrides.set ("SORELL_RUNTIME_DIR", runtimeFolder.getFullPathName());
    overrides.set ("XDG_RUNTIME_DIR", home.getFile().getFullPathName());
    const auto program = juce::File (SORELL_TEST_PROGRAM_DIR).getChildFile ("sorell-panel").getFullPathName();
    panelPid = spawn ({program}, currentEnvironment (overrides), artifacts.getChildFile ("panel.log"));
    if (panelPid <= 0)
        failure = "sorell-panel could not be started";
    return panelPid > 0;
}

bool PanelUnderXvfb::findWindow()
{
    for (int attempt = 0; attempt < 100 && panelRunning(); ++attempt)
    {
        juce::String output;
        if (run ({"xdotool", "search", "--onlyvisible", "--pid", juce::String (panelPid)}, &output) &&
            output.trim().isNotEmpty())
        {
            windowId = juce::StringArray::fromLines (output.trim())[0];
            return true;
        }
        juce::Thread::sleep (100);
    }
    failure = "the panel's window did not appear";
    return false;
}

bool PanelUnderXvfb::panelRunning()
{
    return panelPid > 0 && ::waitpid (panelPid, nullptr, WNOHANG) == 0;
}

bool PanelUnderXvfb::run (const juce::StringArray& command, juce::String* output)
{
    juce::StringArray withDisplay{"env", "DISPLAY=" + display};
    withDisplay.addArray (command);
    juce::ChildProcess process;
    if (!process.start (withDisplay, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    // The tools used here end by themselves; reading to the end waits for that.
    const auto text = process.readAllProcessOutput();
    process.waitForProcessToFinish (-1);
    if (output != nullptr)
        *output = text;
    if (process.getExitCode() == 0)
        return true;
    failure = command.joinIntoString (" ") + " failed: " + text.trim();
    return false;
}

bool PanelUnderXvfb::key (const juce::String& keys)
{
    // Without a window manager there is no activation: focus the window and type into it.
    return run ({"xdotool", "windowfocus", windowId}) && run ({"xdotool", "key", "--clearmodifiers", keys});
}

bool PanelUnderXvfb::click (juce::Point<int> contentPoint)
{
    const auto at = contentPoint + contentOrigin();
    return run ({"xdotool", "mousemove", "--window", windowId, juce::String (at.x), juce::String (at.y), "click", "1"});
}

juce::Image PanelUnderXvfb::screenshot (const juce::String& name)
{
    const auto file = artifacts.getChildFile (name + ".png");
    file.deleteFile();
    if (!run ({"import", "-display", display, "-window", windowId, file.getFullPathName()}))
        return {};
    return juce::ImageFileFormat::loadFrom (file);
}
