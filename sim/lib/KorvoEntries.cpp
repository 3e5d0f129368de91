// SPDX-License-Identifier: GPL-3.0-or-later
// The Korvo library's entry points.
#include "LibraryLink.h"
#include "SimWire.h"

namespace
{
// Passes calls from a program to the shared LibraryLink, pairing each operation word with its
// fixed block size, and turns success into 0 and failure into -1. Events come back through the
// callback given to ExportedFunction.
int result (bool done)
{
    return done ? 0 : -1;
}
} // namespace

HIDCTRL_EXPORT int ExportedFunction (HidCtrlCallback callback)
{
    // Starting only launches the event thread, so 0 says nothing about a card.
    LibraryLink::instance().start (callback);
    return 0;
}

HIDCTRL_EXPORT int DeviceGetInfo (unsigned char* info512)
{
    return result (LibraryLink::instance().read (SimWire::korvoGetInfo, info512, HidCtrl::korvoInfoSize));
}

HIDCTRL_EXPORT int DeviceGetSetting (unsigned char* settings56)
{
    return result (LibraryLink::instance().read (SimWire::korvoGetSettings, settings56, HidCtrl::korvoSettingsSize));
}

HIDCTRL_EXPORT int ExportedFunction2 (const unsigned char* settings56)
{
    return result (LibraryLink::instance().send (SimWire::korvoSendSettings, settings56, HidCtrl::korvoSettingsSize));
}
