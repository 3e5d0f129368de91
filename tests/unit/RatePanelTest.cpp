// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/RatePanel.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "unit/DriverPagesFake.h"

#include <gtest/gtest.h>

namespace
{
using Values = std::vector<std::vector<uint32_t>>;

// Drives a RatePanel against a fake driver and checks what its boxes show and which set requests
// it sends. In the fixture tests, a rate list and a status are put into the fake, the bar requests
// them, `settle` lets the replies arrive, and then the boxes or the recorded sets are compared.
// Sends are told apart by the item numbers below. Because the bar also sends at start-up, `build`
// clears the recorded sets, and expectations after it count from there.
constexpr uint32_t itemRate = 1, itemBuffer = 2, itemLatency = 3, itemReset = 6, itemDucking = 8;

struct RatePanelFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the bar goes before the channel whose `requests`
    // it was given by pointer.
    FakeDriverChannel fake;
    FakePageDriver& driver = *fake.driver;
    std::unique_ptr<RatePanel> bar;

    RatePanelFixture()
    {
        driver.setRates (2, {44100, 48000});
        // Arguments in order: rate, latency, buffer size, driver version, and the words that begin
        // with the ducking switch.
        driver.setStatus (48000, 3, 256, 118, {1, 0, 0, 0});
    }

    // Builds the bar and waits for its first reply and the start-up sends, then forgets
    // what they sent.
    void build()
    {
        bar = std::make_unique<RatePanel> (&fake.requests);
        ASSERT_TRUE (fake.settle());
        // Must follow `settle`, or start-up sends still under way would be recorded after the
        // clear.
        driver.sets.clear();
    }

    void refresh()
    {
        bar->refresh();
        ASSERT_TRUE (fake.settle());
    }

    juce::ComboBox& box (const char* id) { return *dynamic_cast<juce::ComboBox*> (bar->findChildWithID (id)); }

    juce::StringArray rateTexts()
    {
        juce::StringArray texts;
        for (int i = 0; i < box ("rateBox").getNumItems(); ++i)
            texts.add (juce::String (box ("rateBox").getItemId (i)) + ":" + box ("rateBox").getItemText (i));
        return texts;
    }

    void choose (const char* id, int itemId)
    {
        // A synchronous notification runs the box's handler before this returns, so whatever it
        // requests is under way when `settle` starts waiting.
        box (id).setSelectedId (itemId, juce::sendNotificationSync);
        ASSERT_TRUE (fake.settle());
    }
};
} // namespace

TEST (RateListReply, RatesAreReadWithinTheReply)
{
    struct Case
    {
        const char* what;
        uint32_t count;
        std::vector<uint32_t> words; // words 2 onward
        std::vector<int32_t> expected;
    };
    std::vector<uint32_t> thirty;
    for (uint32_t i = 1; i <= 30; ++i)
        thirty.push_back (1000 * i);
    // Word 31 (2 + 29) is the one nonzero entry. Zero slots use up none of the 20 places, so it is
    // still found.
    std::vector<uint32_t> tailOnly (30, 0);
    tailOnly[29] = 192000;

    // In 32 bits, 2 + 0xffffffff wraps to 1, so an end computed that way would cut the last case
    // to nothing.
    const Case cases[] = {
        {"an empty slot takes no place", 3, {44100, 0, 48000}, {44100, 48000}},
        {"count 0 yields no rates", 0, {44100, 48000}, {}},
        {"rates past the count are not read", 1, {44100, 48000}, {44100}},
        {"at most 20 rates", 30, thirty, std::vector<int32_t> (thirty.begin(), thirty.begin() + 20)},
        {"a count beyond the reply is read to its last word", 1000, tailOnly, {192000}},
        {"a count of all ones is read to the reply's end", 0xffffffffu, {96000}, {96000}},
    };
    for (const auto& c : cases)
    {
        FakePageDriver reply;
        reply.setRates (c.count, c.words);
        EXPECT_EQ (RatePanel::ratesFromReply (reply.rateListReply), c.expected) << c.what;
    }
}

