// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace/Mp3Library.h"

#include "platform/DebugLog.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedLibrary.h"

namespace
{
// Binds four entry points of a shared library at run time and forwards the preview player's calls
// to them. The constructor looks the functions up once from the handle that open() obtained, and
// each forwarding method tests its own pointer, so a missing symbol silences that one call and
// leaves the others working.
template <typename Function> void resolve (void* handle, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function> (SharedLibrary::symbol (handle, name));
}
} // namespace

std::unique_ptr<PreviewPlayer> Mp3Library::open()
{
    void* handle = SharedLibrary::open (ProgramFolder::child ("libmp3.so"));
    if (handle == nullptr)
        DebugLog::write ("load libmp3 fail");
    // A null handle is wrapped as well, so the caller gets a player object either way and needs no
    // null check.
    return std::unique_ptr<PreviewPlayer> (new Mp3Library (handle));
}

Mp3Library::Mp3Library (void* h) : handle (h)
{
    resolve (handle, "Load", loadFile);
    resolve (handle, "Play", playFile);
    resolve (handle, "Stop", stopFile);
    resolve (handle, "SetVolume", setLevel);
}

Mp3Library::~Mp3Library()
{
    // Unloading stops the library's player first; its thread never outlives the code.
    SharedLibrary::close (handle);
}

void Mp3Library::load (const juce::String& path)
{
    if (loadFile == nullptr)
        return;
    const auto utf16 = path.toUTF16();
    loadFile (reinterpret_cast<const uint16_t*> (utf16.getAddress()));
}

void Mp3Library::play()
{
    if (playFile != nullptr)
        playFile();
}

void Mp3Library::stop()
{
    if (stopFile != nullptr)
        stopFile();
}

void Mp3Library::setVolume (int level)
{
    if (setLevel != nullptr)
        setLevel (level);
}
