// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the fuzz targets can use it.

#include <cstddef>
#include <filesystem>
#include <string>

// Reads a whole regular file of bounded size. Anything else (a folder, a named pipe, a
// device) is refused without being read, so it can never hang the reader.
namespace RegularFile
{
enum class Result
{
    ok,
    unreadable,
    tooLarge
};

Result read (const std::filesystem::path& file, std::size_t maxSize, std::string& text);
} // namespace RegularFile
