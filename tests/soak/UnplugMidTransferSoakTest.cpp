// SPDX-License-Identifier: GPL-3.0-or-later
// The card is pulled out at a random moment of a firmware upgrade or of a sound-effect
// upload, again and again, on the pages of every family that has them, in the running
// panel.
#include "panels/hardware/MarrowHardware.h"
#include "panels/hardware/StandardHardwarePage.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/Utf8.h"
#include "soak/PanelUser.h"
#include "soak/SoakFixture.h"
#include "support/MessagePump.h"

namespace
{
// Runs cycles in which a randomly chosen card is plugged in, a firmware upgrade or an effect
// upload is started on its page, and the card is pulled at a random moment. plugOne() gives the
// family, and the other helpers find their widgets from it through the panel's page for that
// model. Both transfer helpers end with the card unplugged and no page shown, which is the state
// the next cycle starts from. Their random choices come from the fixture's generator through
// pick(), whose two bounds are both included.
class UnplugMidTransferSoak : public SoakFixture
{
protected:
    int pick (int low, int high) { return std::uniform_int_distribution<int> (low, high) (random); }

    const CardFamilyInfo& plugOne()
    {
        static constexpr CardModel models[] = {CardModel::tamsel, CardModel::verin, CardModel::verinPro,
                                               CardModel::marrow};
        // With four models the index runs from 0 to 3; the upper bound is included, hence the one
        // taken off.
        const auto& family = CardFamilies::of (models[pick (0, static_cast<int> (std::size (models)) - 1)]);
        // The version an update is offered above; the upgrade of the cycle before may have
        // raised it.
        client ("plug", nameOf (family), "--model", juce::String (family.modelText.data(), family.modelText.size()),
                "--software", "1.2.0", "--hardware", "3.1.1");
        // Slow enough that a pull lands in the middle of most transfers, fast enough that
        // some end first.
        client ("set", nameOf (family), "pace", pick (10, 40));
        // Pace and step are drawn anew for each card, so the same delay before the pull meets
        // transfers at different stages.
        client ("set", nameOf (family), "step", pick (20, 120));
        return family;
    }

    FirmwareUpgrade& firmwareOf (const CardFamilyInfo& family)
    {
        auto& page = panel->pageOf (family.model);
        if (auto* verinPro = dynamic_cast<VerinProHardware*> (&page))
            return verinPro->getFirmware();
        if (auto* marrow = dynamic_cast<MarrowHardware*> (&page))
            return marrow->getFirmware();
        // The cast to a reference throws std::bad_cast for a page of another type, so a new kind
        // of page needs its own branch above.
        return dynamic_cast<StandardHardwarePage&> (page).getFirmware();
    }

    juce::Button& customKey (const CardFamilyInfo& family, int index)
    {
        auto& page = panel->pageOf (family.model);
        if (auto* verinPro = dynamic_cast<VerinProHardware*> (&page))
            return verinPro->getControls().customKeys[static_cast<size_t> (index)];
        // The index must lie below the family's effectSlots. Here the array holds pointers to the
        // buttons, while the branch above returns an element itself.
        return *dynamic_cast<StandardHardwarePage&> (page).getControls().customButtons[static_cast<size_t> (index)];
    }

    // While the user goes on working the panel.
    void busyFor (int ms, PanelUser& user)
    {
        const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);
        while (juce::Time::getMillisecondCounter() < until)
        {
            user.act();
            // Each action is followed by a pump, so its messages are handled before the next one.
            // The clock is read only between rounds, so the last round may run past the time; with
            // 0 ms nothing is done.
            pump();
        }
    }

    void upgradeAndPull (const CardFamilyInfo& family, PanelUser& user)
    {
        auto& page = panel->pageOf (family.model);
        auto& flow = firmwareOf (family);
        // The offered 1.3.0 is above the 1.2.0 that plugOne() gave the card, and the code must be
        // the same text as the one typed into the editor below.
        client ("offer", nameOf (family), "SR-731", "1.3.0", utf8 ("修复回声"));
        flow.getCodeEditor().setText ("SR-731");
        flow.getCheckButton().triggerClick();
        ASSERT_TRUE (waitFor ([&] { return flow.getStartButton().isEnabled(); })) << "no update was offered";
        // One yes for the confirmation: with no answer queued the recorder says no. Assigning
        // replaces the whole queue, so an answer left from an earlier cycle cannot pile up.
        dialogs->confirmAnswers = {true};
        flow.getStartButton().triggerClick();
        // The start button is the signal both ways: enabled once an update is offered, disabled
        // once the upgrade runs. Without this wait the card could be pulled before there is a
        // transfer to break.
        ASSERT_TRUE (waitFor ([&] { return !flow.getStartButton().isEnabled(); })) << "the upgrade did not start";
        busyFor (pick (0, 1500), user);
        client ("unplug", nameOf (family));
        EXPECT_TRUE (waitFor (
            [&]
            {
                // All four must hold in the same look: the page disabled, the flow ended, its text
                // back at the idle one, and no page shown by the panel.
                return !page.isEnabled() && !flow.isUpgrading() && flow.getProgressText() == utf8 ("等待升级") &&
                       panel->getShownPage() == nullptr;
            }))
            << "the " << family.name << " page was not reset: " << flow.getProgressText();
    }

