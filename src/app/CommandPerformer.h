// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "commands/CommandServer.h"

#include <juce_events/juce_events.h>

#include <optional>

class MainContentComponent;
class VerinProHardware;

// Does the commands of the channel on the message thread, through the very calls that the
// buttons and boxes they stand for make, on the program's one main content: the window then
// shows what a click would have shown. A command the card or the driver cannot do is
// refused with the reason. A command sent to a panel started for it waits (within a bound)
// for the card or the driver to come.
class CommandPerformer : public CommandServer::Performer, private juce::MessageListener
{
public:
    // How long a command sent to a panel started for it waits for the card or the driver.
    static constexpr int deviceWaitMs = 30000;
    static constexpr int retryMs = 200;

    CommandPerformer();

    // From any thread.
    void post (const CommandFrame::Request& request, CommandServer::Done done) override;

private:
    using Done = CommandServer::Done;

    void handleMessage (const juce::Message& message) override;
    void perform (const CommandFrame::Request& request, const Done& done, juce::uint32 deadline);

    // Does the command, now or (the driver's reply) later, and tells `done`; or, when the
    // card or driver it needs is not there, gives that refusal and does nothing.
    static std::optional<CommandReply> attempt (const PanelCommand& command, const Done& done);
    static std::optional<CommandReply> onVerinPro (const PanelCommand& command, MainContentComponent& content,
                                                   const Done& done);
    static CommandReply scene (const PanelCommand& command, MainContentComponent& content, VerinProHardware& page);
    static CommandReply preset (const PanelCommand& command, MainContentComponent& content, VerinProHardware& page);
    static CommandReply listPresets (VerinProHardware& page);
    static std::optional<CommandReply> showPage (const PanelCommand& command, MainContentComponent& content,
                                                 const Done& done);
    static std::optional<CommandReply> setDucking (const PanelCommand& command, MainContentComponent& content,
                                                   const Done& done);
    // The card page on show as a click on its controls would need it: the hardware page
    // with its general tab.
    static void bringForward (MainContentComponent& content, VerinProHardware& page);
};
