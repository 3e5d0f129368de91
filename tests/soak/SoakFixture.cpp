// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/SoakFixture.h"

#include "panels/hardware/StandardHardwarePage.h"
#include "platform/SettingFolder.h"
#include "platform/Utf8.h"
#include "routing/GraphEditorPanel.h"
#include "soak/ResidentMemory.h"
#include "support/MessagePump.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
constexpr double megabyte = 1024.0 * 1024.0;

// Growth of the resident memory after the warm-up above which a run fails: a fixed part
// and a part per minute. Sound runs stay far below it: after the warm-up they grew by at
// most about 20 MB in runs of 18 s and by at most 4.5 MB a minute in runs of 2 minutes, under
// either sanitizer, while the sanitizer's count of live heap bytes stayed flat.
// - The fixed part takes what settles after the warm-up without anything being lost: the
//   rest of the address sanitizer's quarantine (16 MB, see SanitizerDefaults.cpp), its
//   record of each new allocating call stack, the thread sanitizer's shadow of heap
//   addresses first touched late, the framework's caches.
// - The part per minute is over three times the largest drift seen, so a run of any
//   length fails only when memory keeps climbing. A leak of one 4 KB command block per
//   driver request, at the hundred or so requests a second these runs make, grows by
//   about 24 MB a minute; smaller growth is for the printed figure to show.
constexpr double allowanceMegabytes = 64.0;
constexpr double allowanceMegabytesPerMinute = 16.0;

template <size_t N> juce::String hexOf (const CardBlock<N>& block)
{
    return juce::String::toHexString (block.bytes().data(), static_cast<int> (N), 0);
}

juce::String cardHex (const juce::var& state, const CardFamilyInfo& family, const char* block)
{
    return state["cards"][juce::Identifier (SoakFixture::nameOf (family))][block].toString();
}
} // namespace

void SoakFixture::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    settings = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile ("soak-settings").getChildFile (info->name());
    settings.deleteRecursively();
    settings.createDirectory();
    // The VerinPro page keeps its presets here, never in the program folder.
    SettingFolder::overrideForTests (settings);

    SimulatorFixture::SetUp();
    // The daemon answers its clients only once it has published the driver.
    state();
    RecordProperty ("seed", std::to_string (budget.seed()));
    main = std::make_unique<MainContentComponent> (std::make_unique<CountingDriverDevices> (driverCounts));
    main->setComponentID ("main");
    panel = HardwarePanel::getInstance();
    ASSERT_NE (panel, nullptr);
}

void SoakFixture::TearDown()
{
    main.reset();
    MessagePump::flush (5);
    SimulatorFixture::TearDown();
    SettingFolder::overrideForTests ({});
    settings.deleteRecursively();
}

void SoakFixture::pump()
{
    MessagePump::flush (std::uniform_int_distribution<int> (1, 6) (random));
    dialogs->shown.clear();
    dialogs->threeWayButtons.clear();
}

void SoakFixture::sampleMemory()
{
    if (warmBytes != 0 || !budget.warmedUp())
        return;
    warmBytes = ResidentMemory::bytes();
    warmSeconds = budget.elapsedSeconds();
}

void SoakFixture::report (long cycles, const char* cycleName, const juce::String& more)
{
    const auto endBytes = ResidentMemory::bytes();
    const double minutes = (budget.elapsedSeconds() - warmSeconds) / 60.0;
    const double growth = (static_cast<double> (endBytes - warmBytes)) / megabyte;
    const double perMinute = minutes > 0.0 ? growth / minutes : 0.0;
    const auto line = juce::String (cycles) + " " + cycleName + ", driver requests " +
                      juce::String (driverCounts->sent.load()) + " (" + juce::String (driverCounts->answered.load()) +
                      " answered)" + (more.isEmpty() ? juce::String() : ", " + more) + "; resident " +
                      juce::String (warmBytes / megabyte, 1) + " MB after warm-up, " +
                      juce::String (endBytes / megabyte, 1) + " MB at the end: " + juce::String (perMinute, 2) +
                      " MB/min over " + juce::String (minutes, 2) + " min";
    std::printf ("soak %s: %s\n", ::testing::UnitTest::GetInstance()->current_test_info()->name(), line.toRawUTF8());
    std::fflush (stdout);
    RecordProperty ("cycles", std::to_string (cycles));
    RecordProperty ("driver_requests", std::to_string (driverCounts->sent.load()));
    RecordProperty ("resident_growth_mb_per_min", juce::String (perMinute, 2).toStdString());

    ASSERT_GT (warmBytes, 0) << "the run ended before its warm-up did";
    EXPECT_LT (growth, allowanceMegabytes + allowanceMegabytesPerMinute * minutes)
        << "resident memory grew by " << growth << " MB in the " << minutes << " min after the warm-up";
}

