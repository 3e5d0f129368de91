// SPDX-License-Identifier: GPL-3.0-or-later
// Entry points shared by the Tamsel, Verin, VerinPro and Marrow libraries.
#include "CardFamily.h"
#include "LibraryLink.h"
#include "SimWire.h"
#include "platform/GbkCodec.h"

#include <cstdio>
#include <cstring>

namespace
{
// Translates C calls into requests on the shared LibraryLink and its results into the status codes
// below. Block sizes that differ between cards come from the family this library is built for, so
// one source serves several libraries. Plain reads and sends go through result; getUpdateInfo and
// updateTexiao build or take apart their messages themselves and check the reply's length first.
constexpr int ok = 0;
constexpr int noCard = -1;
constexpr int unreadableFile = -2;
constexpr size_t largestEffectFile = 1u << 20;

// Looked up on the first call and kept; the lookup must find the built-in family name, as the
// pointer is dereferenced unchecked.
const CardFamily& family()
{
    static const CardFamily* f = CardFamily::find (SORELL_LIBRARY_FAMILY);
    return *f;
}

int result (bool done)
{
    return done ? ok : noCard;
}

// Paths arrive in the panel's ANSI code page (GBK); the file system speaks UTF-8.
std::string systemPath (const char* gbkPath)
{
    return GbkCodec::toUtf8 (gbkPath, std::strlen (gbkPath));
}

// Appends to bytes, so the caller passes an empty vector; after false it may hold part of the
// file.
bool readFile (const char* gbkPath, std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen (systemPath (gbkPath).c_str(), "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[65536];
    size_t got = 0;
    // The limit is tested after each read, so memory use exceeds it by less than one chunk. A file
    // of 1048577 bytes fills 16 chunks exactly to the limit, adds one byte with the next read, and
    // is then refused below.
    while ((got = std::fread (chunk, 1, sizeof (chunk), file)) > 0 && bytes.size() <= largestEffectFile)
        bytes.insert (bytes.end(), chunk, chunk + got);
    const bool complete = std::ferror (file) == 0 && bytes.size() <= largestEffectFile;
    std::fclose (file);
    return complete;
}
} // namespace

HIDCTRL_EXPORT int initHIDCtrl (HidCtrlCallback callback)
{
    LibraryLink::instance().start (callback);
    return ok;
}

HIDCTRL_EXPORT int getDeviceInfo (unsigned char* info250)
{
    return result (LibraryLink::instance().read (SimWire::getDeviceInfo, info250, HidCtrl::deviceInfoSize));
}

HIDCTRL_EXPORT int getUIPara (unsigned char* uiBlock)
{
    return result (LibraryLink::instance().read (SimWire::getUi, uiBlock, family().uiSize));
}

HIDCTRL_EXPORT int SendUIPara (const unsigned char* uiBlock)
{
    return result (LibraryLink::instance().send (SimWire::sendUi, uiBlock, family().uiSize));
}

HIDCTRL_EXPORT int getUserPara (unsigned char* userBlock)
{
    return result (LibraryLink::instance().read (SimWire::getUser, userBlock, family().userSize));
}

HIDCTRL_EXPORT int SendUserPara (const unsigned char* userBlock)
{
    return result (LibraryLink::instance().send (SimWire::sendUser, userBlock, family().userSize));
}

HIDCTRL_EXPORT int getUpdateInfo (int32_t* status, char* newVersion20, char* spare20, char* description1024)
{
    std::vector<uint8_t> reply;
    // The exact length is required because the fields are copied from fixed offsets: a status
    // word, two version fields and the description.
    if (!LibraryLink::instance().request (SimWire::getUpdateInfo, nullptr, 0, reply) ||
        reply.size() != 4 + 2 * HidCtrl::updateVersionSize + HidCtrl::updateDescriptionSize)
        return noCard;
    const uint8_t* at = reply.data();
    if (status != nullptr)
        *status = static_cast<int32_t> (DriverFrame::getWord (at));
    // The position moves on even when the caller passed null for a field, so the later fields keep
    // their offsets.
    at += 4;
    if (newVersion20 != nullptr)
        std::memcpy (newVersion20, at, HidCtrl::updateVersionSize);
    at += HidCtrl::updateVersionSize;
    if (spare20 != nullptr)
        std::memcpy (spare20, at, HidCtrl::updateVersionSize);
    at += HidCtrl::updateVersionSize;
    if (description1024 != nullptr)
        std::memcpy (description1024, at, HidCtrl::updateDescriptionSize);
    return ok;
}

HIDCTRL_EXPORT int checkSpecUpdate (const char* upgradeCode)
{
    if (upgradeCode == nullptr)
        return noCard;
    const auto* bytes = reinterpret_cast<const uint8_t*> (upgradeCode);
    // Sends at most 1024 bytes and no terminator; the frame's length marks the end.
    return result (LibraryLink::instance().send (SimWire::checkUpdate, bytes, ::strnlen (upgradeCode, 1024)));
}

// 1 when the card took the file; then event 5 reports the progress.
HIDCTRL_EXPORT int updateTexiao (int32_t slot, const char* path)
{
    std::vector<uint8_t> file;
    if (path == nullptr || !readFile (path, file))
        return unreadableFile;
    const size_t pathLength = ::strnlen (path, 4096);
    // The message holds the slot, the path's length, the path and the file's content. The length
    // tells where the content begins: a 10-byte path and a 300-byte file make 8 + 10 + 300 = 318
    // bytes. The path goes out in its original code page, not as UTF-8.
    std::vector<uint8_t> message (8);
    DriverFrame::putWord (&message[0], static_cast<uint32_t> (slot));
    DriverFrame::putWord (&message[4], static_cast<uint32_t> (pathLength));
    message.insert (message.end(), path, path + pathLength);
    message.insert (message.end(), file.begin(), file.end());
    std::vector<uint8_t> reply;
    if (!LibraryLink::instance().request (SimWire::uploadEffect, message.data(), message.size(), reply) ||
        reply.size() != 4)
        return noCard;
    // The card's own answer is handed to the caller unchanged.
    return static_cast<int32_t> (DriverFrame::getWord (reply.data()));
}
