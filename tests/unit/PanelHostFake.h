// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as the pages see it, for the pages' unit tests: records what the pages
// report and ask, and answers whether the driver is open as the test says. Installed as
// the program's host for its life.

#include "panels/PanelHost.h"

#include <utility>
#include <vector>

class PanelHostFake : public PanelHost
{
public:
    PanelHostFake() : previous (PanelHost::getInstance()) { PanelHost::setInstance (this); }
    ~PanelHostFake() override { PanelHost::setInstance (previous); }

    PanelHostFake (const PanelHostFake&) = delete;
    PanelHostFake& operator= (const PanelHostFake&) = delete;

    void postCardReport (int present, const juce::String& description) override
    {
        cardReports.emplace_back (present, description);
    }
    void setSaveEffectButtonVisible (bool visible) override { saveEffectVisible = visible; }
    bool isDriverOpen() const override { return driverOpen; }
    void resetDriverRoutes (int flag) override { routeResets.push_back (flag); }

    bool driverOpen = true;
    bool saveEffectVisible = false;
    std::vector<std::pair<int, juce::String>> cardReports;
    std::vector<int> routeResets;

private:
    PanelHost* previous;
};
