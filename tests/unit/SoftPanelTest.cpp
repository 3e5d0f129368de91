// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/SoftPanel.h"
#include "panels/driver/DuckingSoftPanel.h"
#include "panels/driver/VerinSoftPanel.h"
#include "platform/Utf8.h"
#include "skin/PrefixSlider.h"
#include "support/MessagePump.h"
#include "unit/DriverPagesFake.h"

#include <gtest/gtest.h>

namespace
{
using Values = std::vector<std::vector<uint32_t>>;
// Selects, among what the driver was sent, the sets that carry the three slider values.
constexpr uint32_t itemDuckingParameters = 15;

int cell (int row, int column)
{
    // Cells are stored row by row, RouteMatrix::side to a row, so cell (1, 1) is index side + 1.
    return column + RouteMatrix::side * row;
}

// Looks only among direct children. A missing child or one of another type throws with its ID in
// the message, which fails the test at once and spares callers a null check.
template <typename T = juce::Component> T& child (juce::Component& parent, const juce::String& id)
{
    auto* found = dynamic_cast<T*> (parent.findChildWithID (id));
    if (found == nullptr)
        throw std::runtime_error (("no child " + id).toStdString());
    return *found;
}

struct DriverPageFixture : ::testing::Test
{
    FakeDriverChannel fake;
    // Bound to the driver inside fake, so fake has to be declared first.
    FakePageDriver& driver = *fake.driver;

    // The four numbers in braces are ducking on or off, threshold, depth and speed. The sliders
    // therefore start at threshold 30, depth 50 and speed 40, which the tests below expect.
    DriverPageFixture() { driver.setStatus (48000, 2, 128, 118, {1, 30, 50, 40}); }

    // Waits for the replies of what the pages asked so far.
    void settle() { ASSERT_TRUE (fake.settle()); }

    // Waits, then forgets what was sent.
    void forget()
    {
        // Waiting comes first: a write still under way would otherwise be recorded after the lists
        // were cleared and be counted for the test. The read counters and the driver's matrix are
        // left alone.
        settle();
        driver.sets.clear();
        driver.routeWrites.clear();
    }
};

struct VerinPageFixture : DriverPageFixture
{
    // Belongs to the derived fixture, so it is destroyed before the channel whose requests it
    // points to.
    std::unique_ptr<VerinSoftPanel> page;

    // Kept apart from the constructor so that a test can first fill the driver's matrix, which the
    // page then shows after its refresh.
    void build()
    {
        page = std::make_unique<VerinSoftPanel> (&fake.requests);
        page->refresh();
        forget();
    }

    void choose (int number, int item)
    {
        // The synchronous notification runs the page's handler inside this call, and settle() then
        // waits for the driver's part. A combo box does not notify when the item is already
        // selected, so choosing the shown item again sends nothing.
        routeSwitch (number).setSelectedId (item, juce::sendNotificationSync);
        settle();
    }

    void refresh()
    {
        page->refresh();
        settle();
    }

    juce::ComboBox& routeSwitch (int number)
    {
        return child<juce::ComboBox> (*page, "routeSwitch" + juce::String (number));
    }
    juce::Slider& slider (const char* id) { return child<juce::Slider> (*page, id); }
};
} // namespace

TEST_F (DriverPageFixture, ModeKeyChoosesTheSubPage)
{
    SoftPanel panel (&fake.requests);
    EXPECT_EQ (panel.getNumChildComponents(), 4);
    // The key is searched for parts of text and not compared whole, so "xKorvo_MOx" still finds
    // the Korvo page. With several parts the order of the tests decides, not their place in the
    // key: "Marrow_MO/Tamsel_MO" shows the Verin page.
    const std::pair<const char*, const char*> cases[] = {
        {"OFF", ""},
        {"Verin_MO", "verinPage"},
        {"VerinP_MO", "verinPage"},
        {"Tamsel_MO", "verinPage"},
        {"Marrow_MO", "marrowPage"},
        {"Korvo_MO", "korvoPage"},
        {"OTHER", "otherPage"},
        {"VerinPro_MO", "otherPage"}, // the hardware page's key is not a driver key
        {"marrow_mo", "otherPage"},   // the tests are case-sensitive
        {"", "otherPage"},
        {"Korvo_MO/OFF", ""},                 // "OFF" is tested first
        {"Korvo_MO/Marrow_MO", "marrowPage"}, // then the Verin, Marrow and Korvo keys in turn
        {"Marrow_MO/Tamsel_MO", "verinPage"},
        {"xKorvo_MOx", "korvoPage"},
    };
    for (const auto& [key, shown] : cases)
    {
        panel.setMode (key);
        // Collects every visible sub-page, so a page left showing from the row before would appear
        // in the list and fail the comparison. The same panel is used for the whole table for that
        // reason.
        juce::StringArray visible;
        for (auto* page : panel.getChildren())
            if (page->isVisible())
                visible.add (page->getComponentID());
        EXPECT_EQ (visible.joinIntoString (","), shown) << key;
    }
}