juce::String SoakFixture::nameOf (const CardFamilyInfo& family)
{
    return juce::String (family.name.data(), family.name.size());
}

bool SoakFixture::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    return MessagePump::runUntil (condition, timeoutMs);
}

bool SoakFixture::routingTakesEdits() const
{
    // A routing page not built yet is built enabled while the driver is open.
    const auto* page = main->findChildWithID ("routingPage");
    return page == nullptr || page->isEnabled();
}

juce::Component& SoakFixture::mainChild (const juce::String& id) const
{
    auto* found = main->findChildWithID (id);
    if (found == nullptr)
        throw std::runtime_error (("no child " + id).toStdString());
    return *found;
}

juce::String SoakFixture::labelText (const juce::String& id) const
{
    return dynamic_cast<juce::Label&> (mainChild (id)).getText();
}

void SoakFixture::pause (int ms, const std::atomic<bool>& stop)
{
    for (int waited = 0; waited < ms && !stop; waited += 5)
        std::this_thread::sleep_for (std::chrono::milliseconds (std::min (5, ms - waited)));
}

void SoakFixture::expectDriverRecovers()
{
    client ("driver", "delay", "0");
    client ("driver", "fail", "off");
    client ("driver", "down");
    ASSERT_TRUE (waitFor ([this] { return !main->isDriverOpen() && !mainChild ("ratePanel").isEnabled(); }))
        << "the panel did not see the driver go";

    auto& rateBox = dynamic_cast<juce::ComboBox&> (*mainChild ("ratePanel").findChildWithID ("rateBox"));
    const int rate = rateBox.getText() == "44100Hz" ? 48000 : 44100;
    client ("set", "driver", "rate", rate);
    const int counter = static_cast<int> (state()["driver"]["counter"]);
    client ("driver", "up");

    ASSERT_TRUE (waitFor (
        [&]
        {
            return main->isDriverOpen() && mainChild ("ratePanel").isEnabled() &&
                   mainChild ("driverPage").isEnabled() && routingTakesEdits();
        }))
        << "the panel did not take the driver back";
    EXPECT_TRUE (waitFor ([&] { return labelText ("runCount").getIntValue() > counter; }))
        << "the status row does not follow the driver";
    EXPECT_TRUE (waitFor ([&] { return rateBox.getText() == juce::String (rate) + "Hz"; }))
        << "the rate bar did not re-read the driver";

    // The routing page's next poll shows the driver's matrix as it is, whatever the drags
    // that failed on the way left on it. It polls only while shown.
    auto* shown = main->findChildWithID ("routingPage");
    if (shown == nullptr || !shown->isVisible())
        dynamic_cast<juce::Button&> (mainChild ("routingButton")).triggerClick();
    auto& routing = dynamic_cast<GraphEditorPanel&> (mainChild ("routingPage"));
    EXPECT_TRUE (waitFor (
        [&] {
            return !routing.isDragging() &&
                   routing.getRouteGraph().buildRouteMatrix().connectedCells() == driverCells();
        }))
        << "the routing page does not show the driver's routes";
}

void SoakFixture::expectCardShown (CardModel model)
{
    const auto& family = CardFamilies::of (model);
    auto& page = dynamic_cast<StandardHardwarePage&> (panel->pageOf (model));
    const auto blocksMatch = [&]
    {
        const auto whole = state();
        return hexOf (page.getUiParams()) == cardHex (whole, family, "ui") &&
               hexOf (page.getUserParams()) == cardHex (whole, family, "user");
    };
    EXPECT_TRUE (waitFor ([&] { return panel->getShownPage() == &page && page.isEnabled() && blocksMatch(); }))
        << "the hardware page does not show the " << family.name << " card as it is";
    EXPECT_TRUE (waitFor (
        [&]
        {
            const auto line = labelText ("messageLine");
            return line.contains (utf8 ("找到HID设备，")) && line.contains (page.getModelText());
        }))
        << labelText ("messageLine");
}
