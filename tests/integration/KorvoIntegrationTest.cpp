// SPDX-License-Identifier: GPL-3.0-or-later
#include "integration/RoutingModePageFixture.h"
#include "panels/hardware/KorvoHardware.h"

namespace
{
class KorvoIntegration : public RoutingModePageFixture
{
protected:
    KorvoHardware& page() { return panel->getPage<KorvoHardware>(); }

    void plugKorvo()
    {
        client ("plug", "korvo", "--serial", "KV-0042");
        // The page sends its defaults when the card reports itself present, and the card holds
        // them from then on: the settings report that follows reads back the same record.
        ASSERT_TRUE (waitFor (
            [this]
            {
                return panel->getShownPage() == &page() && !KorvoSettings::isEmpty (page().getSettings().bytes()) &&
                       pageHolds (page().getSettings().bytes(), "korvo", "settings");
            }));
    }

    // One word of the settings record as the simulated card holds it.
    int32_t cardWord (size_t index)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (state()["cards"]["korvo"]["settings"].toString());
        if (bytes.getSize() != HidCtrl::korvoSettingsSize)
            return -1;
        KorvoSettings::Bytes record{};
        std::copy_n (static_cast<const uint8_t*> (bytes.getData()), record.size(), record.begin());
        return KorvoSettings::wordOf (record, index);
    }

    bool waitForCardWord (size_t index, int32_t value)
    {
        return waitFor ([&] { return cardWord (index) == value; });
    }
};

TEST_F (KorvoIntegration, ArrivingCardTakesTheDefaultsAndTheDriverTheHardwareRouting)
{
    client ("set", "driver", "cell", "0", "12", "1"); // a route the reset must clear
    plugKorvo();
    EXPECT_EQ (panel->getCurrentMode(), "Korvo_MO");
    ASSERT_TRUE (
        waitFor ([this] { return messageLine().endsWith (utf8 ("找到HID设备，型号(Korvo),序列号(KV-0042)")); }))
        << messageLine();
    const auto defaults = KorvoSettings::defaults();
    for (size_t word = 0; word < KorvoSettings::wordCount; ++word)
        EXPECT_EQ (cardWord (word), KorvoSettings::wordOf (defaults, word)) << "word " << word;
    EXPECT_TRUE (waitForRouting (RouteMatrix::hardwareModeDefault()));
    EXPECT_EQ (page().getControls().mode.getSelectedId(), KorvoSettings::softwareRackItem);
    EXPECT_EQ (questionsAsked(), 0) << "the driver is open";

    client ("unplug", "korvo");
    ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; }));
    EXPECT_FALSE (page().isEnabled());
    EXPECT_TRUE (waitFor ([this] { return messageLine().endsWith (utf8 ("没找到HID设备")); })) << messageLine();
}

// A card plugged while the driver is away: its mode's routing reaches the driver when the
// driver comes up.
TEST_F (KorvoIntegration, RoutingResetAskedWhileTheDriverIsAwayIsSentWhenItComesUp)
{
    client ("set", "driver", "cell", "0", "12", "1"); // a route the reset must clear
    takeDriverDown();
    plugKorvo();
    client ("driver", "up");
    ASSERT_TRUE (waitFor ([this] { return main->isDriverOpen(); }));
    EXPECT_TRUE (waitForRouting (RouteMatrix::hardwareModeDefault()));
}

TEST_F (KorvoIntegration, ControlsWriteTheRecordAndModesTheRouting)
{
    plugKorvo();
    auto& controls = page().getControls();

    controls.monitor.setValue (4.0, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardWord (KorvoSettings::monitorWord, 4));
    controls.microphone.setValue (9.0, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardWord (KorvoSettings::microphoneWord, 9));

    controls.mode.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardWord (KorvoSettings::modeWord, 3));
    EXPECT_TRUE (waitForRouting (RouteMatrix::hardwareModeDefault()));

    controls.mode.setSelectedId (KorvoSettings::softwareRackItem, juce::sendNotificationSync);
    EXPECT_TRUE (waitForCardWord (KorvoSettings::modeWord, 11));
    EXPECT_TRUE (waitForRouting (RouteMatrix::softwareModeDefault()));
}

TEST_F (KorvoIntegration, CardsOwnChangeIsShown)
{
    plugKorvo();
    client ("set", "korvo", "word", "1", "7");
    EXPECT_TRUE (waitFor ([this] { return page().getControls().monitor.getValue() == 7.0; }));
    client ("set", "korvo", "word", "0", "2");
    EXPECT_TRUE (waitFor ([this] { return page().getControls().mode.getSelectedId() == 3; }));
}

TEST_F (KorvoIntegration, DriverHeldByAnotherDeviceIsAskedAboutWhenTheCardArrives)
{
    takeDriverDown();
    client ("endpoint", "add", "Speakers (SR-Kestra)");
    plugKorvo();
    EXPECT_EQ (questionsAsked(), 0) << "only the card's second name: the driver is missing, not held";
    client ("unplug", "korvo");
    ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; }));

    client ("endpoint", "clear");
    client ("endpoint", "add", "SorellKestra Out 1/2", "--disabled");
    dialogs->confirmAnswers = {true};
    plugKorvo();
    ASSERT_EQ (questionsAsked(), 1);
    const auto& question = dialogs->shown.back();
    EXPECT_EQ (question.okText, utf8 ("打开设备管理器"));
    EXPECT_EQ (question.cancelText, utf8 ("不不不"));
    EXPECT_EQ (soundSettings->opened, 1);
    EXPECT_TRUE (page().isEnabled());
}
// The question runs a modal loop in which the card's later events arrive: an unplug then
// takes the page away as any unplug does, and a card plugged again is not asked twice.
TEST_F (KorvoIntegration, TheCardLeavingWhileTheDriverQuestionIsOpenLeavesTheEmptyPage)
{
    takeDriverDown();
    client ("endpoint", "add", "SorellKestra Out 1/2", "--disabled");
    const auto pageGone = [this] { return panel->getShownPage() == nullptr && !page().isEnabled(); };
    const auto pageBack = [this] { return panel->getShownPage() == &page() && page().isEnabled(); };

    dialogs->whileAsking = [&]
    {
        client ("unplug", "korvo");
        EXPECT_TRUE (waitFor (pageGone)) << "the unplug takes the page away during the question";
    };
    client ("plug", "korvo", "--serial", "KV-0042");
    ASSERT_TRUE (waitFor ([this] { return questionsAsked() == 1; }));
    // Whatever the question's end posted has run: the page stays away.
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_TRUE (pageGone());
    EXPECT_EQ (panel->getCurrentMode(), "OFF");

    // The next card takes the page again; plugged out and in during its question, it is
    // asked about once.
    dialogs->whileAsking = [&]
    {
        client ("unplug", "korvo");
        EXPECT_TRUE (waitFor (pageGone));
        client ("plug", "korvo", "--serial", "KV-0043");
        EXPECT_TRUE (waitFor (pageBack)) << "the card plugged again during the question";
        EXPECT_TRUE (MessagePump::runQueued());
    };
    plugKorvo();
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_EQ (questionsAsked(), 2);
    EXPECT_TRUE (pageBack());
    EXPECT_EQ (page().getSerialText(), "KV-0043");
}
} // namespace
