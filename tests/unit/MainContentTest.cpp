// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainContentComponent.h"
#include "panels/driver/SoftPanel.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "unit/DriverChannelFake.h"

#include <gtest/gtest.h>

namespace
{
// Runs the main window against an in-memory driver and checks which pages, buttons and texts it
// shows. The window's worker thread shares FakeDriverWorld with the test. Most tests stop that
// worker in build() and post PanelMessages themselves: type 5 tells of the driver, 6 of the card,
// 7 carries the status block and 8 a refusal of settings. Tests that keep the worker change the
// world and wait with runUntil for the window to follow. Controls are found by component ID
// through this helper, which throws on a missing or wrongly typed child instead of returning null.
template <typename T = juce::Component> T& child (juce::Component& parent, const juce::String& id)
{
    auto* found = dynamic_cast<T*> (parent.findChildWithID (id));
    if (found == nullptr)
        throw std::runtime_error (("no child " + id).toStdString());
    return *found;
}

struct MainContentFixture : ::testing::Test
{
    std::shared_ptr<FakeDriverWorld> world = std::make_shared<FakeDriverWorld>();
    std::unique_ptr<MainContentComponent> main;

    // Most tests drive the handler with their own messages: the worker is stopped and what it
    // posted before is delivered first, so a poll can never land between two test messages.
    // The worker opens a driver that is there as it starts; the tests take it from there.
    void build (bool keepWorker = false)
    {
        main = std::make_unique<MainContentComponent> (std::make_unique<FakeDriverDevices> (world));
        if (keepWorker)
            return;
        if (driverThere())
        {
            // Without this wait the worker could be stopped before it has reported the driver, and
            // a test would start with the driver's controls missing.
            EXPECT_TRUE (MessagePump::runUntil ([&] { return main->showsDriverControls(); }))
                << "the worker never told of the driver";
        }
        // The worker stops first and the queue is emptied second; the other way round it could
        // post once more after the flush.
        main->stopWatchingDriver();
        MessagePump::flush (5);
    }

    // The lock is needed because the worker uses the same world from its own thread. A driver that
    // is listed but fails to open counts as absent, so build() does not wait for news that cannot
    // come.
    bool driverThere() const
    {
        const std::lock_guard<std::mutex> guard (world->lock);
        return !world->devices.empty() && world->openError == 0;
    }

    // gtest calls this also after a failed ASSERT, so the window and its worker end while the rest
    // of the fixture still exists.
    void TearDown() override { main.reset(); }

    juce::String text (const juce::String& id) { return child<juce::Label> (*main, id).getText(); }
    juce::String messageLine() { return text ("messageLine"); }
    bool visible (const juce::String& id) { return child (*main, id).isVisible(); }
    juce::Button& button (const juce::String& id) { return child<juce::Button> (*main, id); }

    // The driver sub-page on show, "" when none.
    juce::String shownDriverSubPage()
    {
        auto& driverPage = child (*main, "driverPage");
        // isVisible() is the page's own flag and ignores its parents, so a sub-page is found even
        // while driverPage itself is hidden.
        for (auto* page : driverPage.getChildren())
            if (page->isVisible())
                return page->getComponentID();
        return {};
    }

    void post (int type, int value, const juce::String& text = {}, PanelMessage::Block block = {})
    {
        // The raw pointer is handed over to postMessage and not deleted here. The flush delivers
        // the message before post() returns, so checks can follow directly.
        auto* message = new PanelMessage();
        message->setType (type);
        message->setValue (value);
        message->setText (text);
        message->setData (block);
        main->postMessage (message);
        MessagePump::flush (5);
    }

    void postStatus (int usb, int asio, int version, int runCount, int productId)
    {
        // The slots are USB state, ASIO state, version, run count, one left at zero, then the
        // product id. All are plain ints, so a swapped pair would compile and only show up as
        // wrong texts.
        post (7, 0, {}, PanelMessage::Block{usb, asio, version, runCount, 0, productId});
    }
};
} // namespace

