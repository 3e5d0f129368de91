// SPDX-License-Identifier: GPL-3.0-or-later
// Commands for the running panel, sent through its channel in the runtime folder to the main
// content in this process, against the simulator: each reaches the card or the driver as
// its button or box does, is refused when the card cannot do it, and never for another user.
#include "UnixSocket.h"
#include "app/CommandPerformer.h"
#include "commands/CommandForwarder.h"
#include "commands/CommandLine.h"
#include "integration/VerinProFixture.h"
#include "panels/driver/RatePanel.h"
#include "platform/DebugLog.h"
#include "presets/FactoryPresets.h"

#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>

namespace
{
// Holds both ends of the command channel in one process: SetUp gives the opened channel and a
// performer to a CommandServer, and run parses a command line and sends it from a second thread
// while the test's thread keeps pumping messages. Outcomes are checked in the forwarder's status
// and line, in the panel's controls, and in the simulator's counters, which show that a command
// took effect once or that a refused one did nothing. The last test goes around the forwarder and
// writes a request to the socket from a child process under another user id.
class PanelCommandIntegration : public VerinProFixture
{
protected:
    void SetUp() override
    {
        VerinProFixture::SetUp();
        juce::String why;
        // If this fails, the ASSERT ends SetUp and gtest skips the test body, so no test runs
        // without a server; why carries the reason into the report.
        auto channel = CommandChannel::open (why);
        ASSERT_NE (channel, nullptr) << why;
        server = std::make_unique<CommandServer> (std::move (channel), performer);
    }

    void TearDown() override
    {
        // The server goes before the base fixture's teardown, so that no command is taken up
        // during it.
        server.reset();
        VerinProFixture::TearDown();
    }

    // The command line's action sent as a second start sends it, while this thread goes on
    // running the panel's message loop.
    CommandForwarder::Result run (std::initializer_list<const char*> arguments)
    {
        juce::StringArray line;
        // Preset names arrive here as UTF-8 bytes, which the plain juce::String constructor for
        // char pointers would not decode.
        for (const auto* a : arguments)
            line.add (juce::String::fromUTF8 (a));
        const auto parsed = CommandLine::parse (line);
        EXPECT_EQ (parsed.mode, CommandLine::Mode::forward) << parsed.error;
        // The EXPECT above does not stop the function, and ASSERT cannot be used where a value is
        // returned, so a line without a command ends here with a default Result.
        if (!parsed.command)
            return {};
        // launch::async forces a real thread: a deferred task would never be reported ready by
        // wait_for and would run only inside get, with the message loop standing still. The
        // command is copied into the lambda, so the thread shares nothing with parsed.
        auto answer =
            std::async (std::launch::async, [command = *parsed.command] { return CommandForwarder::send (command); });
        // A wait of zero seconds only asks whether the answer is there, so the loop is never
        // blocked between checks.
        EXPECT_TRUE (MessagePump::runUntil (
            [&] { return answer.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }, 60000));
        return answer.get();
    }

    // Scenes count from 1 and the simulator's arrays from 0: scene 3 is element 2.
    int perScene (const char* counts, int scene)
    {
        return static_cast<int> (state()["cards"]["verinp"][counts][scene - 1]);
    }

    int driverField (const char* name) { return static_cast<int> (state()["driver"][name]); }

    juce::Component& child (const char* id) { return *main->findChildWithID (id); }

    // Declared before the server that is given it, so it is destroyed after it.
    CommandPerformer performer;
    std::unique_ptr<CommandServer> server;
};
} // namespace

