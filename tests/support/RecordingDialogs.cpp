// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingDialogs.h"

void RecordingDialogs::showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title,
                                         const juce::String& text)
{
    shown.push_back ({"message", icon, title, text, {}, {}});
}

void RecordingDialogs::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    shown.push_back ({"message", icon, title, text, {}, {}});
}

bool RecordingDialogs::confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text)
{
    shown.push_back ({"confirm", icon, title, text, {}, {}});
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool RecordingDialogs::confirmWithButtons (juce::MessageBoxIconType icon, const juce::String& title,
                                           const juce::String& text, const juce::String& okText,
                                           const juce::String& cancelText)
{
    const bool answer = confirm (icon, title, text);
    shown.back().okText = okText;
    shown.back().cancelText = cancelText;
    return answer;
}

juce::File RecordingDialogs::chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String&)
{
    shown.push_back ({"file", juce::MessageBoxIconType::NoIcon, title, {}, {}, {}});
    if (fileAnswers.empty())
        return {};
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int RecordingDialogs::runModal (juce::DialogWindow& window)
{
    shown.push_back ({"modal", juce::MessageBoxIconType::NoIcon, window.getName(), {}, {}, {}});
    return onModal ? onModal (window) : 0;
}

ScopedRecordingDialogs::ScopedRecordingDialogs()
{
    auto dialogs = std::make_unique<RecordingDialogs>();
    recording = dialogs.get();
    previous = Dialogs::install (std::move (dialogs));
}

ScopedRecordingDialogs::~ScopedRecordingDialogs()
{
    Dialogs::install (std::move (previous));
}