TEST_F (MainContentFixture, WithoutDriverOnlyTheCardSideShows)
{
    build();
    EXPECT_EQ (main->getWidth(), 920);
    EXPECT_EQ (main->getHeight(), 640);
    EXPECT_EQ (MainContentComponent::getInstance(), main.get());
    EXPECT_EQ (messageLine(), utf8 ("没找到HID设备"));
    EXPECT_TRUE (visible ("hardwareButton"));
    EXPECT_TRUE (button ("hardwareButton").getToggleState());
    EXPECT_TRUE (visible ("hardwarePage"));
    for (const auto* id :
         {"driverButton", "routingButton", "saveEffectButton", "ratePanel", "driverVersion", "runCount", "driverPage"})
        EXPECT_FALSE (visible (id)) << id;
    EXPECT_EQ (main->findChildWithID ("routingPage"), nullptr) << "built only when first shown";
    EXPECT_FALSE (child (*main, "driverPage").isEnabled());
    EXPECT_FALSE (child (*main, "ratePanel").isEnabled());
    EXPECT_EQ (shownDriverSubPage(), "");
    EXPECT_EQ (button ("saveEffectButton").getX(), 148);
}

TEST_F (MainContentFixture, LayoutWithTheDriverOpen)
{
    world->addDriver ("0001", "/r/0001/global");
    build();
    EXPECT_EQ (messageLine(), utf8 ("已经连上设备驱动,没找到HID设备"));
    EXPECT_EQ (child (*main, "messageLine").getBounds(), juce::Rectangle<int> (20, 550, 800, 24));
    EXPECT_EQ (button ("hardwareButton").getBounds(), juce::Rectangle<int> (34, 0, 82, 58));
    EXPECT_EQ (button ("driverButton").getX(), 148);
    EXPECT_EQ (button ("routingButton").getX(), 262);
    EXPECT_EQ (button ("saveEffectButton").getBounds(), juce::Rectangle<int> (376, 0, 82, 58));
    EXPECT_EQ (child (*main, "ratePanel").getBounds(), juce::Rectangle<int> (0, 58, 920, 78));
    // The routing page is made on first show; without this call child() would throw on it in the
    // lines below. Index 0 is the back of the JUCE child order.
    ASSERT_TRUE (main->showPage (MainContentComponent::Page::routing));
    EXPECT_EQ (main->getIndexOfChildComponent (&child (*main, "routingPage")), 0) << "beneath the rest";
    for (const auto* id : {"driverPage", "hardwarePage", "routingPage"})
        EXPECT_EQ (child (*main, id).getBounds(), juce::Rectangle<int> (47, 137, 833, 341)) << id;
    const char* values[] = {"driverVersion", "usbState", "asioState", "runCount"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (child (*main, values[i]).getBounds(), juce::Rectangle<int> (100 + 160 * i, 584, 60, 20))
            << values[i];
    EXPECT_TRUE (visible ("driverButton"));
    EXPECT_TRUE (visible ("ratePanel"));
    EXPECT_TRUE (child (*main, "driverPage").isEnabled());
}

// The window is made without waiting for the driver: the driver's controls come with the
// worker's news of it. Held in its open, the driver keeps them away, not the window.
TEST_F (MainContentFixture, TheDriverIsOpenedByTheWorkerNotTheWindow)
{
    world->addDriver ("0001", "/r/0001/global");
    std::unique_lock<std::mutex> held (world->lock);
    // build() is not used here: it calls driverThere(), which would lock the mutex this thread
    // already holds. The construction must return while the worker is blocked, so it cannot wait
    // for that lock either.
    main = std::make_unique<MainContentComponent> (std::make_unique<FakeDriverDevices> (world));
    EXPECT_FALSE (main->showsDriverControls());
    EXPECT_FALSE (visible ("driverButton"));
    held.unlock();
    ASSERT_TRUE (MessagePump::runUntil ([&] { return main->showsDriverControls(); }));
    EXPECT_TRUE (visible ("driverButton"));
    EXPECT_TRUE (child (*main, "ratePanel").isEnabled());
    EXPECT_EQ (messageLine(), utf8 ("已经连上设备驱动,没找到HID设备"));
}

// At start, a card's report that comes before the driver's news decides whether the driver
// controls show, as when the driver was there first; a driver that comes back later shows
// them.
TEST_F (MainContentFixture, ACardHeardBeforeTheStartOpenKeepsItsDriverView)
{
    build();
    post (6, 1, "default");
    ASSERT_FALSE (main->showsDriverControls());
    // openedAtFirstTry enables the driver page but leaves the choice of view to the card already
    // heard. The plain 1 that follows a loss further down shows the controls whatever the card
    // said.
    post (5, DriverRequests::openedAtFirstTry);
    EXPECT_FALSE (main->showsDriverControls()) << "the card decided first";
    EXPECT_TRUE (child (*main, "driverPage").isEnabled());
    post (5, 0);
    post (5, 1);
    EXPECT_TRUE (main->showsDriverControls());
}

TEST (MainContentText, StatusRowTexts)
{
    // The last two digits are split off and the rest is the first part: 118 gives 1, 1 and 8,
    // while 1000 gives 10, 0 and 0.
    EXPECT_EQ (MainContentComponent::versionText (118), "1.1.8");
    EXPECT_EQ (MainContentComponent::versionText (7), "0.0.7");
    EXPECT_EQ (MainContentComponent::versionText (1000), "10.0.0");
    EXPECT_EQ (MainContentComponent::asioStateText (0), utf8 ("停止"));
    EXPECT_EQ (MainContentComponent::asioStateText (1), utf8 ("准备"));
    EXPECT_EQ (MainContentComponent::asioStateText (2), utf8 ("运行"));
    EXPECT_EQ (MainContentComponent::asioStateText (3), utf8 ("异常"));
    EXPECT_EQ (MainContentComponent::asioStateText (-1), utf8 ("异常"));
}

TEST (MainContentText, ProductIdTable)
{
    // The ids do not form ranges: 4764 lies between two Marrow_MO ids and is OTHER, and 4781 and
    // 4782 lie between the two VerinP_MO ids. An id has to be matched exactly.
    const std::vector<std::pair<int, const char*>> table{
        {4763, "Marrow_MO"}, {4764, "OTHER"},     {4765, "Marrow_MO"}, {4766, "Marrow_MO"},
        {4776, "Verin_MO"},  {4780, "VerinP_MO"}, {4794, "VerinP_MO"}, {4781, "OTHER"},
        {4782, "Tamsel_MO"}, {4787, "Tamsel_MO"}, {4788, "OTHER"},     {7293, "Korvo_MO"},
        {7294, "OTHER"},     {7295, "Korvo_MO"},  {0xFFFF, "OTHER"},   {0, "OTHER"}};
    for (const auto& [id, key] : table)
        EXPECT_EQ (MainContentComponent::modeKeyForProductId (id), key) << id;
}

TEST_F (MainContentFixture, StatusMessageFillsTheStatusRow)
{
    build();
    // The two states count differently: USB 0 is shown with the running text and 1 with the
    // stopped one, while ASIO uses 2 for running.
    postStatus (0, 2, 118, 42, 7293);
    EXPECT_EQ (text ("driverVersion"), "1.1.8");
    EXPECT_EQ (text ("usbState"), utf8 ("运行"));
    EXPECT_EQ (text ("asioState"), utf8 ("运行"));
    EXPECT_EQ (text ("runCount"), "42");
    EXPECT_EQ (shownDriverSubPage(), "korvoPage");

    postStatus (1, 1, 7, -3, 7293);
    EXPECT_EQ (text ("usbState"), utf8 ("停止"));
    EXPECT_EQ (text ("asioState"), utf8 ("准备"));
    EXPECT_EQ (text ("driverVersion"), "0.0.7");
    EXPECT_EQ (text ("runCount"), "-3");

    post (99, 1, "ignored"); // an unknown type changes nothing
    EXPECT_EQ (text ("runCount"), "-3");
}

// The driver refusing settings is one note on the message line while it lasts; a loss of
// the driver ends it.
TEST_F (MainContentFixture, RefusedSettingsAreANoteOnTheMessageLine)
{
    world->addDriver ("0001", "/r/0001/global");
    build();
    const auto connected = utf8 ("已经连上设备驱动,没找到HID设备");
    post (8, 1);
    EXPECT_EQ (messageLine(), connected + "  " + MainContentComponent::refusalNote());
    post (6, 1, utf8 ("型号(Marrow)"));
    EXPECT_TRUE (messageLine().endsWith (MainContentComponent::refusalNote())) << "kept with the card's news";
    post (8, 0);
    EXPECT_EQ (messageLine(), utf8 ("已经连上设备驱动,找到HID设备，型号(Marrow)"));
    post (8, 1);
    // No post (8, 0) comes with the loss, so the handling of type 5 has to drop the note itself.
    post (5, 0);
    EXPECT_FALSE (messageLine().contains (MainContentComponent::refusalNote())) << "the driver is missing instead";
}

TEST_F (MainContentFixture, CardDescriptionDecidesTheDriverView)
{
    world->addDriver ("0001", "/r/0001/global");
    build();
    const auto card = [] (const char* model)
    { return utf8 ("声卡版本:硬件版本(1.0),软件版本(1.1.5),型号(") + model + ")"; };
    // The match is case-sensitive: Korvo gives the driver view and korvo does not. A (Verin) later
    // in the text outweighs a Marrow model.
    const std::vector<std::pair<juce::String, bool>> table{
        {card ("Korvo"), true},
        {utf8 ("型号(Korvo),序列号(0042)"), true},
        {card ("Marrow"), true},
        {card ("Verin"), false},
        {card ("VerinPro"), false},
        {card ("VerinM"), false},
        {card ("Marrow") + "(Verin)", false},
        {card ("korvo"), false},
        {card ("Tamsel"), false},
        {"default", false},
    };
    for (const auto& [description, driverView] : table)
    {
        SCOPED_TRACE (description);
        post (6, 1, description);
        EXPECT_EQ (visible ("driverButton"), driverView);
        EXPECT_EQ (visible ("routingButton"), driverView);
        EXPECT_EQ (visible ("asioState"), driverView);
        EXPECT_EQ (visible ("ratePanel"), driverView);
        EXPECT_EQ (button ("saveEffectButton").getX(), driverView ? 376 : 148);
        // The driver is open throughout; its part of the line is left out because the view is
        // hidden, not because the driver is gone.
        const auto driverPart = driverView ? utf8 ("已经连上设备驱动,") : juce::String();
        EXPECT_EQ (messageLine(), driverPart + utf8 ("找到HID设备，") + description);
    }

    post (6, 0, "default");
    EXPECT_FALSE (visible ("driverButton"));
    EXPECT_TRUE (messageLine().endsWith (utf8 ("没找到HID设备")));
}

TEST_F (MainContentFixture, ModeAppliedOncePerProductIdAndAgainAfterALoss)
{
    world->addDriver ("0001", "/r/0001/global");
    build();
    auto& driverPage = child<SoftPanel> (*main, "driverPage");

    postStatus (0, 0, 118, 1, 4763);
    EXPECT_EQ (shownDriverSubPage(), "marrowPage");

    // Someone else changed the sub-page: the same product id does not set it again.
    driverPage.setMode ("Korvo_MO");
    postStatus (0, 0, 118, 2, 4763);
    EXPECT_EQ (shownDriverSubPage(), "korvoPage");

    post (5, 0);
    EXPECT_EQ (shownDriverSubPage(), "");
    EXPECT_EQ (text ("driverVersion"), "");
    EXPECT_EQ (text ("runCount"), "");
    EXPECT_FALSE (child (*main, "driverPage").isEnabled());
    EXPECT_EQ (messageLine(), utf8 ("没有连接设备驱动或驱动没有正常安装,没找到HID设备"));

    post (5, 1);
    EXPECT_TRUE (child (*main, "driverPage").isEnabled());
    EXPECT_EQ (messageLine(), utf8 ("已经连上设备驱动,没找到HID设备"));
    // The loss made the window forget the product id. That is why the same 4763 sets the sub-page
    // again here, and did not when it was repeated without a loss.
    postStatus (0, 0, 118, 3, 4763);
    EXPECT_EQ (shownDriverSubPage(), "marrowPage");
    postStatus (0, 0, 118, 4, 4776);
    EXPECT_EQ (shownDriverSubPage(), "verinPage");
}

// Ctrl+K shows the routing page without a driver too: like the driver page, it takes no
// edit then, and does once the driver comes, whether it was built before or after.
TEST_F (MainContentFixture, RoutingPageIsEnabledOnlyWithTheDriver)
{
    const auto showRouting = [&]
    {
        main->keyPressed (juce::KeyPress ('k', juce::ModifierKeys::ctrlModifier, 0), main.get());
        EXPECT_TRUE (main->showPage (MainContentComponent::Page::routing));
        return child (*main, "routingPage").isEnabled();
    };
    build();
    EXPECT_FALSE (showRouting());
    post (5, 1);
    EXPECT_TRUE (child (*main, "routingPage").isEnabled());
    post (5, 0);
    EXPECT_FALSE (child (*main, "routingPage").isEnabled());

    // A new window has no routing page yet, so this run covers the other order: the page must take
    // its state from a driver already known, where above it followed the later news.
    build();
    post (5, 1);
    EXPECT_TRUE (showRouting()) << "built after the driver came";
    post (5, 0);
    EXPECT_FALSE (child (*main, "routingPage").isEnabled());

    world->addDriver ("0001", "/r/0001/global");
    build();
    EXPECT_TRUE (showRouting());
}

TEST_F (MainContentFixture, CtrlKRevealsTheRoutingButton)
{
    build();
    ASSERT_FALSE (visible ("routingButton"));
    // The key is expected to be reported as not consumed in every press, Ctrl+K included, so it
    // can go on to other handlers.
    const auto press = [&] (int code, int mods)
    { EXPECT_FALSE (main->keyPressed (juce::KeyPress (code, mods, 0), main.get())); };

    press ('k', 0);
    press ('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier);
    press ('K', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    press ('J', juce::ModifierKeys::ctrlModifier);
    EXPECT_FALSE (visible ("routingButton"));

    press ('k', juce::ModifierKeys::ctrlModifier); // how X11 reports Ctrl+K
    EXPECT_TRUE (visible ("routingButton"));
}

TEST_F (MainContentFixture, PageButtonsSwitchPagesAndRepeatsChangeNothing)
{
    world->addDriver ("0001", "/r/0001/global");
    build();
    const auto click = [&] (const char* id)
    {
        // triggerClick() only posts the click, so the flush is needed before a test can see its
        // effect.
        button (id).triggerClick();
        MessagePump::flush (5);
    };
    const auto expectShown = [&] (const char* page, const char* on)
    {
        for (const auto* p : {"hardwarePage", "driverPage", "routingPage"})
        {
            // The routing page is built when first shown.
            const auto* built = main->findChildWithID (p);
            EXPECT_EQ (built != nullptr && built->isVisible(), juce::String (p) == page) << p;
        }
        for (const auto* b : {"hardwareButton", "driverButton", "routingButton", "saveEffectButton"})
            EXPECT_EQ (button (b).getToggleState(), juce::String (b) == on) << b;
    };

    click ("hardwareButton");
    expectShown ("hardwarePage", "hardwareButton");
    click ("driverButton");
    expectShown ("driverPage", "driverButton");
    click ("driverButton");
    expectShown ("driverPage", "driverButton");
    click ("routingButton");
    expectShown ("routingPage", "routingButton");
    click ("routingButton");
    expectShown ("routingPage", "routingButton");
    // Here page and lit button part: routingPage stays while hardwareButton is lit. The next click
    // on hardwareButton must still change the page, so a lit button alone is no reason to skip the
    // switch.
    click ("saveEffectButton");
    expectShown ("routingPage", "hardwareButton");
    click ("hardwareButton");
    expectShown ("hardwarePage", "hardwareButton");
    EXPECT_FALSE (visible ("saveEffectButton"));
}

TEST_F (MainContentFixture, WorkerFollowsTheDriver)
{
    world->addDriver ("0001", "/r/0001/global");
    // The expectations below tie these offsets to the status row: 4 holds the product id, 28 the
    // ASIO state, 32 the version and 40 the run count. They are set before build() so that the
    // first poll can find them.
    world->setStatusWord (4, 4766);
    world->setStatusWord (28, 1);
    world->setStatusWord (32, 120);
    world->setStatusWord (40, 77);
    build (true);

    ASSERT_TRUE (MessagePump::runUntil ([&] { return text ("runCount") == "77"; }, 3000));
    EXPECT_EQ (text ("driverVersion"), "1.2.0");
    EXPECT_EQ (text ("asioState"), utf8 ("准备"));
    EXPECT_EQ (shownDriverSubPage(), "marrowPage");

    world->setFailing (true);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return text ("runCount").isEmpty(); }, 3000));
    EXPECT_EQ (messageLine(), utf8 ("没有连接设备驱动或驱动没有正常安装,没找到HID设备"));
    // The worker has to close the failed driver, not just report it; it then opens it anew by
    // itself once requests succeed.
    EXPECT_EQ (world->connections(), 0);

    world->setFailing (false);
    ASSERT_TRUE (MessagePump::runUntil ([&] { return text ("runCount") == "77"; }, 3000));
    EXPECT_EQ (messageLine(), utf8 ("已经连上设备驱动,没找到HID设备"));

    world->setStatusWord (24, 5); // an error word is a loss too
    ASSERT_TRUE (MessagePump::runUntil ([&] { return text ("runCount").isEmpty(); }, 3000));
    EXPECT_FALSE (child (*main, "ratePanel").isEnabled());
}