TEST_F (DriverPageFixture, RefreshReadsOnlyTheVisibleSubPage)
{
    SoftPanel panel (&fake.requests);
    forget();

    struct Case
    {
        const char* key;
        int statusReads, routeReads;
    };
    // Before any mode three pages lie on top of one another; the Verin page is refreshed.
    const Case cases[] = {{nullptr, 1, 1}, {"OFF", 0, 0},      {"Marrow_MO", 1, 0},
                          {"OTHER", 1, 0}, {"Korvo_MO", 1, 0}, {"Tamsel_MO", 1, 1}};
    for (const auto& c : cases)
    {
        if (c.key != nullptr)
            panel.setMode (c.key);
        driver.statusReads = 0;
        driver.routeReads = 0;
        panel.refresh();
        settle();
        EXPECT_EQ (driver.statusReads, c.statusReads) << (c.key ? c.key : "no mode");
        EXPECT_EQ (driver.routeReads, c.routeReads) << (c.key ? c.key : "no mode");
    }
}

TEST_F (DriverPageFixture, ResetRoutesWritesTheModesDefault)
{
    SoftPanel panel (&fake.requests);
    settle();
    // A cell set beforehand shows that a reset replaces the whole matrix: the writes must equal
    // the defaults exactly, whatever the driver held.
    driver.matrix.cells[static_cast<size_t> (cell (27, 27))] = 1;

    panel.resetRoutes (1);
    // Waiting between the two resets keeps them as two separate writes, in the order they were
    // asked for.
    settle();
    panel.resetRoutes (0);
    settle();
    ASSERT_EQ (driver.routeWrites.size(), 2u);
    EXPECT_EQ (driver.routeWrites[0], RouteMatrix::hardwareModeDefault());
    EXPECT_EQ (driver.routeWrites[1], RouteMatrix::softwareModeDefault());
}

TEST_F (VerinPageFixture, LayoutAndSliderCaption)
{
    build();
    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        {"speedSlider", {100, 30, 160, 24}},  {"thresholdSlider", {360, 30, 160, 24}},
        {"depthSlider", {620, 30, 160, 24}},  {"routeSwitch1", {115, 84, 80, 26}},
        {"routeSwitch4", {700, 84, 80, 26}},  {"routeSwitch5", {115, 138, 80, 26}},
        {"routeSwitch8", {700, 138, 80, 26}},
    };
    for (const auto& [id, bounds] : places)
        EXPECT_EQ (child (*page, id).getBounds(), bounds) << id;
    EXPECT_NE (dynamic_cast<PrefixSlider*> (&slider ("speedSlider")), nullptr);
    // 50 is the driver's depth from the fixture, and the 0 passed in has no influence on the text.
    EXPECT_EQ (slider ("depthSlider").getTextFromValue (0), utf8 ("当前设置50"));
}

TEST_F (VerinPageFixture, SwitchSetsItsPairAndKeepsEveryOtherCell)
{
    // Set before build() so that the page reads them. Cell (12, 20) is one half of the pair of
    // switch 5, which therefore shows off; the other two lie outside that pair and must come
    // through unchanged, including the value 3.
    driver.matrix.cells[static_cast<size_t> (cell (12, 20))] = 1;
    driver.matrix.cells[static_cast<size_t> (cell (5, 7))] = 1;
    driver.matrix.cells[static_cast<size_t> (cell (27, 0))] = 3;
    build();
    ASSERT_EQ (routeSwitch (5).getSelectedId(), VerinSoftPanel::itemOff);

    auto expected = driver.matrix;
    expected.cells[static_cast<size_t> (cell (12, 20))] = 1;
    expected.cells[static_cast<size_t> (cell (13, 21))] = 1;
    choose (5, VerinSoftPanel::itemOn);
    ASSERT_EQ (driver.routeWrites.size(), 1u);
    EXPECT_EQ (driver.routeWrites[0], expected);

    // Switching off clears both cells, also (12, 20), which was set before the switch was first
    // touched.
    expected.cells[static_cast<size_t> (cell (12, 20))] = 0;
    expected.cells[static_cast<size_t> (cell (13, 21))] = 0;
    choose (5, VerinSoftPanel::itemOff);
    ASSERT_EQ (driver.routeWrites.size(), 2u);
    EXPECT_EQ (driver.routeWrites[1], expected);
}