TEST_F (PanelCommandIntegration, ScenesAreRecalledAndStoredAsTheirButtonsDo)
{
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    // The page waits on its advanced tab: the command brings the scenes forward first.
    page().getControls().advancedTab.triggerClick();
    ASSERT_TRUE (waitFor ([&] { return page().isAdvancedTabOn(); }));

    auto result = run ({"--scene", "3"});
    EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
    EXPECT_EQ (result.line, utf8 ("scene 3 recalled (button \"场景3\")"));
    // Read without waiting: done must come only once the card has counted the recall. The button
    // click further down has no such answer and is polled for.
    EXPECT_EQ (perScene ("sceneRecalls", 3), 1);
    EXPECT_TRUE (page().isGeneralTabOn());

    // Buttons are indexed from 0, so this is scene 3 again and its count goes from 1 to 2.
    clickNow (page().getScenes().recallButton (2));
    EXPECT_TRUE (waitFor ([&] { return perScene ("sceneRecalls", 3) == 2; })) << "the button makes the same call";

    result = run ({"--store-scene", "5"});
    EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
    EXPECT_EQ (perScene ("sceneStores", 5), 1);
    // Storing copies the card's current effect into the scene's slot, which is element 4 for scene
    // 5.
    EXPECT_EQ (state()["cards"]["verinp"]["scenes"][4].toString(), state()["cards"]["verinp"]["effect"].toString());
    for (int scene = 1; scene <= 4; ++scene)
        EXPECT_EQ (perScene ("sceneStores", scene), 0) << scene;
}

TEST_F (PanelCommandIntegration, ANewerCardsFirstSceneIsItsDefaultScene)
{
    // Only the hardware version differs from the first test's card, 3.2.0 against 3.0.0. The
    // answer then speaks of the default scene, while the card still counts the recall under scene
    // 1.
    plugVerinPro ("VerinPro", "1.1.5", "3.2.0");
    const auto result = run ({"--scene", "1"});
    EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
    EXPECT_TRUE (result.line.contains (utf8 ("默认场景"))) << result.line;
    EXPECT_EQ (perScene ("sceneRecalls", 1), 1);
}

