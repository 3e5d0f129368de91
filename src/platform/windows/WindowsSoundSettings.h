// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundSettings.h"

// The system's tool for the card's driver on Windows: Device Manager ("mmc devmgmt.msc").
class WindowsSoundSettings : public SoundSettings
{
public:
    bool open() override;
};
