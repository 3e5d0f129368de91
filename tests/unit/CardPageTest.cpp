// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/CardPage.h"
#include "device/HidCallbackRegistry.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "support/MessagePump.h"
#include "unit/HidCtrlFake.h"

#include <gtest/gtest.h>

namespace
{
// Checks when a card page is bound to the library's callback and which of the library's events
// reach its handlers. WatchedPage writes each handler call into an Observations object owned by
// the test, and its MemberWatch samples the callback registry while the page is being destroyed.
// Both tests pump the message queue before they read the recorded events.
struct Observations
{
    // Both flags start at the failing value, so a check that never ran cannot pass.
    bool registeredWhenBuilt = true;
    bool registeredWhenMembersDied = true;
    juce::StringArray events;
};

// Tells, as the page's own member dies, whether the library could still reach the page.
struct MemberWatch
{
    Observations& seen;
    const CardPage* page = nullptr;
    // Members die before the CardPage base destructor runs, so a page that left its withdrawal to
    // that destructor would still be registered here.
    ~MemberWatch() { seen.registeredWhenMembersDied = HidCallbackRegistry::isRegistered (CardModel::marrow, *page); }
};

class WatchedPage : public CardPage
{
public:
    static constexpr CardModel model = CardModel::marrow;

protected:
    WatchedPage (HidCtrlLibrary library, Observations& seen) : CardPage (model, library), watch{seen, this}
    {
        seen.registeredWhenBuilt = HidCallbackRegistry::isRegistered (model, *this);
    }

    void cardGone() override { watch.seen.events.add ("gone"); }
    void cardPresent() override { watch.seen.events.add ("present"); }
    void uiChanged() override { watch.seen.events.add ("uiChanged"); }
    void recordReady() override { watch.seen.events.add ("record"); }

private:
    MemberWatch watch;
};

TEST (CardPage, BindsOnceBuiltAndIsWithdrawnBeforeItsMembersDie)
{
    HidCtrlFake fake;
    // Declared before the page because the page's destructor still writes into it.
    Observations seen;
    auto page = CardPage::create<WatchedPage> (fake.library(), seen);
    EXPECT_FALSE (seen.registeredWhenBuilt) << "the library is bound only after the page is built";
    EXPECT_TRUE (page->isBound());
    EXPECT_TRUE (HidCallbackRegistry::isRegistered (CardModel::marrow, *page));
    ASSERT_NE (fake.callback, nullptr) << "the page handed its callback to the library";

    page.reset();
    EXPECT_FALSE (seen.registeredWhenMembersDied);
    fake.event (HidEvent::present); // a late event from the library's thread reaches no one
    MessagePump::flush (5);
    EXPECT_TRUE (seen.events.isEmpty());
}

TEST (CardPage, DispatchesTheLibrarysEventsByCodeAndIgnoresOtherMessages)
{
    HidCtrlFake fake;
    Observations seen;
    auto page = CardPage::create<WatchedPage> (fake.library(), seen);

    // Code 99 must leave no trace, while both uiChanged codes end in the same handler.
    for (const int8_t code : {HidEvent::present, HidEvent::uiChanged, HidEvent::uiChangedByKey, int8_t{99},
                              HidEvent::recordReady, HidEvent::gone})
        fake.event (code);
    // These two carry a valid code but not the library's message text; a single "gone" in the
    // result shows that the code alone is not enough.
    PanelMessage::post (*page, HidEvent::gone, "not_from_the_library");
    PanelMessage::post (*page, HidEvent::gone);
    MessagePump::flush (5);

    EXPECT_EQ (seen.events.joinIntoString (","), "present,uiChanged,uiChanged,record,gone");
}
} // namespace
