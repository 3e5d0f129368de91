// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The Korvo and Marrow pages against the simulator: their card modes also set the driver's
// routing, and a driver held by another device is asked about.

#include "integration/HardwarePageFixture.h"
#include "routing/RouteMatrix.h"
#include "support/RecordingSoundSettings.h"

class RoutingModePageFixture : public HardwarePageFixture
{
protected:
    bool waitForRouting (const RouteMatrix& matrix)
    {
        return waitFor ([&] { return driverCells() == matrix.connectedCells(); });
    }

    void takeDriverDown()
    {
        client ("driver", "down");
        ASSERT_TRUE (waitFor ([this] { return !main->isDriverOpen(); }));
    }

    juce::String questionText() const
    {
        return utf8 ("驱动被占用，请到 设备管理器-->声音、视频和游戏控制器里面禁用类似 \"HD Audio Driver for Display "
                     "Audio\"这样的设备");
    }

    int questionsAsked()
    {
        int count = 0;
        for (const auto& shown : dialogs->shown)
            count += shown.text == questionText() ? 1 : 0;
        return count;
    }

    ScopedRecordingSoundSettings soundSettings;
};
