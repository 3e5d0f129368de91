// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DesktopSoundSettings.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// In the order they are tried.
const std::vector<std::vector<const char*>>& candidates()
{
    // In each entry the first string is the program to look for and the rest are its arguments.
    static const std::vector<std::vector<const char*>> programs{{"pavucontrol"},
                                                                {"gnome-control-center", "sound"},
                                                                {"pavucontrol-qt"},
                                                                {"kcmshell5", "kcm_pulseaudio"},
                                                                {"mate-volume-control"}};
    return programs;
}

// The one slot behind get() and install(), filled with the desktop's own settings at first use.
std::unique_ptr<SoundSettings>& installed()
{
    static std::unique_ptr<SoundSettings> settings = std::make_unique<DesktopSoundSettings>();
    return settings;
}

void closeInheritedFiles()
{
    // The panel's single-instance lock and sockets must not live on in the started program.
    if (::close_range (3, ~0u, 0) == 0)
        return;
    // Reached when close_range fails, for example on a kernel without it: every possible
    // descriptor from 3 up is closed one by one. Descriptors 0 to 2 are left alone in both ways,
    // as they carry the standard streams.
    const long last = ::sysconf (_SC_OPEN_MAX);
    for (long fd = 3; fd < last; ++fd)
        ::close (static_cast<int> (fd));
}

// Starts the program detached (a grandchild in a session of its own, reaped by init), so it
// never becomes the panel's zombie. Between fork and exec only async-signal-safe calls.
bool startDetached (const juce::StringArray& command)
{
    // The argument list is built before the fork, because allocating memory in the child of a
    // threaded process could deadlock.
    std::vector<std::string> arguments;
    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());
    // These pointers lead into the strings above, so `arguments` must not change or go away before
    // execv.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back (argument.data());
    // execv finds the end of the list by this null pointer.
    argv.push_back (nullptr);

    const int devNull = ::open ("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t child = ::fork();
    if (child < 0)
    {
        if (devNull >= 0)
            ::close (devNull);
        return false;
    }
    if (child == 0)
    {
        ::setsid();
        // The first child leaves at once, which orphans the grandchild and lets the parent's
        // waitpid return without waiting for the program to end.
        if (::fork() != 0)
            ::_exit (0);
        // dup2 gives copies without the close-on-exec flag, so the program keeps /dev/null as its
        // standard streams.
        if (devNull >= 0)
            for (int fd = 0; fd < 3; ++fd)
                ::dup2 (devNull, fd);
        closeInheritedFiles();
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }
    if (devNull >= 0)
        ::close (devNull);
    // Reaps the first child; a signal during the wait only repeats it.
    int status = 0;
    while (::waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    // This is the first child's status, not the program's: an execv that fails in the grandchild
    // is not seen here.
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
} // namespace

SoundSettings& SoundSettings::get()
{
    return *installed();
}

// The caller owns the returned settings and can install them again later. The new ones must not be
// null, since get() dereferences the slot, and references from an earlier get() last only as long
// as the previous object.
std::unique_ptr<SoundSettings> SoundSettings::install (std::unique_ptr<SoundSettings> settings)
{
    auto previous = std::move (installed());
    installed() = std::move (settings);
    return previous;
}

DesktopSoundSettings::DesktopSoundSettings (juce::String searchPath) : path (std::move (searchPath)) {}

juce::String DesktopSoundSettings::defaultSearchPath()
{
    const char* value = std::getenv ("PATH");
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

juce::String DesktopSoundSettings::findProgram (const juce::String& name) const
{
    for (const auto& folder : juce::StringArray::fromTokens (path, ":", {}))
    {
        // An empty or relative entry would make the search depend on the working folder.
        if (!juce::File::isAbsolutePath (folder))
            continue;
        const auto file = juce::File (folder).getChildFile (name);
        // Folders usually carry the execute bit too, so access alone would accept a folder with
        // the program's name.
        if (file.existsAsFile() && ::access (file.getFullPathName().toRawUTF8(), X_OK) == 0)
            return file.getFullPathName();
    }
    return {};
}

// The candidates' order outweighs the path's: pavucontrol in the last folder wins over
// gnome-control-center in the first. With only the latter in /usr/bin, the result is
// "/usr/bin/gnome-control-center", "sound".
juce::StringArray DesktopSoundSettings::command() const
{
    for (const auto& candidate : candidates())
    {
        const auto program = findProgram (candidate.front());
        if (program.isEmpty())
            continue;
        // The full path is needed because execv does not search $PATH.
        juce::StringArray result{program};
        for (size_t i = 1; i < candidate.size(); ++i)
            result.add (candidate[i]);
        return result;
    }
    return {};
}

bool DesktopSoundSettings::open()
{
    const auto program = command();
    return !program.isEmpty() && startDetached (program);
}
