// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandPerformer.h"

#include "app/MainContentComponent.h"
#include "commands/ClosestNames.h"
#include "device/MessageCodes.h"
#include "panels/driver/RatePanel.h"
#include "panels/hardware/HardwarePanel.h"
#include "panels/hardware/VerinProHardware.h"

namespace
{
// A command on its way to the message thread.
struct CommandMessage : juce::Message
{
    // Owns its copy of the request and the callback, as the message is handled after post has
    // returned.
    CommandMessage (CommandFrame::Request r, CommandServer::Done d) : request (std::move (r)), done (std::move (d)) {}
    CommandFrame::Request request;
    CommandServer::Done done;
};

constexpr int closestCount = 5;

juce::String quoted (const juce::String& text)
{
    return "\"" + text + "\"";
}

// The switch has no default, so a compiler can warn when a page is added. Hardware shares the
// final return, which gives every path a value.
juce::String pageName (PanelCommand::Page page)
{
    switch (page)
    {
        case PanelCommand::Page::driver:
            return "driver";
        case PanelCommand::Page::routing:
            return "routing";
        case PanelCommand::Page::hardware:
            break;
    }
    return "hardware";
}

MainContentComponent::Page contentPage (PanelCommand::Page page)
{
    switch (page)
    {
        case PanelCommand::Page::driver:
            return MainContentComponent::Page::driver;
        case PanelCommand::Page::routing:
            return MainContentComponent::Page::routing;
        case PanelCommand::Page::hardware:
            break;
    }
    return MainContentComponent::Page::hardware;
}
} // namespace

CommandPerformer::CommandPerformer()
{
    // Every post makes a weak reference to this listener, and the first one creates the
    // shared part of all of them: made here, before the channel's thread can post.
    const juce::WeakReference<juce::MessageListener> firstReference (this);
}

void CommandPerformer::post (const CommandFrame::Request& request, CommandServer::Done done)
{
    // The message queue takes ownership of the message and deletes it after handleMessage.
    postMessage (new CommandMessage (request, std::move (done)));
}

void CommandPerformer::handleMessage (const juce::Message& message)
{
    const auto* command = dynamic_cast<const CommandMessage*> (&message);
    if (command == nullptr)
        return;
    // Without waitForDevice the deadline is the present moment, so the first attempt is also the
    // last.
    const auto wait = command->request.waitForDevice ? deviceWaitMs : 0;
    perform (command->request, command->done, juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (wait));
}

// Repeats attempt every retryMs until the command is answered or the deadline has passed. A value
// from attempt is the refusal to give if nothing changes; an empty result means that done has been
// called or handed on, and it must not be called here again.
void CommandPerformer::perform (const CommandFrame::Request& request, const Done& done, juce::uint32 deadline)
{
    const auto missing = attempt (request.command, done);
    if (!missing)
        return;
    // Tested after the attempt, so each command is tried at least once, even with no time to wait.
    if (juce::Time::getMillisecondCounter() >= deadline)
    {
        done (*missing);
        return;
    }
    // The performer may be destroyed before the timer fires; the weak reference then yields null.
    // Request and callback are captured by value because the message that held them is gone by
    // then.
    const juce::WeakReference<juce::MessageListener> self (this);
    juce::Timer::callAfterDelay (retryMs,
                                 [self, request, done, deadline]
                                 {
                                     if (auto* listener = self.get())
                                         static_cast<CommandPerformer*> (listener)->perform (request, done, deadline);
                                 });
}