TEST_F (VerinPageFixture, EachSwitchOwnsItsPair)
{
    // The first cell of each pair; the second lies one row down and one column right. Switch 5
    // thus owns (12, 20) and (13, 21).
    const std::array<std::pair<int, int>, 8> firstCells{
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}, {12, 20}, {20, 12}, {12, 0}, {0, 12}}};
    build();
    for (int number = 1; number <= 8; ++number)
    {
        // With an empty matrix in the driver, the written matrix can hold nothing but the chosen
        // switch's own pair.
        driver.matrix = {};
        driver.routeWrites.clear();
        choose (number, VerinSoftPanel::itemOn);
        const auto [row, column] = firstCells[static_cast<size_t> (number - 1)];
        ASSERT_EQ (driver.routeWrites.size(), 1u) << number;
        EXPECT_EQ (driver.routeWrites[0].connectedCells(),
                   (std::vector<int>{cell (row, column), cell (row + 1, column + 1)}))
            << "switch " << number;
        // Puts the display back to off without running the handler, so no further write is sent.
        routeSwitch (number).setSelectedId (VerinSoftPanel::itemOff, juce::dontSendNotification);
    }
}

// A refresh only shows: a pair with one cell set shows the switch off and its cell stays.
TEST_F (VerinPageFixture, RefreshShowsWholePairsAndKeepsHalfSetOnes)
{
    build();
    choose (1, VerinSoftPanel::itemOn);
    ASSERT_EQ (driver.matrix.connectedCells(), (std::vector<int>{cell (0, 0), cell (1, 1)}));
    forget();

    // The driver loses one cell of switch 1 and carries switch 6 whole (any non-zero value).
    driver.matrix.cells[static_cast<size_t> (cell (1, 1))] = 0;
    // Switch 6 owns (20, 12) and (21, 13). The values 1 and 2 both count as connected, so the
    // switch must show on.
    driver.matrix.cells[static_cast<size_t> (cell (20, 12))] = 1;
    driver.matrix.cells[static_cast<size_t> (cell (21, 13))] = 2;
    const auto held = driver.matrix;
    refresh();
    EXPECT_EQ (routeSwitch (1).getSelectedId(), VerinSoftPanel::itemOff);
    EXPECT_EQ (routeSwitch (6).getSelectedId(), VerinSoftPanel::itemOn);

    // Delivers messages that are still queued, so that a write the refresh had merely postponed
    // would show up in the checks below.
    ASSERT_TRUE (MessagePump::runQueued());
    settle();
    EXPECT_TRUE (driver.routeWrites.empty()) << "a refresh writes nothing";
    EXPECT_TRUE (driver.sets.empty());
    EXPECT_EQ (driver.matrix, held) << "the one set cell of switch 1 stays";
}

TEST_F (VerinPageFixture, FailedRoutingReadChangesNothing)
{
    driver.matrix.cells[static_cast<size_t> (cell (0, 0))] = 1;
    driver.matrix.cells[static_cast<size_t> (cell (1, 1))] = 1;
    build();
    ASSERT_EQ (routeSwitch (1).getSelectedId(), VerinSoftPanel::itemOn);

    // A switch changes two cells of the matrix the driver holds now. When that cannot be read
    // there is nothing to base the new matrix on, so no write may follow.
    driver.failRouting = true;
    choose (2, VerinSoftPanel::itemOn);
    refresh();
    EXPECT_TRUE (driver.routeWrites.empty());
    EXPECT_EQ (routeSwitch (1).getSelectedId(), VerinSoftPanel::itemOn);
    EXPECT_EQ (routeSwitch (2).getSelectedId(), VerinSoftPanel::itemOn)
        << "with every read failing the page has no driver value to go back to";
}

TEST_F (VerinPageFixture, SlidersSendSpeedDepthThreshold)
{
    build();
    ASSERT_EQ (slider ("speedSlider").getValue(), 40);
    ASSERT_EQ (slider ("thresholdSlider").getValue(), 30);
    ASSERT_EQ (slider ("depthSlider").getValue(), 50);

    // One at a time: moves that come faster than the driver answers are coalesced.
    for (const auto& [id, value] : {std::pair{"depthSlider", 77.6}, {"speedSlider", 5.0}, {"thresholdSlider", 100.0}})
    {
        slider (id).setValue (value, juce::sendNotificationSync);
        settle();
    }
    EXPECT_EQ (driver.setsOf (itemDuckingParameters, 3), (Values{{40, 78, 30}, {5, 78, 30}, {5, 78, 100}}));
}

