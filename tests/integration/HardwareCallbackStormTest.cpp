// SPDX-License-Identifier: GPL-3.0-or-later
// Device libraries call back on threads of their own while the pages that receive their
// events come and go on the message thread. Run under the thread sanitizer, these show that
// registering, withdrawing and posting share no unguarded data, and that no event reaches
// a page being or already destroyed.
#include "device/HidCallbackRegistry.h"
#include "device/MyMsg.h"
#include "panels/hardware/TamselHardware.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"
#include "unit/HidCtrlFake.h"

#include <atomic>
#include <thread>

namespace
{
std::atomic<int> lateDeliveries{0};

// Counts its events and notices any delivered after its destruction.
struct Recipient : juce::MessageListener
{
    static constexpr int aliveMark = 0x5eed;

    CardModel model;
    int mark = aliveMark;
    int received = 0;

    explicit Recipient (CardModel m) : model (m) { HidCallbackRegistry::registerPage (model, *this); }
    ~Recipient() override
    {
        HidCallbackRegistry::withdraw (model, *this);
        mark = 0;
    }

    void handleMessage (const juce::Message&) override
    {
        if (mark != aliveMark)
            ++lateDeliveries;
        ++received;
    }
};

class HardwareCallbackStorm : public SimulatorFixture
{
};

TEST_F (HardwareCallbackStorm, LibraryThreadCallsBackWhilePagesComeAndGo)
{
    lateDeliveries = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    // Calls the thread may still make: granted a few at a time, so the message queue stays
    // short while some calls always overlap a page's coming or going.
    std::atomic<int> allowance{0};
    const auto tamselCallback = HidCallbackRegistry::callbackFor (CardModel::tamsel);
    const auto verinCallback = HidCallbackRegistry::callbackFor (CardModel::verin);
    std::thread library (
        [&]
        {
            while (!stop)
            {
                if (allowance <= 0)
                {
                    std::this_thread::yield();
                    continue;
                }
                --allowance;
                tamselCallback (7); // no visible reaction on a page
                verinCallback (9);
                ++calls;
            }
        });

    // Short-lived pages keep the moments of withdrawal frequent.
    int received = 0;
    for (int round = 0; round < 5000; ++round)
    {
        Recipient recipient (CardModel::verin);
        const int seen = calls;
        allowance += 6;
        while (calls < seen + 1)
            std::this_thread::yield();
        if (round % 100 == 0)
        {
            MessagePump::flush (1);
            received += recipient.received;
        }
    }
    HidCtrlFake fake;
    for (int round = 0; round < 20; ++round)
    {
        const auto page = CardPage::create<TamselHardware> (fake.library());
        allowance += 50;
        MessagePump::flush (1);
    }
    stop = true;
    library.join();
    MessagePump::flush (50);

    EXPECT_GT (received, 0);
    EXPECT_EQ (lateDeliveries.load(), 0);
}

TEST_F (HardwareCallbackStorm, SimulatorEventsWhileRealPagesComeAndGo)
{
    client ("plug", "tamsel");
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread card (
        [&]
        {
            juce::String ignored;
            while (!stop && daemon().command ({"event", "tamsel", "7"}, ignored))
                ++sent;
        });

    for (int round = 0; round < 30; ++round)
    {
        const auto page = CardPage::create<TamselHardware>();
        MessagePump::flush (2);
    }
    stop = true;
    card.join();
    MessagePump::flush (50);
    EXPECT_GT (sent.load(), 0);
}
} // namespace
