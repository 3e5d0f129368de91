// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HidCtrlLibrary.h"
#include "device/HidCallbackRegistry.h"
#include "device/MyMsg.h"
#include "panels/hardware/TamselHardware.h"
#include "platform/DebugLog.h"
#include "support/MessagePump.h"
#include "unit/HidCtrlFake.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
TEST (HidCtrlLibrary, MissingLibraryIsReportedAndEveryCallSkipped)
{
    DebugLog::Capture log;
    const auto library = HidCtrlLibrary::load ("hidctrllib_absent.so");
    EXPECT_FALSE (library.isLoaded());
    EXPECT_TRUE (log.contains ("load hidctrllib fail"));

    HidCtrlLibrary::DeviceInfo info;
    info.fill (7);
    library.getDeviceInfo (info);
    EXPECT_EQ (info, HidCtrlLibrary::DeviceInfo{}) << "the buffer is handed over zeroed";
    std::array<uint8_t, 207> ui{};
    library.getUIPara (ui);
    library.sendUIPara (ui);
    library.init (HidCallbackRegistry::callbackFor (CardModel::tamsel));
    EXPECT_EQ (library.updateTexiao (1, "/dev/null"), HidCtrl::missingEntryPoint);
}

TEST (HidCtrlLibrary, MissingEntryPointMakesOnlyThatCallANoOp)
{
    HidCtrlFake fake;
    auto table = fake.table();
    table.SendUIPara = nullptr;
    const HidCtrlLibrary library (table);
    std::array<uint8_t, 207> ui{};
    fake.ui[3] = 9;
    library.getUIPara (ui);
    EXPECT_EQ (ui[3], 9);
    library.sendUIPara (ui);
    EXPECT_TRUE (fake.uiSends.empty());
    EXPECT_EQ (library.updateTexiao (2, "x.bin"), -100);
}

TEST (HidCtrlLibrary, BindsTheSimulatorsLibrariesByName)
{
    const auto tamsel = HidCtrlLibrary::load ("hidctrllib_tamsel.so");
    ASSERT_TRUE (tamsel.isLoaded());
    EXPECT_NE (tamsel.entryPoints().initHIDCtrl, nullptr);
    EXPECT_NE (tamsel.entryPoints().checkSpecUpdate, nullptr);
    EXPECT_EQ (tamsel.entryPoints().SaveF10Setting, nullptr);

    const auto verinPro = HidCtrlLibrary::load ("hidctrllib_verinp.so");
    EXPECT_NE (verinPro.entryPoints().SaveF10Setting, nullptr);
    EXPECT_NE (verinPro.entryPoints().SendUIPara, tamsel.entryPoints().SendUIPara) << "each library keeps its own";

    const auto korvo = HidCtrlLibrary::load ("hidctrllib_korvo.so");
    EXPECT_EQ (korvo.entryPoints().initHIDCtrl, nullptr);
    EXPECT_NE (korvo.entryPoints().ExportedFunction, nullptr);
}

// Counts the events it receives and notices any delivered after its destruction.
struct Recipient : juce::MessageListener
{
    static inline std::atomic<int> lateDeliveries{0};
    static constexpr int aliveMark = 0x5eed;

    CardModel model;
    int mark = aliveMark;
    std::vector<int> codes;

    explicit Recipient (CardModel m) : model (m) { HidCallbackRegistry::registerPage (model, *this); }
    ~Recipient() override
    {
        HidCallbackRegistry::withdraw (model, *this);
        mark = 0;
    }

    void handleMessage (const juce::Message& message) override
    {
        if (mark != aliveMark)
            ++lateDeliveries;
        const auto& event = dynamic_cast<const MyMsg&> (message);
        EXPECT_EQ (event.getText(), "hid_callback");
        EXPECT_EQ (event.getValue(), 0);
        codes.push_back (event.getType());
    }
};

TEST (HidCallbackRegistry, EachModelsCallbackReachesOnlyItsPage)
{
    Recipient tamsel (CardModel::tamsel);
    Recipient verin (CardModel::verin);
    HidCallbackRegistry::callbackFor (CardModel::tamsel) (2);
    HidCallbackRegistry::callbackFor (CardModel::verin) (-3);
    HidCallbackRegistry::callbackFor (CardModel::marrow) (3); // nobody registered
    MessagePump::flush (10);
    EXPECT_EQ (tamsel.codes, std::vector<int> ({2}));
    EXPECT_EQ (verin.codes, std::vector<int> ({-3})) << "the signed code is widened";
}

TEST (HidCallbackRegistry, OnlyTheRegisteredPageCanWithdraw)
{
    Recipient first (CardModel::korvo);
    {
        Recipient second (CardModel::korvo);
        EXPECT_FALSE (HidCallbackRegistry::isRegistered (CardModel::korvo, first));
        HidCallbackRegistry::withdraw (CardModel::korvo, first);
        EXPECT_TRUE (HidCallbackRegistry::isRegistered (CardModel::korvo, second));
    }
    HidCallbackRegistry::callbackFor (CardModel::korvo) (4);
    MessagePump::flush (10);
    EXPECT_TRUE (first.codes.empty());
}

TEST (HidCallbackRegistry, EventsPostedBeforeDestructionNeverReachTheDestroyedPage)
{
    Recipient::lateDeliveries = 0;
    {
        Recipient page (CardModel::verin);
        HidCallbackRegistry::callbackFor (CardModel::verin) (3);
    }
    MessagePump::flush (10);
    EXPECT_EQ (Recipient::lateDeliveries.load(), 0);
}

// A library thread calls back without pause while pages of its model come and go on the
// message thread. Under the thread sanitizer this shows the registration and the posting
// share no unguarded data and no event reaches a page being or already destroyed.
TEST (HidCallbackRegistry, LibraryThreadStormWhilePagesComeAndGo)
{
    Recipient::lateDeliveries = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    const auto tamselCallback = HidCallbackRegistry::callbackFor (CardModel::tamsel);
    const auto verinCallback = HidCallbackRegistry::callbackFor (CardModel::verin);
    std::thread library (
        [&]
        {
            while (!stop)
            {
                tamselCallback (7); // no visible reaction on the page
                verinCallback (9);
                ++calls;
                std::this_thread::yield();
            }
        });

    // Short-lived pages keep the moments of withdrawal frequent.
    int received = 0;
    for (int round = 0; round < 3000; ++round)
    {
        {
            Recipient recipient (CardModel::verin);
            const int seen = calls;
            while (calls < seen + 2)
                std::this_thread::yield();
            if (round % 100 == 0)
            {
                MessagePump::flush (1);
                received += static_cast<int> (recipient.codes.size());
            }
        }
        if (round % 100 == 0)
            MessagePump::flush (1);
    }
    // The real page too, with its controls and library binding.
    HidCtrlFake fake;
    for (int round = 0; round < 20; ++round)
    {
        TamselHardware page (fake.library());
        MessagePump::flush (1);
    }
    stop = true;
    library.join();
    MessagePump::flush (50);

    EXPECT_GT (received, 0);
    EXPECT_EQ (Recipient::lateDeliveries.load(), 0);
}
} // namespace