// The worker keeps its 100 ms rhythm with one wait per round: a hundred 1 ms sleeps per
// round made most of the idle panel's cost. Counted as the worker thread's voluntary
// context switches per round, which do not depend on the machine's speed.
TEST_F (MainContentFixture, WorkerSleepsOncePerRound)
{
    world->addDriver ("0001", "/r/0001/global");
    build (true);
    const auto switches = []
    {
        // Linux lists the threads of the process here, with the name in comm. The kernel keeps at
        // most 15 characters of a name and driver-watcher has 14, so it is matched whole. The
        // result is -1 while no such thread runs.
        for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            if (task.getChildFile ("comm").loadFileAsString().trim() == "driver-watcher")
                for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
                    if (line.startsWith ("voluntary_ctxt_switches:"))
                        return line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        return juce::int64 (-1);
    };
    // Other pages ask the driver too: wait for the worker itself to be running.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return switches() >= 0 && world->requestCount() >= 1; }, 3000));
    const auto switchesBefore = switches();
    const auto roundsBefore = world->requestCount();
    ASSERT_GE (switchesBefore, 0) << "no worker thread named driver-watcher";
    ASSERT_TRUE (MessagePump::runUntil ([&] { return world->requestCount() >= roundsBefore + 5; }, 5000));
    const auto rounds = static_cast<juce::int64> (world->requestCount() - roundsBefore);
    // Five rounds allow fewer than 50 switches, where a hundred sleeps per round would give about
    // 500. The rounds are counted again because the wait can end after more than five.
    EXPECT_LT (switches() - switchesBefore, rounds * 10) << rounds << " rounds";
}

