// SPDX-License-Identifier: GPL-3.0-or-later
// The VerinPro page: how long the card's device info takes to fill the effect list when the
// list and save files are full (2048 + 1024 presets, plus the ten factory ones), and what one
// send pass costs the message thread, in process and through the simulator's library.
#include "BenchmarkMain.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/ProgramFolder.h"
#include "platform/SafeFileWriter.h"
#include "platform/SettingFolder.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFileText.h"
#include "support/MessagePump.h"
#include "support/SimulatorFixture.h"
#include "unit/HidCtrlFake.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

namespace
{
const juce::File benchFolder = juce::File (SORELL_TEST_ARTIFACTS_DIR).getChildFile ("bench-verinpro");

std::vector<PresetEntry> entries (size_t count, const char* suffix)
{
    std::vector<PresetEntry> list;
    for (size_t i = 0; i < count; ++i)
    {
        auto record = FactoryPresets::all()[i % FactoryPresets::count].record;
        record.setValue (EffectParameters::all()[1], static_cast<int> (i % 101));
        list.push_back ({"预设" + std::to_string (i) + suffix, record});
    }
    return list;
}

// The list and save files of the old generation (hardware 3.0.0), full.
void writeFullFiles()
{
    const auto setting = benchFolder.getChildFile ("setting").getFullPathName().toStdString();
    SafeFileWriter::write (setting + "/list.xml", PresetFileText::file (entries (2048, "_在线")));
    SafeFileWriter::write (setting + "/save.xml", PresetFileText::file (entries (1024, "")));
}

void deliver (CardPage& page, int code)
{
    PanelMessage message;
    message.setText (Sentinel::hidCallback);
    message.setType (code);
    page.handleMessage (message);
}

void median (benchmark::State& state, std::vector<double>& ms)
{
    if (ms.empty())
        return;
    std::sort (ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
}

// Event 2 (device info) handled: both files read, the combined list built, the box filled.
void DeviceInfoToFilledListBox (benchmark::State& state)
{
    writeFullFiles();
    HidCtrlFake fake{HidCtrl::verinProUiSize, HidCtrl::verinProUserSize};
    fake.describe ("VerinPro", "1.1.5", "3.0.0");
    auto page = CardPage::create<VerinProHardware> (fake.library());
    auto& box = page->getEffectList().getBox();
    std::vector<double> ms;
    for (auto _ : state)
    {
        deliver (*page, HidEvent::gone);
        const auto started = juce::Time::getMillisecondCounterHiRes();
        deliver (*page, HidEvent::present);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;
        if (box.getNumItems() != 2048 + 1024 + 10)
        {
            state.SkipWithError ("the list box is not full");
            return;
        }
        state.SetIterationTime (elapsed / 1000.0);
        ms.push_back (elapsed);
    }
    median (state, ms);
}
BENCHMARK (DeviceInfoToFilledListBox)->UseManualTime()->Iterations (15)->Unit (benchmark::kMillisecond);

// One pass after a combo box change (the AI channel): the user block, the record's three
// blocks and the UI block compared, the changed UI block sent; the library only counts.
void SendPassInProcess (benchmark::State& state)
{
    HidCtrlFake fake{HidCtrl::verinProUiSize, HidCtrl::verinProUserSize};
    auto page = CardPage::create<VerinProHardware> (fake.library());
    auto& combo = page->getControls().aiChannel;
    int id = 1;
    for (auto _ : state)
    {
        id = id == 1 ? 2 : 1;
        combo.setSelectedId (id, juce::sendNotificationSync);
    }
    if (fake.uiSends.size() != static_cast<size_t> (state.iterations()))
        state.SkipWithError ("a pass sent nothing");
}
BENCHMARK (SendPassInProcess)->Iterations (20000)->Unit (benchmark::kMicrosecond);

// The same pass with the simulator's library: the send is a synchronous request to the card.
void SendPassThroughSimulator (benchmark::State& state)
{
    SimulatorFixture::Daemon daemon;
    juce::String ignored;
    auto page = CardPage::create<VerinProHardware>();
    if (!daemon.command ({"plug", "verinp"}, ignored) ||
        !MessagePump::runUntil ([&] { return page->getTexts().hardwareVersion.isNotEmpty(); }, 5000))
    {
        state.SkipWithError ("the card did not come");
        return;
    }
    MessagePump::flush (50);
    auto& combo = page->getControls().aiChannel;
    int id = 1;
    for (auto _ : state)
    {
        id = id == 1 ? 2 : 1;
        combo.setSelectedId (id, juce::sendNotificationSync);
    }
}
BENCHMARK (SendPassThroughSimulator)->Iterations (2000)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    SettingFolder::overrideForTests (benchFolder);
    return BenchmarkMain::run (argc, argv, BenchmarkMain::Report::onStderr);
}
