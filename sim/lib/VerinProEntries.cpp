// SPDX-License-Identifier: GPL-3.0-or-later
// The VerinPro library's effect record and scene entry points.
#include "LibraryLink.h"
#include "SimWire.h"

namespace
{
// Gives the effect record, its separate microphone, reverb and echo blocks, and the scenes their
// own calls, each a single request through the shared LibraryLink. The caller's buffers must hold
// the full fixed size, as only null is checked. A failure of whatever kind becomes -1.
int result (bool done)
{
    return done ? 0 : -1;
}
} // namespace

HIDCTRL_EXPORT int getUIParaF10 (unsigned char* record98)
{
    return result (LibraryLink::instance().read (SimWire::getEffect, record98, HidCtrl::effectRecordSize));
}

HIDCTRL_EXPORT int SendUIParaF10MIC (const unsigned char* micBlock26)
{
    return result (LibraryLink::instance().send (SimWire::sendMic, micBlock26, HidCtrl::micBlockSize));
}

HIDCTRL_EXPORT int SendUIParaF10REB (const unsigned char* reverbBlock40)
{
    return result (LibraryLink::instance().send (SimWire::sendReverb, reverbBlock40, HidCtrl::reverbBlockSize));
}

HIDCTRL_EXPORT int SendUIParaF10ECHO (const unsigned char* echoBlock32)
{
    return result (LibraryLink::instance().send (SimWire::sendEcho, echoBlock32, HidCtrl::echoBlockSize));
}

HIDCTRL_EXPORT int SendUIParaF10Setting (const unsigned char* record98)
{
    return result (LibraryLink::instance().send (SimWire::sendEffect, record98, HidCtrl::effectRecordSize));
}

HIDCTRL_EXPORT int SaveF10Setting()
{
    std::vector<uint8_t> reply;
    // Uses request directly, because send refuses null data and this operation carries none.
    return result (LibraryLink::instance().request (SimWire::saveEffect, nullptr, 0, reply));
}

HIDCTRL_EXPORT int SetEnv (int32_t operation, int32_t scene)
{
    // Two words in a fixed order, the operation first and the scene second; negative values keep
    // their bit pattern through the cast.
    uint8_t message[8];
    DriverFrame::putWord (&message[0], static_cast<uint32_t> (operation));
    DriverFrame::putWord (&message[4], static_cast<uint32_t> (scene));
    return result (LibraryLink::instance().send (SimWire::setScene, message, sizeof (message)));
}
