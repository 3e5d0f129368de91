// SPDX-License-Identifier: GPL-3.0-or-later
// Device libraries call back on threads of their own while the pages that receive their
// events come and go on the message thread. Run under the thread sanitizer, these show that
// registering, withdrawing and posting share no unguarded data; and no event is posted to
// a page once it has withdrawn, the promise that lets a page be destroyed safely.
#include "device/HidCallbackRegistry.h"
#include "device/PanelMessage.h"
#include "panels/hardware/TamselHardware.h"
#include "platform/DebugLog.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"
#include "unit/HidCtrlFake.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
// Counts its events, and those that arrive after a fence it posts to itself the moment it
// is withdrawn. Messages arrive in the order they were posted, so an event after the fence
// was posted after the withdrawal, which the registry promises never happens.
struct Recipient : juce::MessageListener
{
    explicit Recipient (CardModel m) : model (m) { HidCallbackRegistry::registerPage (model, *this); }
    ~Recipient() override { HidCallbackRegistry::withdraw (model, *this); }

    void withdrawAndFence()
    {
        HidCallbackRegistry::withdraw (model, *this);
        PanelMessage::post (*this, 0, fenceText);
    }

    void handleMessage (const juce::Message& message) override
    {
        const auto* msg = dynamic_cast<const PanelMessage*> (&message);
        if (msg != nullptr && msg->getText() == fenceText)
        {
            fenced = true;
            return;
        }
        ++received;
        if (fenced)
            ++afterWithdrawal;
    }

    static constexpr const char* fenceText = "fence";
    CardModel model;
    bool fenced = false;
    int received = 0;
    int afterWithdrawal = 0;
};

class HardwareCallbackStorm : public SimulatorFixture
{
};

TEST_F (HardwareCallbackStorm, LibraryThreadCallsBackWhilePagesComeAndGo)
{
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

    // Short-lived registrations keep the moments of withdrawal frequent; the recipients
    // themselves stay until every fence has come back.
    std::vector<std::unique_ptr<Recipient>> recipients;
    for (int round = 0; round < 5000; ++round)
    {
        auto& recipient = *recipients.emplace_back (std::make_unique<Recipient> (CardModel::verin));
        const int seen = calls;
        allowance += 6;
        while (calls < seen + 1)
            std::this_thread::yield();
        recipient.withdrawAndFence();
        if (round % 100 == 0)
            MessagePump::flush (1);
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
    ASSERT_TRUE (MessagePump::runUntil (
        [&] { return std::all_of (recipients.begin(), recipients.end(), [] (const auto& r) { return r->fenced; }); }));

    int received = 0;
    int late = 0;
    for (const auto& r : recipients)
    {
        received += r->received;
        late += r->afterWithdrawal;
    }
    EXPECT_GT (received, 0);
    EXPECT_EQ (late, 0) << "events posted to a page after it was withdrawn";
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

    const DebugLog::Capture handled;
    for (int round = 0; round < 30; ++round)
    {
        const auto page = CardPage::create<TamselHardware>();
        MessagePump::flush (2);
    }
    stop = true;
    card.join();
    ASSERT_GT (sent.load(), 0);
    const auto eventsHandled = [&]
    {
        const auto lines = handled.lines();
        return static_cast<int> (std::count (lines.begin(), lines.end(), juce::String ("cmd_int(7)")));
    };
    EXPECT_GT (eventsHandled(), 0) << "the pages that came and went handled the card's events";

    // The page that is there once the storm is over still gets the card's events.
    const auto page = CardPage::create<TamselHardware>();
    MessagePump::flush (50);
    const int before = eventsHandled();
    client ("event", "tamsel", "7");
    EXPECT_TRUE (MessagePump::runUntil ([&] { return eventsHandled() > before; }));
}
} // namespace
