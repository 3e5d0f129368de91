// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SystemDriverDevices.h"

#include "platform/RuntimeFolder.h"
#include "platform/windows/BridgeDriverDevices.h"
#include "platform/windows/SetupApiDriverDevices.h"

std::unique_ptr<DriverDevices> SystemDriverDevices::make()
{
    // A simulator's runtime folder named in the environment (under Wine): its driver, through
    // its bridge. Otherwise the card's real driver.
    const auto runtime = RuntimeFolder::get();
    if (runtime != juce::File())
        return std::make_unique<BridgeDriverDevices> (runtime);
    return std::make_unique<SetupApiDriverDevices>();
}
