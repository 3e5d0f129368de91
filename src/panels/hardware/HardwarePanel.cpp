// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/HardwarePanel.h"

namespace
{
HardwarePanel* current = nullptr;
} // namespace

HardwarePanel::HardwarePanel()
{
    current = this;
}

HardwarePanel::~HardwarePanel()
{
    if (current == this)
        current = nullptr;
}

HardwarePanel* HardwarePanel::getInstance()
{
    return current;
}