TEST_F (RatePanelFixture, ControlsSitWhereTheBarPlacesThem)
{
    build();
    const std::pair<const char*, juce::Rectangle<int>> places[] = {
        {"rateBox", {132, 30, 88, 26}},    {"bufferBox", {328, 30, 88, 26}},   {"latencyBox", {507, 30, 88, 26}},
        {"duckingBox", {686, 30, 88, 26}}, {"resetButton", {794, 30, 88, 26}},
    };
    for (const auto& [id, bounds] : places)
        EXPECT_EQ (bar->findChildWithID (id)->getBounds(), bounds) << id;
    EXPECT_EQ (box ("bufferBox").getItemText (4), utf8 ("512采样"));
    EXPECT_EQ (box ("latencyBox").getItemText (7), "8 ms");
    EXPECT_EQ (box ("duckingBox").getItemText (1), utf8 ("打开"));
}

TEST_F (RatePanelFixture, RateListWithAnEmptySlotAndTheChosenRateSent)
{
    driver.setRates (3, {44100, 0, 48000});
    driver.setStatus (44100, 3, 256, 118);
    build();
    // The empty slot gets no id, so id 2 stands for 48000 and must be sent as that, not as the 0
    // in the driver's second slot.
    EXPECT_EQ (rateTexts(), (juce::StringArray{"1:44100Hz", "2:48000Hz"}));
    EXPECT_EQ (box ("rateBox").getSelectedId(), 1);

    choose ("rateBox", 2);
    EXPECT_EQ (driver.setsOf (itemRate), (Values{{48000}}));
}

TEST_F (RatePanelFixture, StartUpSendsTheDriversOwnValuesOnce)
{
    driver.setRates (3, {44100, 48000, 96000});
    driver.setStatus (96000, 5, 64, 118, {1, 0, 0, 0});
    int duckingRefreshes = 0;
    // `build` is not used here, as it would clear the very sends being checked. The callback is
    // attached before `settle` so that it catches the start-up ducking send.
    bar = std::make_unique<RatePanel> (&fake.requests);
    bar->onDuckingChanged = [&] { ++duckingRefreshes; };
    ASSERT_TRUE (fake.settle());

    EXPECT_EQ (driver.setsOf (itemRate), (Values{{96000}}));
    EXPECT_EQ (driver.setsOf (itemBuffer), (Values{{64}}));
    EXPECT_EQ (driver.setsOf (itemLatency), (Values{{5}}));
    EXPECT_EQ (driver.setsOf (itemDucking), (Values{{1}}));
    EXPECT_EQ (duckingRefreshes, 1) << "the ducking choice refreshes the driver page";
}

TEST_F (RatePanelFixture, SelectionsFollowTheStatus)
{
    driver.setRates (4, {44100, 48000, 96000, 48000});
    build();
    // 48000 has ids 2 and 4 in this list. The buffer sizes start at 32 and double, so 256 is id 4,
    // and ducking 1 is id 2.
    EXPECT_EQ (box ("rateBox").getSelectedId(), 4) << "the last matching rate wins";
    EXPECT_EQ (box ("bufferBox").getSelectedId(), 4);
    EXPECT_EQ (box ("latencyBox").getSelectedId(), 3);
    EXPECT_EQ (box ("duckingBox").getSelectedId(), 2);

    // Values the boxes cannot show leave their selections.
    driver.setStatus (44100, 9, 96, 118, {0, 0, 0, 0});
    refresh();
    EXPECT_EQ (box ("rateBox").getSelectedId(), 1);
    EXPECT_EQ (box ("bufferBox").getSelectedId(), 4) << "a buffer of 96 is none of the box's sizes";
    EXPECT_EQ (box ("latencyBox").getSelectedId(), 3);
    EXPECT_EQ (box ("duckingBox").getSelectedId(), 1);

    // A rate the driver does not list selects nothing, and then no rate is sent.
    driver.setStatus (22050, 3, 256, 118);
    refresh();
    EXPECT_EQ (box ("rateBox").getSelectedId(), 0);
    // The sets recorded since `build` cover both refreshes, so the move to 44100 above sent no
    // rate either.
    EXPECT_TRUE (driver.setsOf (itemRate).empty());
}

