// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetNameEditor.h"

#include "platform/AnsiText.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "skin/DrawnAlertScope.h"
#include "skin/Skin.h"

#include <algorithm>
#include <cstring>

// Lays out the naming form and lets a name through once its GBK form fits the limit. The button
// and Return both lead to confirm(), which trims the text, asks refusalFor() and either shows the
// refusal and leaves the form open, or fills the caller's buffer and then calls onConfirmed. The
// buffer is held by reference, so it must outlive this component.
PresetNameEditor::PresetNameEditor (NameBuffer& buffer, std::function<void (const juce::String&)> confirmed,
                                    std::function<void()> cancelled)
    : nameBuffer (buffer), onConfirmed (std::move (confirmed)), onCancelled (std::move (cancelled))
{
    prompt.setText (utf8 ("请输入需要保存的效果的名字，最多10个汉字，或者20个字母"), juce::dontSendNotification);
    prompt.setJustificationType (juce::Justification::centred);
    prompt.setBounds (10, 10, 280, 40);
    nameLabel.setText (utf8 ("名字:"), juce::dontSendNotification);
    nameLabel.setBounds (20, 80, 50, 30);
    for (auto* label : {&prompt, &nameLabel})
    {
        label->setColour (juce::Label::textColourId, juce::Colours::white);
        addAndMakeVisible (*label);
    }

    editor.setComponentID ("effectName");
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff1a1a1a));
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    editor.setBounds (70, 80, 170, 30);
    // The name box takes the keys: Return and Escape would otherwise never reach the dialog.
    editor.onReturnKey = [this] { confirm(); };
    // Escape skips the checks and leaves the caller's buffer as it was.
    editor.onEscapeKey = [this] { onCancelled(); };
    addAndMakeVisible (editor);

    okButton.setButtonText (utf8 ("确定"));
    okButton.setComponentID ("effectNameOk");
    okButton.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    okButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff5bcbfb));
    okButton.setLookAndFeel (&buttonLook);
    okButton.setBounds (93, 130, 114, 46);
    okButton.addListener (this);
    addAndMakeVisible (okButton);

    // The dialog window fits itself to this size when it takes the component. The button is
    // centred in it: (300 - 114) / 2 = 93.
    setSize (300, 200);
}

PresetNameEditor::~PresetNameEditor()
{
    okButton.removeListener (this);
    // Detached here so that the button holds no pointer to buttonLook while the members are torn
    // down.
    okButton.setLookAndFeel (nullptr);
}

void PresetNameEditor::paint (juce::Graphics& g)
{
    // The texts are white: on the window's white background they could not be read.
    g.fillAll (juce::Colour (0xff142945));
    Skin::drawAtOrigin (g, Skin::image ("bt\\1.jpg"));
}

std::string PresetNameEditor::gbkBytes (const juce::String& trimmedName)
{
    const char* raw = trimmedName.toRawUTF8();
    const size_t full = std::strlen (raw);
    // Cutting at a fixed byte could split a character. With 30 Chinese characters of 3 bytes each,
    // 90 bytes are cut to 80; bytes 80 and 79 are continuation bytes, so the length drops to 78,
    // which is 26 whole characters.
    size_t length = std::min (full, utf8Limit);
    // Back off to the first byte of a character that does not fit whole.
    while (length > 0 && length < full && (static_cast<unsigned char> (raw[length]) & 0xC0) == 0x80)
        --length;
    return AnsiText::fromString (juce::String::fromUTF8 (raw, static_cast<int> (length)));
}

juce::String PresetNameEditor::refusalFor (const juce::String& trimmedName)
{
    if (trimmedName.isEmpty())
        return utf8 ("请输入一个效果的名字");
    // Measured after conversion, because a common Chinese character takes 3 bytes in UTF-8 but 2
    // in GBK: ten make 20 bytes and pass, eleven make 22 and are refused.
    if (gbkBytes (trimmedName).size() > gbkLimit)
        return utf8 ("效果的名字超过了10个汉字，或者20个字母");
    return {};
}

void PresetNameEditor::buttonClicked (juce::Button*)
{
    confirm();
}

void PresetNameEditor::confirm()
{
    const auto name = editor.getText().trim();
    const auto refusal = refusalFor (name);
    if (refusal.isNotEmpty())
    {
        DrawnAlertScope drawn;
        Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"), refusal);
        return;
    }
    const auto gbk = gbkBytes (name);
    // Clearing the whole buffer removes the tail of a longer earlier name and supplies the
    // terminator: at most 20 of the 100 bytes are copied over it.
    nameBuffer.fill (0);
    std::copy (gbk.begin(), gbk.end(), nameBuffer.begin());
    // Comes last because the callback may end the dialog, and the buffer must be filled by then.
    onConfirmed (name);
}
