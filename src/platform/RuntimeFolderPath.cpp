// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RuntimeFolderPath.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Chooses the runtime folder's path from the environment and makes the folder private to the user.
// A variable set to an empty string counts as unset, so the next choice applies. Nothing is
// cached, so each call follows the current environment.
const char* variable (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr && *value != 0 ? value : nullptr;
}
} // namespace

std::string RuntimeFolderPath::get()
{
    if (const char* explicitDir = variable ("SORELL_RUNTIME_DIR"))
        return explicitDir;
    if (const char* xdg = variable ("XDG_RUNTIME_DIR"))
        return std::string (xdg) + "/sorell";
    return "/tmp/sorell-" + std::to_string (::getuid());
}

bool RuntimeFolderPath::ensureExists()
{
    // For "/run/user/1000/sorell" the loop tries "/run", "/run/user" and "/run/user/1000"; the
    // search starts at 1 to skip the root's slash.
    const auto path = get();
    // Parents too: a folder named by SORELL_RUNTIME_DIR may lie below folders not made yet.
    for (auto slash = path.find ('/', 1); slash != std::string::npos; slash = path.find ('/', slash + 1))
        if (::mkdir (path.substr (0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    if (::mkdir (path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {
    };
    // EEXIST was accepted above, so what is there may be a file or belong to someone else.
    if (::stat (path.c_str(), &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != ::getuid())
        return false;
    // Needed for a folder that existed with wider rights, since mkdir's mode applies only to new
    // ones.
    return ::chmod (path.c_str(), 0700) == 0;
}