TEST_F (RatePanelFixture, DuckingSwitchNeedsDriverVersion108)
{
    // 107 and 108 lie on either side of the limit; the second pass builds a new bar, which takes
    // its own decision from the status.
    for (const auto& [version, enabled] : {std::pair{107u, false}, std::pair{108u, true}})
    {
        driver.setStatusWord (32, version);
        build();
        EXPECT_EQ (box ("duckingBox").isEnabled(), enabled) << version;
    }

    driver.setStatusWord (32, 107);
    build();
    driver.setStatusWord (32, 118);
    refresh();
    EXPECT_FALSE (box ("duckingBox").isEnabled()) << "stays off until the program restarts";
}

TEST_F (RatePanelFixture, EveryBoxSendsItsItem)
{
    build();
    int duckingRefreshes = 0;
    bar->onDuckingChanged = [&] { ++duckingRefreshes; };

    // The box starts at id 4, so each step is a change; choosing the selected id again would not
    // notify.
    for (int id = 1; id <= 5; ++id)
        choose ("bufferBox", id);
    EXPECT_EQ (driver.setsOf (itemBuffer), (Values{{32}, {64}, {128}, {256}, {512}}));

    choose ("latencyBox", 8);
    choose ("latencyBox", 1);
    EXPECT_EQ (driver.setsOf (itemLatency), (Values{{8}, {1}}));

    // Ducking starts on (id 2), so off comes first; the value sent is the id less 1.
    choose ("duckingBox", 1);
    choose ("duckingBox", 2);
    EXPECT_EQ (driver.setsOf (itemDucking), (Values{{0}, {1}}));
    EXPECT_EQ (duckingRefreshes, 2);
}

TEST_F (RatePanelFixture, AsioResetOnlyWhenTheAnswerIsReset)
{
    build();
    ScopedRecordingDialogs dialogs;
    auto& resetButton = *dynamic_cast<juce::Button*> (bar->findChildWithID ("resetButton"));
    for (const auto& [answer, resets] : {std::pair{1, 1u}, std::pair{2, 0u}, std::pair{0, 0u}})
    {
        driver.sets.clear();
        dialogs->threeWayAnswers = {answer};
        resetButton.triggerClick();
        // triggerClick posts the click as a message, so it must be delivered before `settle` has a
        // request to wait for.
        MessagePump::flush (5);
        ASSERT_TRUE (fake.settle());
        EXPECT_EQ (driver.setsOf (itemReset).size(), resets) << "answer " << answer;
    }
    ASSERT_EQ (dialogs->shown.size(), 3u);
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("提示"));
    EXPECT_EQ (dialogs->shown[0].text, utf8 ("你需要复位ASIO吗?"));
    EXPECT_EQ (dialogs->threeWayButtons[0], (juce::StringArray{utf8 ("复位"), utf8 ("不复位"), utf8 ("取消")}));
}

// The channel is closed before the bar is built, which the fixture does not offer. The sets are
// not cleared here, so the final check covers start-up as well as the two selections.
TEST (RatePanelClosed, ClosedChannelSendsNothing)
{
    FakeDriverChannel closed (false);
    RatePanel bar (&closed.requests);
    ASSERT_TRUE (closed.settle());
    auto& rateBox = *dynamic_cast<juce::ComboBox*> (bar.findChildWithID ("rateBox"));
    EXPECT_EQ (rateBox.getNumItems(), 0);
    for (const auto& [id, item] : {std::pair{"bufferBox", 3}, std::pair{"duckingBox", 2}})
        dynamic_cast<juce::ComboBox*> (bar.findChildWithID (id))->setSelectedId (item, juce::sendNotificationSync);
    ASSERT_TRUE (closed.settle());
    EXPECT_TRUE (closed.driver->sets.empty());
}

TEST_F (RatePanelFixture, FailedRequestsLeaveTheBoxes)
{
    build();
    driver.failStatus = true;
    driver.setRates (2, {88200, 96000});
    // The rate list and the status are separate requests: the list is replaced although the status
    // fails.
    refresh();
    EXPECT_EQ (rateTexts(), (juce::StringArray{"1:88200Hz", "2:96000Hz"}));
    EXPECT_EQ (box ("bufferBox").getSelectedId(), 4) << "a failed status request keeps the selections";
    EXPECT_EQ (box ("latencyBox").getSelectedId(), 3);

    driver.failRateList = true;
    refresh();
    EXPECT_EQ (box ("rateBox").getNumItems(), 0);
}
