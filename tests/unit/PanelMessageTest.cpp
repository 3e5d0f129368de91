// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/PanelMessage.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
// Collects what is delivered, in order of arrival. No lock is needed, since the messages are
// handled while the test itself pumps the queue.
struct Receiver : juce::MessageListener
{
    void handleMessage (const juce::Message& m) override
    {
        // The cast is unchecked, so only PanelMessage may be posted to this listener. The fields
        // are copied out because the message may be released once the handler returns.
        const auto& msg = static_cast<const PanelMessage&> (m);
        received.push_back ({msg.getType(), msg.getValue(), msg.getText()});
    }
    struct Seen
    {
        int type, value;
        juce::String text;
    };
    std::vector<Seen> received;
};
} // namespace

TEST (PanelMessage, NewRecordIsEmpty)
{
    PanelMessage msg;
    EXPECT_TRUE (msg.getText().isEmpty());
    EXPECT_TRUE (msg.getText2().isEmpty());
    EXPECT_EQ (msg.getValue(), 0);
    EXPECT_EQ (msg.getType(), 0);
    EXPECT_EQ (msg.getData(), PanelMessage::Block{});

    // Sixteen different values, from -3 to 102, so a swapped or lost entry would show.
    PanelMessage::Block block{};
    for (int i = 0; i < 16; ++i)
        block[(size_t)i] = i * 7 - 3;
    msg.setData (block);
    EXPECT_EQ (msg.getData(), block);
}

TEST (PanelMessage, DeliveredInPostingOrderAcrossThreads)
{
    Receiver receiver;
    std::thread worker (
        [&]
        {
            PanelMessage::post (receiver, 5, {}, 0);
            PanelMessage::post (receiver, 5, {}, 1);
            for (int i = 0; i < 50; ++i)
                PanelMessage::post (receiver, 7, {}, i);
        });
    // Joined before the queue is pumped, so all 52 messages are already waiting and only their
    // order is under test.
    worker.join();

    // Must hold before the indexing below, which has no bounds check.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return receiver.received.size() == 52; }));
    EXPECT_EQ (receiver.received[0].value, 0);
    EXPECT_EQ (receiver.received[1].value, 1);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (receiver.received[(size_t)i + 2].value, i);
}

TEST (PanelMessage, MessageToDeletedListenerIsDropped)
{
    auto receiver = std::make_unique<Receiver>();
    PanelMessage::post (*receiver, 6, "default", 0);
    // Destroyed while its message is still queued, as nothing has pumped the queue yet.
    receiver.reset();

    Receiver survivor;
    PanelMessage::post (survivor, 1, "hid_callback");
    // The survivor's message was posted after the dropped one, so its arrival proves the
    // queue has passed the dead listener's message without a crash.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return survivor.received.size() == 1; }));
    EXPECT_EQ (survivor.received[0].text, "hid_callback");
}