    void uploadAndPull (const CardFamilyInfo& family)
    {
        auto& page = panel->pageOf (family.model);
        bool stuck = false;
        // Runs inside RecordingDialogs::runModal, so the whole upload and the pull happen while
        // the page is still waiting for its window to return.
        dialogs->onModal = [&] (juce::DialogWindow& window)
        {
            auto& content = dynamic_cast<ReplacementWindow&> (window).getContent();
            auto& list = content.getEffectList();
            if (list.getNumItems() > 0)
            {
                // Chosen without a notification, so the list's change handler is not called. An
                // empty list skips the upload, and the card is then pulled with the window idle.
                list.setSelectedItemIndex (pick (0, list.getNumItems() - 1), juce::dontSendNotification);
                content.getReplaceButton().triggerClick();
                // The result is not checked: an upload that ends between two looks, or never
                // starts, just leads to a pull outside a transfer.
                waitFor ([&] { return content.isBusy(); }, 2000);
            }
            MessagePump::flush (pick (0, 1500));
            client ("unplug", nameOf (family));
            // However far the upload got, the window must let the user close it.
            stuck = !waitFor ([&] { return !content.isBusy(); });
            // Handed to the page as the result of runModal.
            return 1;
        };
        // A right click: the press asks for the key's menu, the click that follows opens it.
        auto& key = customKey (family, pick (0, family.effectSlots - 1));
        // The event names the key as its component but is given to the page's mouseDown by hand,
        // since no real mouse is involved.
        const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), {},
                                      juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &key, &key,
                                      juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
        page.mouseDown (right);
        // triggerClick only posts the click, so the window opens while the wait below runs the
        // message loop. That wait looks at its condition again only after onModal has returned,
        // and by then `stuck` is settled.
        key.triggerClick();
        EXPECT_TRUE (waitFor ([&] { return panel->getShownPage() == nullptr && !page.isEnabled(); }))
            << "the " << family.name << " page stays after the card went";
        // The handler holds references to this call's locals, so it must not outlive the call.
        dialogs->onModal = nullptr;
        EXPECT_FALSE (stuck) << "the replacement window stayed busy after the card went";
    }
};

TEST_F (UnplugMidTransferSoak, CardPulledDuringUpgradesAndUploads)
{
    PanelUser user (*main, random);
    long upgrades = 0;
    long uploads = 0;
    // An ASSERT in a helper only leaves that helper; the check for a fatal failure is what ends
    // the run.
    while (!budget.over() && !HasFatalFailure())
    {
        // A person replaces effects and upgrades from the card page.
        dynamic_cast<juce::Button&> (mainChild ("hardwareButton")).triggerClick();
        const auto& family = plugOne();
        auto& page = panel->pageOf (family.model);
        // The page must be shown and enabled before a transfer starts, because the end of a cycle
        // is recognised by the opposite.
        ASSERT_TRUE (waitFor ([&] { return panel->isVisible() && panel->getShownPage() == &page && page.isEnabled(); }))
            << "the " << family.name << " page did not come";
        // A family without effect slots can only upgrade, as picking a key from 0 to effectSlots -
        // 1 needs at least one. The others take either path with even odds.
        if (family.effectSlots == 0 || pick (0, 1) == 0)
        {
            upgradeAndPull (family, user);
            ++upgrades;
        }
        else
        {
            uploadAndPull (family);
            ++uploads;
        }
        // The simulator must have dropped the job as well, not only the panel.
        EXPECT_EQ (state()["cards"][juce::Identifier (nameOf (family))]["update"]["job"].toString(), "none");
        pump();
        sampleMemory();
    }

    // The last cycle left no card plugged. A fresh one must bring up a page with no trace of the
    // upgrades broken off before.
    client ("plug", "tamsel", "--software", "1.2.0");
    expectCardShown (CardModel::tamsel);
    auto& flow = firmwareOf (CardFamilies::of (CardModel::tamsel));
    EXPECT_FALSE (flow.isUpgrading());
    EXPECT_EQ (flow.getProgressText(), utf8 ("等待升级"));
    report (upgrades + uploads, "pulled transfers",
            juce::String (upgrades) + " upgrades, " + juce::String (uploads) + " uploads, " +
                juce::String (user.sends()) + " page moves");
}
} // namespace