// Runs one try on the message thread. It returns a refusal for a condition that may still change,
// such as a window or device not there yet, so that perform can wait for it. Final answers go to
// done, with an empty result.
std::optional<CommandReply> CommandPerformer::attempt (const PanelCommand& command, const Done& done)
{
    auto* content = MainContentComponent::getInstance();
    if (content == nullptr)
        return CommandReply::refused ("the panel's window is not there yet");
    // The user could click nothing else either; a command must not run inside the dialog.
    if (juce::Component::getCurrentlyModalComponent() != nullptr)
    {
        done (CommandReply::refused ("the panel is showing a dialog or a menu: close it first"));
        return std::nullopt;
    }
    switch (command.action())
    {
        case PanelCommand::Action::showPage:
            return showPage (command, *content, done);
        case PanelCommand::Action::setDucking:
            return setDucking (command, *content, done);
        case PanelCommand::Action::recallScene:
        case PanelCommand::Action::storeScene:
        case PanelCommand::Action::choosePreset:
        case PanelCommand::Action::listPresets:
            break;
    }
    // The other four actions need the VerinPro card's page, which is checked there once for all of
    // them.
    return onVerinPro (command, *content, done);
}

std::optional<CommandReply> CommandPerformer::onVerinPro (const PanelCommand& command, MainContentComponent& content,
                                                          const Done& done)
{
    auto& hardware = content.getHardwarePage();
    auto* page = dynamic_cast<VerinProHardware*> (hardware.builtPage (CardModel::verinPro));
    // The page must be both built and on show: one built earlier may still exist while another
    // card's page is shown.
    if (page == nullptr || hardware.getShownPage() != page)
    {
        // With no card at all, one may still be connected, so the refusal is returned for another
        // try. A different card is a final answer.
        if (hardware.getCurrentMode() == Sentinel::modeOff)
            return CommandReply::refused ("no VerinPro card is connected");
        done (CommandReply::refused ("the card on show is not a VerinPro card: scenes and presets are the VerinPro "
                                     "card's"));
        return std::nullopt;
    }
    if (page->getVersions().isPhoneInterface())
    {
        done (CommandReply::refused ("this card (" + page->getVersions().model +
                                     ") serves a phone: its page offers only the firmware upgrade"));
        return std::nullopt;
    }
    // Every action is named, without a default, so a new one draws a compiler warning. The last
    // two do not arrive here, since attempt handles them itself.
    switch (command.action())
    {
        case PanelCommand::Action::recallScene:
        case PanelCommand::Action::storeScene:
            done (scene (command, content, *page));
            break;
        case PanelCommand::Action::choosePreset:
            done (preset (command, content, *page));
            break;
        case PanelCommand::Action::listPresets:
            done (listPresets (*page));
            break;
        case PanelCommand::Action::showPage:
        case PanelCommand::Action::setDucking:
            break;
    }
    return std::nullopt;
}

CommandReply CommandPerformer::scene (const PanelCommand& command, MainContentComponent& content,
                                      VerinProHardware& page)
{
    // Scenes count from 1 in commands and replies but from 0 in the page's calls: scene 3 is index
    // 2.
    const int k = command.scene();
    const auto& versions = page.getVersions();
    // Checked before anything is shown or changed. The offered scenes are counted only for the
    // refusal: if two numbers are shown and k is neither, the reply says that the card has only 2
    // scenes.
    if (!versions.showsScene (k))
    {
        int offered = 0;
        for (int n = 1; n <= PanelCommand::sceneCount; ++n)
            offered += versions.showsScene (n) ? 1 : 0;
        if (offered == 0)
            return CommandReply::refused ("this card's firmware has no scenes");
        return CommandReply::refused ("this card has only " + juce::String (offered) + " scenes, not scene " +
                                      juce::String (k));
    }
    bringForward (content, page);
    auto& scenes = page.getScenes();
    if (command.action() == PanelCommand::Action::storeScene)
    {
        scenes.storeScene (k - 1);
        // The caption is read after storing, so the reply gives the button's text as it stands
        // then.
        return CommandReply::done ("the setting is stored as scene " + juce::String (k) + " (button " +
                                   quoted (scenes.storeButton (k - 1).getButtonText()) + ")");
    }
    scenes.recallScene (k - 1);
    return CommandReply::done ("scene " + juce::String (k) + " recalled (button " +
                               quoted (scenes.recallButton (k - 1).getButtonText()) + ")");
}