TEST_F (MainContentFixture, BackgroundFollowsTheSkinFile)
{
    // TemporaryFile only supplies an unused path here. The test makes a directory at that path,
    // and because it then has content it is removed recursively at the end.
    juce::TemporaryFile folder;
    const auto picture = folder.getFile().getChildFile ("ui/panel/bk.jpg");
    ASSERT_TRUE (picture.getParentDirectory().createDirectory());
    ProgramFolder::overrideForTests (folder.getFile());
    build();

    const auto paintedCentre = [&]
    {
        juce::Image canvas (juce::Image::RGB, 920, 640, true);
        juce::Graphics g (canvas);
        main->paint (g);
        return canvas.getPixelAt (460, 320);
    };
    const auto writePicture = [&] (juce::Colour colour, juce::Time modified)
    {
        juce::Image image (juce::Image::RGB, 920, 640, true);
        image.clear (image.getBounds(), colour);
        juce::JPEGImageFormat jpeg;
        // FileOutputStream appends to an existing file, so the old picture must go first or the
        // new one would end up behind it.
        picture.deleteFile();
        juce::FileOutputStream out (picture);
        ASSERT_TRUE (jpeg.writeImageToStream (image, out));
        // Flushed before the time is set, since a later write would give the file a new
        // modification time.
        out.flush();
        picture.setLastModificationTime (modified);
    };

    EXPECT_EQ (paintedCentre(), juce::Colours::black) << "no picture: nothing painted";
    const auto now = juce::Time::getCurrentTime();
    // The first picture is dated ten seconds back so that its time differs clearly from the second
    // one's. JPEG loses some colour, hence a limit of 200 and not 255.
    writePicture (juce::Colours::red, now - juce::RelativeTime::seconds (10));
    EXPECT_GT (paintedCentre().getRed(), 200);
    writePicture (juce::Colours::blue, now);
    EXPECT_GT (paintedCentre().getBlue(), 200) << "a replaced skin shows at the next paint";

    main.reset();
    // The folder override is global, so it is put back for later tests, after the window that used
    // the temporary folder is gone.
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    folder.getFile().deleteRecursively();
}
