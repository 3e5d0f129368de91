// SPDX-License-Identifier: GPL-3.0-or-later
// The rate bar and the driver pages against the simulator's driver over the real control socket.
#include "app/MainContentComponent.h"
#include "device/DriverRequests.h"
#include "panels/driver/RatePanel.h"
#include "panels/driver/SoftPanel.h"
#include "panels/driver/VerinSoftPanel.h"
#include "platform/SocketDriverDevices.h"
#include "support/ComponentSearch.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "support/SettleRequests.h"
#include "support/SimulatorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Looks only among the parent's direct children, as findChildWithID does. A missing child and one
// of another type both give a null cast, and the throw then fails the test with the ID in its
// message.
template <typename T = juce::Component> T& child (juce::Component& parent, const juce::String& id)
{
    auto* found = dynamic_cast<T*> (parent.findChildWithID (id));
    if (found == nullptr)
        throw std::runtime_error (("no child " + id).toStdString());
    return *found;
}

// Runs the panels against the driver through one requests object, which they borrow by pointer.
// Panels are locals of a test body, so they are gone before TearDown stops the requests.
class DriverPagesWithSimulator : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        ASSERT_TRUE (requests.openNow());
        requests.start();
    }

    void TearDown() override
    {
        main.reset();
        requests.stop();
        SimulatorFixture::TearDown();
    }

    // Waits until the pages' requests are answered and their replies shown.
    void settle() { ASSERT_TRUE (settleRequests (requests)); }

    int driverField (const char* name) { return static_cast<int> (state()["driver"][name]); }


    // The synchronous notification runs the box's listener before setSelectedId returns, so settle
    // has its request to wait for. Choosing the ID that is already selected would notify no one.
    void choose (juce::ComboBox& box, int id)
    {
        box.setSelectedId (id, juce::sendNotificationSync);
        settle();
    }

    // No one hears its news, so it does not poll: the driver sees the pages' requests alone.
    DriverRequests requests{std::make_unique<SocketDriverDevices>(), nullptr};
    std::unique_ptr<MainContentComponent> main;
};
} // namespace

TEST_F (DriverPagesWithSimulator, EveryRateBarChoiceReachesTheDriver)
{
    // Set before the bar exists: the bar reads the driver when it is built, and no refresh is
    // called before its text is checked.
    client ("set", "driver", "rate", "48000");
    RatePanel bar (&requests);
    settle();
    auto& rateBox = child<juce::ComboBox> (bar, "rateBox");
    ASSERT_EQ (rateBox.getNumItems(), 6);
    EXPECT_EQ (rateBox.getText(), "48000Hz");

    // The IDs are places in the list, not values: rate ID 4 is 96000 and buffer ID 5 is 512.
    // Ducking ID 2 means on, which the driver holds as 1.
    choose (rateBox, 4);
    EXPECT_EQ (driverField ("rate"), 96000);
    choose (child<juce::ComboBox> (bar, "bufferBox"), 5);
    EXPECT_EQ (driverField ("buffer"), 512);
    choose (child<juce::ComboBox> (bar, "latencyBox"), 7);
    EXPECT_EQ (driverField ("latency"), 7);
    choose (child<juce::ComboBox> (bar, "duckingBox"), 2);
    EXPECT_EQ (driverField ("duckingOn"), 1);

    ScopedRecordingDialogs dialogs;
    // The answers are taken in order: the first click gets 2, which leaves the counter alone, and
    // the second gets 1, which resets.
    dialogs->threeWayAnswers = {2, 1};
    const int resets = driverField ("asioResets");
    // triggerClick only posts the click, so the message loop has to run before settle has a
    // request to wait for.
    child<juce::Button> (bar, "resetButton").triggerClick();
    MessagePump::flush (5);
    settle();
    EXPECT_EQ (driverField ("asioResets"), resets) << "不复位";
    child<juce::Button> (bar, "resetButton").triggerClick();
    MessagePump::flush (5);
    settle();
    EXPECT_EQ (driverField ("asioResets"), resets + 1) << "复位";

    // The driver changes on its own; the bar follows on refresh.
    client ("set", "driver", "rates", "32000,0,44100");
    client ("set", "driver", "rate", "44100");
    client ("set", "driver", "buffer", "64");
    client ("set", "driver", "latency", "2");
    bar.refresh();
    settle();
    EXPECT_EQ (rateBox.getNumItems(), 2);
    EXPECT_EQ (rateBox.getText(), "44100Hz");
    EXPECT_EQ (child<juce::ComboBox> (bar, "bufferBox").getSelectedId(), 2);
    EXPECT_EQ (child<juce::ComboBox> (bar, "latencyBox").getSelectedId(), 2);
}