CommandReply CommandPerformer::preset (const PanelCommand& command, MainContentComponent& content,
                                       VerinProHardware& page)
{
    auto& box = page.getEffectList().getBox();
    const auto& name = command.argument();
    juce::StringArray names;
    // The first of equal names, as the list shows them from the top.
    for (int i = 0; i < box.getNumItems(); ++i)
    {
        // The match is exact, including upper and lower case. Names that differ are gathered on
        // the way, so when nothing matches, names holds the whole list for the search below.
        if (box.getItemText (i) != name)
        {
            names.add (box.getItemText (i));
            continue;
        }
        bringForward (content, page);
        // Takes the item's id, which is not its position in the list.
        box.chooseFromList (box.getItemId (i));
        return CommandReply::done ("preset " + quoted (name) + " sent to the card");
    }
    if (names.isEmpty())
        return CommandReply::refused ("the effect list is empty");
    juce::StringArray closest;
    for (const auto& near : ClosestNames::find (name, names, closestCount))
        closest.add (quoted (near));
    return CommandReply::refused ("no preset " + quoted (name) +
                                  " in the effect list; the closest: " + closest.joinIntoString (", "));
}

// Only reads the list: unlike scene and preset it does not bring the page forward. Each name ends
// with a line break, and an empty list is still a success with a count of 0.
CommandReply CommandPerformer::listPresets (VerinProHardware& page)
{
    auto& box = page.getEffectList().getBox();
    juce::String lines;
    for (int i = 0; i < box.getNumItems(); ++i)
        lines << box.getItemText (i) << "\n";
    return CommandReply::done (juce::String (box.getNumItems()) + " presets in the effect list", lines);
}

std::optional<CommandReply> CommandPerformer::showPage (const PanelCommand& command, MainContentComponent& content,
                                                        const Done& done)
{
    const auto name = pageName (command.page());
    // Tries the switch first and looks for a reason only when it fails. A driver that is not open
    // may still appear, so that refusal can be retried; with an open driver the page is missing
    // because of the card, which is final.
    if (content.showPage (contentPage (command.page())))
    {
        done (CommandReply::done ("the " + name + " page is on show"));
        return std::nullopt;
    }
    if (!content.isDriverOpen())
        return CommandReply::refused ("no driver is connected: the " + name + " page is not offered");
    done (CommandReply::refused ("the " + name + " page is not offered for the card connected"));
    return std::nullopt;
}

// The checks run from what may still change to what will not: a missing driver is returned for
// another try, while a card without driver controls or a driver without the switch is answered at
// once.
std::optional<CommandReply> CommandPerformer::setDucking (const PanelCommand& command, MainContentComponent& content,
                                                          const Done& done)
{
    auto& rateBar = content.getRatePanel();
    // The bar takes choices only once it has heard that the driver is there.
    if (!content.isDriverOpen() || !rateBar.isEnabled())
        return CommandReply::refused ("no driver is connected");
    if (!content.showsDriverControls())
    {
        done (CommandReply::refused ("the driver controls are not offered for the card connected"));
        return std::nullopt;
    }
    if (!rateBar.offersDucking())
    {
        done (CommandReply::refused ("the driver has no ducking switch (it is older than 1.0.8)"));
        return std::nullopt;
    }
    const bool on = command.duckingOn();
    // The answer comes through this callback, perhaps after the method has returned, so done is
    // captured by value and not by reference.
    rateBar.chooseDucking (on,
                           [done, on] (bool taken)
                           {
                               done (taken
                                         ? CommandReply::done (juce::String ("ducking switched ") + (on ? "on" : "off"))
                                         : CommandReply::refused ("the driver did not take the ducking switch"));
                           });
    // Empty although the answer may still be outstanding: a value here would make perform try
    // again and answer twice.
    return std::nullopt;
}

// Makes the page and its general tab visible before a command acts on them, so the user sees the
// change. The tab is left alone when it is already on.
void CommandPerformer::bringForward (MainContentComponent& content, VerinProHardware& page)
{
    content.showPage (MainContentComponent::Page::hardware);
    if (!page.isGeneralTabOn())
        page.showGeneralTab();
}
