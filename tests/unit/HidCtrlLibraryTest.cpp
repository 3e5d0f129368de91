// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/HidCtrlLibrary.h"
#include "device/HidCallbackRegistry.h"
#include "device/PanelMessage.h"
#include "platform/DebugLog.h"
#include "support/MessagePump.h"
#include "unit/HidCtrlFake.h"

#include <gtest/gtest.h>

namespace
{
// Checks that calls through HidCtrlLibrary do nothing when the library or a single entry point is
// missing, and that callback codes reach the page registered for their model. The library tests
// either load a library by file name or pass in a table taken from HidCtrlFake. In the registry
// tests a Recipient registers itself when built and withdraws when destroyed, so block scope
// decides which page is registered. Codes are read only after MessagePump::runQueued has delivered
// the queued events.
TEST (HidCtrlLibrary, MissingLibraryIsReportedAndEveryCallSkipped)
{
    DebugLog::Capture log;
    const auto library = HidCtrlLibrary::load ("hidctrllib_absent.so");
    EXPECT_FALSE (library.isLoaded());
    EXPECT_TRUE (log.contains ("load hidctrllib fail"));

    HidCtrlLibrary::DeviceInfo info;
    // Filled with 7 first, because a buffer that was already zero could not show whether the call
    // cleared it.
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
    // The entry is cleared in a local copy of the table, before the library is built from it.
    table.SendUIPara = nullptr;
    const HidCtrlLibrary library (table);
    std::array<uint8_t, 207> ui{};
    // The 9 set in the fake must come back through getUIPara, which shows that the calls next to
    // the missing one still get through.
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
    // Both libraries export this name, so unequal addresses show that the second load was not
    // bound to the first library.
    EXPECT_NE (verinPro.entryPoints().SendUIPara, tamsel.entryPoints().SendUIPara) << "each library keeps its own";

    const auto korvo = HidCtrlLibrary::load ("hidctrllib_korvo.so");
    EXPECT_EQ (korvo.entryPoints().initHIDCtrl, nullptr);
    EXPECT_NE (korvo.entryPoints().ExportedFunction, nullptr);
}

// Keeps the codes of the events it receives.
struct Recipient : juce::MessageListener
{
    CardModel model;
    std::vector<int> codes;

    // The model is set before the body runs, and the destructor needs the same value to withdraw
    // the right registration.
    explicit Recipient (CardModel m) : model (m) { HidCallbackRegistry::registerPage (model, *this); }
    ~Recipient() override { HidCallbackRegistry::withdraw (model, *this); }

    void handleMessage (const juce::Message& message) override
    {
        // A cast to a reference throws std::bad_cast if any other kind of message arrives.
        const auto& event = dynamic_cast<const PanelMessage&> (message);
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
    // A negative code checks the sign: an 8-bit -3 read as unsigned would arrive as 253.
    HidCallbackRegistry::callbackFor (CardModel::verin) (-3);
    HidCallbackRegistry::callbackFor (CardModel::marrow) (3); // nobody registered
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_EQ (tamsel.codes, std::vector<int> ({2}));
    EXPECT_EQ (verin.codes, std::vector<int> ({-3})) << "the signed code is widened";
}

TEST (HidCallbackRegistry, OnlyTheRegisteredPageCanWithdraw)
{
    Recipient first (CardModel::korvo);
    {
        // Registering a second page for the same model replaces the first one.
        Recipient second (CardModel::korvo);
        EXPECT_FALSE (HidCallbackRegistry::isRegistered (CardModel::korvo, first));
        HidCallbackRegistry::withdraw (CardModel::korvo, first);
        EXPECT_TRUE (HidCallbackRegistry::isRegistered (CardModel::korvo, second));
    }
    // The second page withdrew at the end of its block, and the first must not be put back in its
    // place.
    HidCallbackRegistry::callbackFor (CardModel::korvo) (4);
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_TRUE (first.codes.empty());
}

// A page that has gone is withdrawn: an event of its model then reaches no page, and is not
// kept for the page of that model that comes next.
TEST (HidCallbackRegistry, AnEventAfterThePageWentReachesNoPageNowOrLater)
{
    {
        Recipient gone (CardModel::verin);
        EXPECT_TRUE (HidCallbackRegistry::isRegistered (CardModel::verin, gone));
    }
    Recipient bystander (CardModel::tamsel);
    // Fired before the next page is built, while the model has no page. Built earlier, that page
    // would rightly receive the event.
    HidCallbackRegistry::callbackFor (CardModel::verin) (3);
    Recipient next (CardModel::verin);
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_TRUE (next.codes.empty()) << "the event of no page was kept for the next one";
    EXPECT_TRUE (bystander.codes.empty()) << "the event went to another model's page";
    // This second event proves that the new page does receive events, so its empty list above
    // means something.
    HidCallbackRegistry::callbackFor (CardModel::verin) (2);
    ASSERT_TRUE (MessagePump::runQueued());
    EXPECT_EQ (next.codes, std::vector<int> ({2})) << "the page that came next gets the events after it came";
}

} // namespace
