// SPDX-License-Identifier: GPL-3.0-or-later
// The whole main content against a simulator whose driver answers every request 120 ms
// late, slower than the poll and a drag's steps but well inside the panel's 250 ms reply
// bound (a reply that comes later loses the driver, and with it the user's unsent values:
// at 200 ms a loaded machine pushed replies past the bound): what the user set is what the
// driver ends with, and a change on one page never undoes routing it did not touch.
#include "app/MainContentComponent.h"
#include "panels/driver/VerinSoftPanel.h"
#include "platform/DebugLog.h"
#include "support/ComponentSearch.h"
#include "support/MessagePump.h"
#include "support/SettleRequests.h"
#include "support/SimulatorFixture.h"

#include <gtest/gtest.h>

namespace
{
class SlowDriver : public SimulatorFixture
{
protected:
    void TearDown() override
    {
        main.reset();
        SimulatorFixture::TearDown();
    }

    // The panel with the driver page of the product id on show and its sliders enabled.
    void build (const char* productId, const char* pageId)
    {
        client ("set", "driver", "pid", productId);
        client ("set", "driver", "version", "118");
        client ("set", "driver", "ducking", "1");
        main = std::make_unique<MainContentComponent>();
        page = &deep (*main, pageId);
        ASSERT_TRUE (MessagePump::runUntil ([&] { return page->isVisible() && slider ("speedSlider").isEnabled(); }));
        client ("driver", "delay", "120");
    }

    juce::Slider& slider (const char* id) { return deep<juce::Slider> (*page, id); }
    int driverField (const char* name) { return static_cast<int> (state()["driver"][name]); }

    // A drag as the framework delivers it: one value change per step, the message loop
    // running between steps.
    void drag (juce::Slider& s, int from, int to, int steps)
    {
        for (int step = 1; step <= steps; ++step)
        {
            s.setValue (from + (to - from) * step / steps, juce::sendNotificationSync);
            MessagePump::flush (15);
        }
    }

    // The driver stayed slow but was never lost: every reply came within the panel's bound.
    void expectNoLoss() const
    {
        EXPECT_FALSE (log.contains ("main close")) << "a reply came after the panel's bound and the driver was lost";
    }

    DebugLog::Capture log;
    std::unique_ptr<MainContentComponent> main;
    juce::Component* page = nullptr;
};
} // namespace

TEST_F (SlowDriver, DuckingDragEndsWithTheDriverHoldingTheSlidersValue)
{
    build ("4763", "marrowPage");
    auto& speed = slider ("speedSlider");
    drag (speed, 0, 87, 20);
    ASSERT_EQ (speed.getValue(), 87);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return driverField ("duckingSpeed") == 87; }, 15000))
        << "the driver holds " << driverField ("duckingSpeed");

    // Refreshes after the drag show the driver's value, which is the slider's.
    deep<juce::Button> (*main, "driverButton").triggerClick();
    ASSERT_TRUE (settleRequests (main->getDriverRequests())) << "the page's refreshes come back";
    EXPECT_EQ (speed.getValue(), 87);
    EXPECT_EQ (driverField ("duckingSpeed"), 87);
    expectNoLoss();
}

// Whole pairs, a pair with one cell set (a single-channel route wired on the routing page)
// and a route no switch owns: a ducking change on the Verin page, and the rate bar's ducking
// switch that refreshes the page, leave every one of them and every switch as it was.
TEST_F (SlowDriver, VerinDuckingChangeLeavesSwitchesAndCellsAsTheyWere)
{
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {12, 20}, {27, 27}})
        client ("set", "driver", "cell", row, column, 1);
    build ("4776", "verinPage");
    const auto cellsBefore = driverConnections();
    ASSERT_EQ (cellsBefore.size(), 4u);
    auto& switch1 = deep<juce::ComboBox> (*page, "routeSwitch1");
    auto& switch5 = deep<juce::ComboBox> (*page, "routeSwitch5");
    ASSERT_TRUE (MessagePump::runUntil ([&] { return switch1.getSelectedId() == VerinSoftPanel::itemOn; }));
    std::vector<int> switchesBefore;
    for (int number = 1; number <= 8; ++number)
        switchesBefore.push_back (deep<juce::ComboBox> (*page, "routeSwitch" + juce::String (number)).getSelectedId());
    EXPECT_EQ (switch5.getSelectedId(), VerinSoftPanel::itemOff) << "half set shows off";

    drag (slider ("thresholdSlider"), 20, 60, 5);
    auto& duckingBox = deep<juce::ComboBox> (*main, "duckingBox");
    duckingBox.setSelectedId (1, juce::sendNotificationSync);
    duckingBox.setSelectedId (2, juce::sendNotificationSync);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return driverField ("duckingThreshold") == 60; }, 15000));
    ASSERT_TRUE (MessagePump::runUntil ([&] { return driverField ("duckingOn") == 1; }, 15000));
    ASSERT_TRUE (settleRequests (main->getDriverRequests())) << "the page's refreshes come back";

    EXPECT_EQ (driverConnections(), cellsBefore);
    for (int number = 1; number <= 8; ++number)
        EXPECT_EQ (deep<juce::ComboBox> (*page, "routeSwitch" + juce::String (number)).getSelectedId(),
                   switchesBefore[static_cast<size_t> (number - 1)])
            << "switch " << number;
    expectNoLoss();
}
