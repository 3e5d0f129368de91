// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateProgramFolder.h"

#include <unistd.h>

namespace
{
const juce::String programName = "sorell-panel";

// The panel finds its folder through the path it was started by: the binary itself must
// lie here, not a symbolic link to it. A hard link costs nothing; a copy does as well.
bool placeProgram (const juce::File& built, const juce::File& target)
{
    if (::link (built.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
        return true;
    return built.copyFileTo (target) && target.setExecutePermission (true);
}
} // namespace

PrivateProgramFolder::PrivateProgramFolder()
{
    static int made = 0;
    root = juce::File (SORELL_TEST_ARTIFACTS_DIR)
               .getChildFile ("program-" + juce::String (::getpid()) + "-" + juce::String (++made));
    root.deleteRecursively();
    if (!root.createDirectory())
        return;
    const juce::File built (SORELL_TEST_PROGRAM_DIR);
    ready = placeProgram (built.getChildFile (programName), root.getChildFile (programName));
    for (const auto& entry : built.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        if (entry.getFileName() == programName || entry.getFileName() == "setting")
            continue;
        ready = ready && entry.createSymbolicLink (root.getChildFile (entry.getFileName()), false);
    }
}

PrivateProgramFolder::~PrivateProgramFolder()
{
    // Links only: the built folder's files stay.
    root.deleteRecursively (false);
}
