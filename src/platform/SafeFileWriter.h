// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so command-line tools can use it as well.

#include <filesystem>
#include <string_view>

// Replaces a file's content so that a crash, a kill or a full disk never leaves it half
// written or deleted: the new content goes to a temporary file in the same folder, is
// flushed to the disk and then renamed over the old file in one step.
class SafeFileWriter
{
public:
    // Writes `content` to `target`, creating its folder when missing. On failure the old
    // file stays exactly as it was and no temporary file is left behind; only a failed sync
    // of the folder after the rename leaves the new content in place, reported as a failure
    // all the same. Temporaries that an earlier write which never ended left in the folder
    // are removed first.
    static bool write (const std::filesystem::path& target, std::string_view content);

    enum class Move
    {
        moved,
        targetExists,
        failed
    };
    // Renames a file in one step, never over an existing one.
    static Move renameWithoutReplacing (const std::filesystem::path& from, const std::filesystem::path& to);
};