TEST_F (DriverPagesWithSimulator, VerinPageSlidersAndSwitchPairs)
{
    client ("set", "driver", "ducking", "1");
    client ("set", "driver", "cell", "27", "27", "1"); // a route set on the routing page
    SoftPanel panel (&requests);
    panel.setMode ("Verin_MO");
    panel.refresh();
    settle();
    auto& page = child (panel, "verinPage");

    const std::pair<const char*, const char*> sliders[] = {
        {"speedSlider", "duckingSpeed"}, {"thresholdSlider", "duckingThreshold"}, {"depthSlider", "duckingDepth"}};
    // The sliders get different values, 11, 22 and 33, so one that wrote to another's field would
    // be caught.
    int value = 11;
    for (const auto& [id, field] : sliders)
    {
        auto& slider = child<juce::Slider> (page, id);
        ASSERT_TRUE (slider.isEnabled()) << id;
        slider.setValue (value, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (driverField (field), value) << id;
        value += 11;
    }

    // The first cell of each switch's pair; the second lies one row down and one column right.
    // Switch 7 has {12, 0} here, so it sets {12, 0} and {13, 1}.
    const std::pair<int, int> firstCells[] = {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {12, 20}, {20, 12}, {12, 0}, {0, 12}};
    for (int number = 1; number <= 8; ++number)
        choose (child<juce::ComboBox> (page, "routeSwitch" + juce::String (number)), VerinSoftPanel::itemOn);
    auto expected = std::vector<std::pair<int, int>>{{27, 27}};
    for (const auto& [row, column] : firstCells)
    {
        expected.emplace_back (row, column);
        expected.emplace_back (row + 1, column + 1);
    }
    // The driver's connections are compared in order of row and then column, which the switches do
    // not follow: {2, 0} was added before {0, 2}.
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (driverConnections(), expected);

    for (int number = 1; number <= 8; ++number)
        choose (child<juce::ComboBox> (page, "routeSwitch" + juce::String (number)), VerinSoftPanel::itemOff);
    EXPECT_EQ (driverConnections(), (std::vector<std::pair<int, int>>{{27, 27}})) << "every other cell stays";
}

// A refresh only shows: the pair's one set cell, a route wired on the routing page, stays.
TEST_F (DriverPagesWithSimulator, HalfSetPairShowsOffAndKeepsItsCell)
{
    SoftPanel panel (&requests);
    panel.setMode ("Tamsel_MO");
    auto& switch7 = child<juce::ComboBox> (child (panel, "verinPage"), "routeSwitch7");
    choose (switch7, VerinSoftPanel::itemOn);
    ASSERT_EQ (driverConnections(), (std::vector<std::pair<int, int>>{{12, 0}, {13, 1}}));

    client ("set", "driver", "cell", "13", "1", "0");
    panel.refresh();
    settle();
    EXPECT_EQ (switch7.getSelectedId(), VerinSoftPanel::itemOff);
    // Whatever showing the switch posted has run, and anything it sent has been answered.
    ASSERT_TRUE (MessagePump::runQueued());
    settle();
    // Had showing Off counted as choosing Off, the page would have cleared {12, 0} as well.
    EXPECT_EQ (driverConnections(), (std::vector<std::pair<int, int>>{{12, 0}}));
}

TEST_F (DriverPagesWithSimulator, ResetRoutesLeavesOnlyTheDefault)
{
    client ("set", "driver", "cell", "27", "27", "1");
    SoftPanel panel (&requests);
    panel.setMode ("Marrow_MO");
    // The second pass starts from the routes the first one left, so it also shows that a reset
    // replaces an earlier default.
    for (const int flag : {1, 0})
    {
        panel.resetRoutes (flag);
        settle();
        const auto expected = flag == 1 ? RouteMatrix::hardwareModeDefault() : RouteMatrix::softwareModeDefault();
        // A cell number is row * side + column, so division and remainder give the pair back: with
        // 28 to a side, cell 335 is row 11, column 27.
        std::vector<std::pair<int, int>> cells;
        for (const int cell : expected.connectedCells())
            cells.emplace_back (cell / RouteMatrix::side, cell % RouteMatrix::side);
        EXPECT_EQ (driverConnections(), cells) << flag;
    }
}

TEST_F (DriverPagesWithSimulator, DuckingSwitchOnTheBarRefreshesTheMarrowPage)
{
    client ("set", "driver", "pid", "4763");
    client ("set", "driver", "ducking", "0");
    client ("set", "driver", "version", "118");
    // This component is not given the fixture's requests, so settle could not tell when its work
    // is done; the test waits for what shows on the page and in the driver instead.
    main = std::make_unique<MainContentComponent>();
    auto& marrowPage = *findDeep (*main, "marrowPage");
    ASSERT_TRUE (MessagePump::runUntil ([&] { return marrowPage.isVisible(); }));
    auto& speed = child<juce::Slider> (marrowPage, "speedSlider");
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !speed.isEnabled(); }));

    child<juce::ComboBox> (*findDeep (*main, "ratePanel"), "duckingBox").setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return speed.isEnabled(); })) << "the driver page read the switch";
    EXPECT_EQ (driverField ("duckingOn"), 1);

    speed.setValue (64, juce::sendNotificationSync);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return driverField ("duckingSpeed") == 64; }));
}
