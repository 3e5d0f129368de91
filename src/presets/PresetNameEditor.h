// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skin/CardButtonLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The content of the naming dialog: asks for a preset's name and checks that it is neither
// empty nor longer than 10 Chinese characters or 20 letters (20 bytes in GBK).
class PresetNameEditor : public juce::Component, private juce::Button::Listener
{
public:
    // Receives the confirmed name in GBK, zero-terminated.
    using NameBuffer = std::array<char, 100>;
    static constexpr size_t gbkLimit = 20;
    static constexpr size_t utf8Limit = 80;

    // `confirmed` takes the trimmed name once it passed both checks; `cancelled` is called
    // for Escape in the name box. Return in the name box presses "确定".
    PresetNameEditor (NameBuffer& buffer, std::function<void (const juce::String&)> confirmed,
                      std::function<void()> cancelled);
    ~PresetNameEditor() override;

    void paint (juce::Graphics& g) override;

    juce::TextEditor& getEditor() { return editor; }
    juce::TextButton& getOkButton() { return okButton; }

    // The refusal text for a name, or an empty text when the name may be used.
    static juce::String refusalFor (const juce::String& trimmedName);
    // The name's GBK bytes from its first 80 UTF-8 bytes of whole characters.
    static std::string gbkBytes (const juce::String& trimmedName);

private:
    void buttonClicked (juce::Button*) override;
    void confirm();

    NameBuffer& nameBuffer;
    std::function<void (const juce::String&)> onConfirmed;
    std::function<void()> onCancelled;

    CardButtonLook buttonLook; // before the button that uses it
    juce::Label prompt, nameLabel;
    juce::TextEditor editor;
    juce::TextButton okButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetNameEditor)
};
