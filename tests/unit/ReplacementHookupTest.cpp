// SPDX-License-Identifier: GPL-3.0-or-later
// The Tamsel and Verin pages open the replacement window on a right click of a custom key
// and pass the card's progress to it while it is open.
#include "panels/hardware/TamselHardware.h"
#include "panels/hardware/VerinHardware.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "unit/StandardPageFixture.h"

#include <gtest/gtest.h>

namespace
{
template <typename Page> struct ReplacementHookup : StandardPageFixture<Page>
{
    // A press of the right button on the key, then its click, as the framework delivers them.
    void rightClick (juce::Button& button)
    {
        const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {},
                                      juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button,
                                      &button, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                                      false);
        this->page->mouseDown (right);
        this->clickNow (button);
    }

    // Runs the test's steps while the window is open, as the user's modal loop would.
    void whileOpen (const std::function<void (ReplacementWindow&)>& steps)
    {
        this->dialogs->onModal = [steps] (juce::DialogWindow& window)
        {
            auto* replacement = dynamic_cast<ReplacementWindow*> (&window);
            EXPECT_NE (replacement, nullptr);
            if (replacement != nullptr)
                steps (*replacement);
            return 1;
        };
    }
};

using TamselHookup = ReplacementHookup<TamselHardware>;
using VerinHookup = ReplacementHookup<VerinHardware>;

TEST_F (TamselHookup, ARightClickOpensTheKeysWindowBesideTheFirstKeyAndChoosesNothing)
{
    plug();
    juce::Point<int> placed;
    int slot = 0;
    juce::String key;
    whileOpen (
        [&] (ReplacementWindow& window)
        {
            placed = window.getPosition();
            slot = window.getContent().getSlot();
            key = window.getContent().getModelKey();
        });

    rightClick (*controls.customButtons[2]);

    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].kind, "modal");
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("特效替换"));
    EXPECT_EQ (slot, 3);
    EXPECT_EQ (key, "Tamsel");
    EXPECT_EQ (placed, controls.customButtons[0]->getScreenPosition() + juce::Point<int> (200, -220));
    EXPECT_TRUE (fake.uiSends.empty()) << "the right click chose no effect";

    // A left click afterwards chooses the key again.
    controls.customButtons[2]->triggerClick();
    MessagePump::flush (5);
    ASSERT_EQ (fake.uiSends.size(), 1u);
    EXPECT_EQ (fake.uiSends[0][StandardHardwarePage::customEffectByte], 3);
}

TEST_F (VerinHookup, TheVerinPageOpensItWithItsOwnModelText)
{
    plug();
    juce::String key;
    int slot = 0;
    whileOpen (
        [&] (ReplacementWindow& window)
        {
            key = window.getContent().getModelKey();
            slot = window.getContent().getSlot();
        });
    rightClick (*controls.customButtons[5]);
    EXPECT_EQ (key, "Verin");
    EXPECT_EQ (slot, 6);
}

TEST_F (TamselHookup, WhileTheWindowIsOpenTheCardsProgressGoesToIt)
{
    plug();
    const auto pageText = page->getFirmware().getProgressText();
    juce::String shown;
    whileOpen (
        [&] (ReplacementWindow& window)
        {
            fake.status = 125;
            fire (5);
            shown = window.getContent().getProgressText();
            EXPECT_TRUE (window.getContent().isBusy());
        });
    rightClick (*controls.customButtons[0]);

    EXPECT_EQ (shown, "12.5%");
    EXPECT_EQ (page->getFirmware().getProgressText(), pageText) << "the page's own bar is left alone";

    // The window has gone: the page shows progress itself again.
    fire (5);
    EXPECT_EQ (page->getFirmware().getProgressText(), "12.5%");
}

TEST_F (TamselHookup, ACardThatLeavesDuringAnUploadLetsTheWindowClose)
{
    plug();
    bool busyAfterGone = true;
    juce::String text;
    whileOpen (
        [&] (ReplacementWindow& window)
        {
            fake.status = 300;
            fire (5);
            ASSERT_TRUE (window.getContent().isBusy());
            fire (1);
            busyAfterGone = window.getContent().isBusy();
            text = window.getContent().getProgressText();
        });
    rightClick (*controls.customButtons[1]);

    EXPECT_FALSE (busyAfterGone);
    EXPECT_EQ (text, utf8 ("替换出错,请重试一次！"));
}
} // namespace
