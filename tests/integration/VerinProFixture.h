// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main content with a simulated VerinPro card, its preset files in a folder of the
// test's own.

#include "integration/HardwarePageFixture.h"
#include "panels/hardware/VerinProHardware.h"
#include "platform/SettingFolder.h"
#include "presets/PresetNameDialog.h"
#include "unit/PresetTestData.h"

#include <filesystem>

// Gives VerinPro tests a settings folder per test and the steps they share: plugging and
// unplugging the card, reading the card's blocks and the page's record, listing the effect box and
// answering the naming dialog. The folder override encloses the base fixture's set-up and
// tear-down, so whatever runs in them resolves to the test's folder. A test normally plugs first,
// acts on the page or the card, and then compares cardBytes with pageRecord.
class VerinProFixture : public HardwarePageFixture
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite and test name together keep tests out of each other's files. In a parameterised
        // test both names contain a slash.
        settings =
            PresetTestData::scratchFolder (std::string ("verinpro-") + info->test_suite_name() + "-" + info->name());
        SettingFolder::overrideForTests (juce::File (settings.string()));
        HardwarePageFixture::SetUp();
    }

    void TearDown() override
    {
        HardwarePageFixture::TearDown();
        SettingFolder::overrideForTests ({});
    }

    VerinProHardware& page() { return panel->getPage<VerinProHardware>(); }

    std::vector<uint8_t> cardBytes (const char* block) { return cardBlock ("verinp", block); }

    std::vector<uint8_t> pageRecord() { return bytesOf (page().getBlocks().currentRecord()); }

    static std::vector<uint8_t> bytesOf (const EffectRecord& record)
    {
        return {record.bytes().begin(), record.bytes().end()};
    }

    // Plugs the card and waits until the page shows it with the card's effect read.
    void plugVerinPro (const char* model, const char* software, const char* hardware)
    {
        client ("plug", "verinp", "--model", model, "--software", software, "--hardware", hardware);
        ASSERT_TRUE (waitFor (
            [&]
            {
                // Being shown is not enough: until the record equals the card's effect block, a
                // test could compare or save an effect the page has not read yet.
                return panel->getShownPage() == &page() && page().getTexts().hardwareVersion == hardware &&
                       pageRecord() == cardBytes ("effect");
            }));
    }

    void unplugVerinPro()
    {
        client ("unplug", "verinp");
        ASSERT_TRUE (waitFor ([this] { return panel->getShownPage() == nullptr; }));
    }

    // The list box's items as "id name".
    std::vector<std::string> boxItems()
    {
        std::vector<std::string> items;
        auto& box = page().getEffectList().getBox();
        for (int i = 0; i < box.getNumItems(); ++i)
            items.push_back ((juce::String (box.getItemId (i)) + " " + box.getItemText (i)).toStdString());
        return items;
    }

    bool hasItem (const std::string& name)
    {
        // Only the first space separates id and name, so names with spaces compare whole: "11 a b"
        // gives "a b".
        for (const auto& item : boxItems())
            if (item.substr (item.find (' ') + 1) == name)
                return true;
        return false;
    }

    // The naming dialog, answered with a name and "确定".
    void nameNextPreset (const juce::String& name)
    {
        dialogs->onModal = [name] (juce::DialogWindow& window)
        {
            auto& content = dynamic_cast<PresetNameDialog&> (window).getContent();
            content.getEditor().setText (name);
            content.getOkButton().triggerClick();
            // triggerClick only posts the click, so the loop must run before the handler returns.
            MessagePump::flush (5);
            return 1;
        };
    }

    void clickNow (juce::Button& button)
    {
        button.triggerClick();
        MessagePump::flush (5);
    }

    // The page's own lists live in the "setting" subfolder; other test files lie beside it.
    std::filesystem::path settings;
};