TEST_F (PanelCommandIntegration, WhatTheCardCannotDoIsRefused)
{
    auto result = run ({"--scene", "1"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    EXPECT_EQ (result.line, "no VerinPro card is connected");

    // Hardware 2.0.0 offers three scenes.
    plugVerinPro ("VerinPro", "1.1.5", "2.0.0");
    result = run ({"--scene", "4"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    EXPECT_EQ (result.line, "this card has only 3 scenes, not scene 4");
    result = run ({"--store-scene", "5"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    // The highest scene of this card still works, so the limit of three is inclusive.
    EXPECT_EQ (run ({"--scene", "3"}).status, CommandForwarder::done);
    // One recall in the third place is the accepted scene 3; the refused scene 4 and store 5 must
    // have left no count.
    const auto card = state()["cards"]["verinp"];
    EXPECT_EQ (juce::JSON::toString (card["sceneRecalls"], true), "[0, 0, 1, 0, 0]");
    EXPECT_EQ (juce::JSON::toString (card["sceneStores"], true), "[0, 0, 0, 0, 0]");
    unplugVerinPro();

    // Firmware before 1.1.4 has no scenes; a phone-interface card only its upgrade.
    plugVerinPro ("VerinPro", "1.1.3", "3.0.0");
    EXPECT_EQ (run ({"--scene", "1"}).line, "this card's firmware has no scenes");
    unplugVerinPro();
    plugVerinPro ("VerinProM", "1.1.5", "3.0.0");
    result = run ({"--list-presets"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    EXPECT_TRUE (result.line.contains ("only the firmware upgrade")) << result.line;
    unplugVerinPro();

    // Another card on show: the VerinPro page is not there to click.
    plugTamsel();
    // This name is in the VerinPro effect list, so the refusal comes from the card on show and not
    // from an unknown preset.
    result = run ({"--preset", "快歌2"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    EXPECT_TRUE (result.line.contains ("not a VerinPro card")) << result.line;
}

TEST_F (PanelCommandIntegration, PresetsAreChosenByNameFromTheList)
{
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    auto& box = page().getEffectList().getBox();

    auto result = run ({"--list-presets"});
    EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
    juce::StringArray shown;
    for (int i = 0; i < box.getNumItems(); ++i)
        shown.add (box.getItemText (i));
    // The order must match too. trimEnd takes off a closing line break, which fromLines would turn
    // into an extra empty entry.
    EXPECT_EQ (juce::StringArray::fromLines (result.output.trimEnd()), shown);
    EXPECT_EQ (result.line, juce::String (shown.size()) + " presets in the effect list");

    const auto& chosen = FactoryPresets::all()[6];
    result = run ({"--preset", chosen.name.c_str()});
    EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
    // The name sent and the bytes expected come from the same table entry, so the whole record
    // must have reached the card.
    EXPECT_TRUE (waitFor ([&] { return cardBytes ("effect") == bytesOf (chosen.record); }));
    EXPECT_EQ (box.getText(), juce::String::fromUTF8 (chosen.name.c_str())) << "the list shows it as a choice would";
    // One send in all: choosing the item in the box must not make the command send the record a
    // second time.
    EXPECT_EQ (state()["cards"]["verinp"]["sends"]["effect"].toString(), "1");

    result = run ({"--preset", "快歌9"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    // The suggestions start with the two names that share the characters 快歌, and five are given.
    EXPECT_EQ (result.line, utf8 ("no preset \"快歌9\" in the effect list; the closest: \"快歌2\", \"快歌3\", "
                                  "\"大混响1\", \"大混响2\", \"出厂云效果\""));
    EXPECT_EQ (box.getText(), juce::String::fromUTF8 (chosen.name.c_str())) << "nothing else was chosen";
}

TEST_F (PanelCommandIntegration, PagesAndDuckingAreSetAsTheirControlsDo)
{
    // The driver's pages are offered once the request thread has told of the driver.
    ASSERT_TRUE (waitFor ([&] { return main->showsDriverControls(); }));
    // Each name serves as the command's argument and, with Button added, as the id of the button
    // that must end up lit, as after a click.
    for (const auto& [name, id] : std::vector<std::pair<const char*, const char*>>{
             {"driver", "driverPage"}, {"routing", "routingPage"}, {"hardware", "hardwarePage"}})
    {
        const auto result = run ({"--page", name});
        EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
        EXPECT_TRUE (child (id).isVisible()) << name;
        EXPECT_TRUE (
            dynamic_cast<juce::Button&> (*main->findChildWithID (juce::String (name) + "Button")).getToggleState())
            << name;
    }

    // The bar sends what it shows once at start; counted from then on.
    ASSERT_TRUE (waitFor ([&] { return driverField ("duckingSwitches") == 1; }));
    // Taken after the start-up send, so the value is 1 and each accepted command adds one.
    const int switches = driverField ("duckingSwitches");
    auto result = run ({"--ducking", "on"});
    EXPECT_EQ (result.status, CommandForwarder::done) << result.line;
    EXPECT_EQ (result.line, "ducking switched on");
    EXPECT_EQ (driverField ("duckingOn"), 1);
    EXPECT_EQ (driverField ("duckingSwitches"), switches + 1);
    auto& duckingBox = dynamic_cast<juce::ComboBox&> (*child ("ratePanel").findChildWithID ("duckingBox"));
    // Item 2 stands for on and item 1 for off; the box must follow the command as well as the
    // driver.
    EXPECT_EQ (duckingBox.getSelectedId(), 2);
    EXPECT_EQ (run ({"--ducking", "off"}).status, CommandForwarder::done);
    EXPECT_EQ (driverField ("duckingOn"), 0);
    EXPECT_EQ (duckingBox.getSelectedId(), 1);

    // The VerinPro card hides the driver's controls: their commands go nowhere either.
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    ASSERT_TRUE (waitFor ([&] { return !main->showsDriverControls(); }));
    result = run ({"--page", "routing"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    EXPECT_EQ (result.line, "the routing page is not offered for the card connected");
    EXPECT_EQ (run ({"--ducking", "on"}).line, "the driver controls are not offered for the card connected");
    // The on and off above bring the count from 1 to 3; the refused on must add nothing.
    EXPECT_EQ (driverField ("duckingSwitches"), switches + 2);
}

TEST_F (PanelCommandIntegration, DriverCommandsAreRefusedWithoutADriverOrItsSwitch)
{
    client ("set", "driver", "version", "107");
    // The version changes while the driver stays open, so the bar is refreshed by hand before its
    // offer is polled.
    main->getRatePanel().refresh();
    ASSERT_TRUE (waitFor ([&] { return !main->getRatePanel().offersDucking(); }));
    auto result = run ({"--ducking", "on"});
    EXPECT_EQ (result.status, CommandForwarder::refused);
    EXPECT_TRUE (result.line.contains ("no ducking switch")) << result.line;
    EXPECT_EQ (driverField ("duckingOn"), 0);

    client ("driver", "down");
    // The refusal below depends on the panel having noticed the loss, so both the main content and
    // the bar are awaited.
    ASSERT_TRUE (waitFor ([&] { return !main->isDriverOpen() && !main->getRatePanel().isEnabled(); }));
    result = run ({"--page", "driver"});
    EXPECT_EQ (result.status, CommandForwarder::done) << "the button stays while the driver is away: " << result.line;
    EXPECT_EQ (run ({"--ducking", "off"}).line, "no driver is connected");
}

// The channel takes no command of another user, even one that file permissions would let
// through; with the permissions the panel sets, such a user cannot even connect.
TEST_F (PanelCommandIntegration, AnotherUsersCommandIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    plugVerinPro ("VerinPro", "1.1.5", "3.0.0");
    const auto socketFile = runtimeFolder().getChildFile (CommandChannel::socketName);
    ASSERT_TRUE (socketFile.exists());

    juce::String scene1;
    // Encoded before the fork, so the child has only finished bytes to send. Scene 1 is a valid
    // argument, which is why the result can be dereferenced at once.
    const auto request =
        CommandFrame::encodeRequest (*PanelCommand::make (PanelCommand::Action::recallScene, "1", scene1), false);
    // The child's exit status: 2 connect refused, 1 a reply came, 0 closed without a reply.
    const auto attempt = [&]
    {
        // The identity is given up in a child because a root process cannot take back its setuid,
        // and the test still has to change permissions and send its own command afterwards.
        const pid_t child = ::fork();
        if (child == 0)
        {
            sockaddr_un address;
            const int fd = UnixSocket::openFor (socketFile.getFullPathName().toStdString(), address);
            timeval limit{10, 0};
            ::setsockopt (fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof (limit));
            // The group goes first: once the user id is dropped, the process may no longer change
            // its group. Exit status 3 keeps a failure here apart from the outcomes being tested.
            if (::setgid (65534) != 0 || ::setuid (65534) != 0)
                ::_exit (3);
            if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
                ::_exit (2);
            // If the server has already closed the connection, MSG_NOSIGNAL makes send return an
            // error instead of killing the child with SIGPIPE; that too counts as closed without a
            // reply.
            if (::send (fd, request.data(), request.size(), MSG_NOSIGNAL) < 0)
                ::_exit (0);
            // read returns 0 when the other end closes, and 1 only if a reply byte came. The
            // ten-second receive limit set above keeps the child within the thirty seconds the
            // parent waits.
            char byte = 0;
            ::_exit (::read (fd, &byte, 1) > 0 ? 1 : 0);
        }
        int status = -1;
        // WNOHANG lets the message loop go on while the child runs. If the child never ends in
        // time, status stays -1, which is no normal exit, and attempt returns -1, matching none of
        // the expected results.
        EXPECT_TRUE (MessagePump::runUntil ([&] { return ::waitpid (child, &status, WNOHANG) == child; }, 30000));
        return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
    };

    EXPECT_EQ (attempt(), 2) << "the private folder and socket keep the user out";

    // Mode 0711 lets others pass through the folder and 0666 lets them connect to the socket, so
    // the second attempt gets past the file permissions and meets the channel's own check of the
    // user.
    const auto folder = runtimeFolder().getFullPathName().toStdString();
    ::chmod (folder.c_str(), 0711);
    ::chmod (socketFile.getFullPathName().toRawUTF8(), 0666);
    // Started before the attempt, so the refusal's log line cannot be missed.
    DebugLog::Capture capture;
    EXPECT_EQ (attempt(), 0) << "connected, but refused without a reply";
    EXPECT_TRUE (waitFor ([&] { return capture.contains ("panel command from user 65534 refused"); }));
    ::chmod (folder.c_str(), 0700);

    // Checked before the user's own command below, which would raise the first count.
    EXPECT_EQ (juce::JSON::toString (state()["cards"]["verinp"]["sceneRecalls"], true), "[0, 0, 0, 0, 0]");
    EXPECT_EQ (run ({"--scene", "1"}).status, CommandForwarder::done) << "the user's own command still goes";
}
