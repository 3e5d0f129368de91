// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's message boxes on the test's X server: Return and Escape reach their buttons, and
// no button listens for a letter that no key types. Such a letter is looked up as key code 0,
// whose state bit a key-map notice may leave set; the button then counts as held and
// swallows every key, so a question could only be answered with the mouse.
#include "platform/Utf8.h"
#include "skin/PanelLook.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
const juce::TextButton* buttonNamed (const juce::AlertWindow& box, const juce::String& text)
{
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<const juce::TextButton*> (child);
            button != nullptr && button->getButtonText() == text)
            return button;
    return nullptr;
}
} // namespace

TEST (MessageBoxKeys, ButtonsTakeReturnAndEscapeAndOnlyLettersAKeyTypes)
{
    const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);
    const auto letter = [] (const char* text) { return juce::KeyPress (static_cast<int> (utf8 (text)[0]), 0, 0); };
    const struct
    {
        std::vector<const char*> texts;
        // Per button: the keys it takes and the keys it must not take.
        std::vector<std::vector<juce::KeyPress>> takes, refuses;
    } cases[] = {
        {{"断开", "取消"}, {{returnKey}, {escapeKey}}, {{letter ("断"), escapeKey}, {letter ("取"), returnKey}}},
        {{"复位", "不复位", "取消"}, {{}, {}, {escapeKey}}, {{letter ("复")}, {letter ("不")}, {letter ("取")}}},
        {{"OK", "Cancel"}, {{returnKey, letter ("o")}, {escapeKey, letter ("c")}}, {{}, {}}},
        {{"确定"}, {{returnKey, escapeKey}}, {{letter ("确")}}},
    };
    PanelLook look;
    for (const auto& c : cases)
    {
        juce::StringArray texts;
        for (const auto* text : c.texts)
            texts.add (utf8 (text));
        texts.add ({});
        texts.add ({});
        const std::unique_ptr<juce::AlertWindow> box (look.createAlertWindow (
            utf8 ("提示"), utf8 ("确定要断开所有连接吗?"), texts[0], texts[1], texts[2],
            juce::MessageBoxIconType::QuestionIcon, static_cast<int> (c.texts.size()), nullptr));
        ASSERT_EQ (box->getNumButtons(), static_cast<int> (c.texts.size()));
        for (size_t i = 0; i < c.texts.size(); ++i)
        {
            const auto* button = buttonNamed (*box, texts[static_cast<int> (i)]);
            ASSERT_NE (button, nullptr) << c.texts[i];
            for (const auto& key : c.takes[i])
                EXPECT_TRUE (button->isRegisteredForShortcut (key)) << c.texts[i] << " " << key.getTextDescription();
            for (const auto& key : c.refuses[i])
                EXPECT_FALSE (button->isRegisteredForShortcut (key)) << c.texts[i] << " " << key.getTextDescription();
        }
    }
}