TEST_F (VerinPageFixture, DuckingWordOfTheStatus)
{
    build();
    EXPECT_TRUE (slider ("speedSlider").isEnabled());

    // Switched off, with a depth the sliders cannot show.
    driver.setStatus (48000, 2, 128, 118, {0, 20, 101, 255});
    refresh();
    for (const auto* id : {"speedSlider", "thresholdSlider", "depthSlider"})
        EXPECT_FALSE (slider (id).isEnabled()) << id;
    EXPECT_EQ (slider ("thresholdSlider").getValue(), 20);
    EXPECT_EQ (slider ("depthSlider").getValue(), 50) << "101 is above the range";
    EXPECT_EQ (slider ("speedSlider").getValue(), 40) << "255 is above the range";
    EXPECT_TRUE (driver.sets.empty()) << "values from the driver are not sent back";

    // A driver of version 117 keeps no ducking parameters: the sliders stay as they are.
    driver.setStatus (48000, 2, 128, 117, {1, 1, 2, 3});
    refresh();
    EXPECT_FALSE (slider ("speedSlider").isEnabled());
    EXPECT_EQ (slider ("thresholdSlider").getValue(), 20);
}

TEST_F (DriverPageFixture, FamilyPagesShareOneDesignAndSliderCaption)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<DuckingSoftPanel> page;
    };
    // The three rows are separate objects of one class on the same channel; they differ only in
    // the name shown on failure.
    Case cases[] = {
        {"marrow", std::make_unique<DuckingSoftPanel> (&fake.requests)},
        {"korvo", std::make_unique<DuckingSoftPanel> (&fake.requests)},
        {"other", std::make_unique<DuckingSoftPanel> (&fake.requests)},
    };
    for (auto& c : cases)
    {
        auto& page = *c.page;
        EXPECT_EQ (child (page, "speedSlider").getBounds(), juce::Rectangle<int> (124, 30, 160, 24)) << c.name;
        EXPECT_EQ (child (page, "thresholdSlider").getBounds(), juce::Rectangle<int> (124, 74, 160, 24)) << c.name;
        EXPECT_EQ (child (page, "depthSlider").getBounds(), juce::Rectangle<int> (124, 118, 160, 24)) << c.name;
        EXPECT_EQ (child<PrefixSlider> (page, "depthSlider").getPrefix(), juce::String::fromUTF8 ("当前设置"))
            << c.name;

        // Lets requests made while the pages were built finish before the counter is set to zero,
        // so that exactly one status read belongs to the refresh.
        settle();
        driver.statusReads = 0;
        page.refresh();
        settle();
        EXPECT_EQ (driver.statusReads, 1);
        EXPECT_EQ (driver.routeReads, 0) << "only the Verin page has route switches";
        EXPECT_EQ (child<juce::Slider> (page, "depthSlider").getValue(), 50) << c.name;

        // The driver is shared by the three pages, so the previous page's set is dropped first.
        // Moving the depth alone sends the speed 40 and threshold 30 read by the refresh along
        // with it.
        driver.sets.clear();
        child<juce::Slider> (page, "depthSlider").setValue (9, juce::sendNotificationSync);
        settle();
        EXPECT_EQ (driver.setsOf (itemDuckingParameters, 3), (Values{{40, 9, 30}})) << c.name;
    }
}

TEST (DriverPageClosed, ClosedChannelChangesOnlyTheScreen)
{
    // A channel that is not open. Waiting on it still succeeds, but nothing reaches the driver: no
    // status read, no set and no routing write, while the switch keeps the item chosen on screen.
    FakeDriverChannel closed (false);
    VerinSoftPanel page (&closed.requests);
    page.refresh();
    child<juce::Slider> (page, "speedSlider").setValue (12, juce::sendNotificationSync);
    child<juce::ComboBox> (page, "routeSwitch3").setSelectedId (VerinSoftPanel::itemOn, juce::sendNotificationSync);
    ASSERT_TRUE (closed.settle());
    EXPECT_TRUE (closed.driver->sets.empty());
    EXPECT_TRUE (closed.driver->routeWrites.empty());
    EXPECT_EQ (closed.driver->statusReads, 0);
    EXPECT_EQ (child<juce::ComboBox> (page, "routeSwitch3").getSelectedId(), VerinSoftPanel::itemOn);
}
