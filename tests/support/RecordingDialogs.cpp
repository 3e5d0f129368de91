// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingDialogs.h"

#include <utility>

// Stands in for the program's dialogs: each call is recorded in `shown` and answered at once from
// a queue the test filled beforehand. Each kind of question has its own queue, used from the
// front; an empty one gives no, 0 or an empty file. ScopedRecordingDialogs puts such a recorder in
// place and restores the previous dialogs when it goes.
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
    // Emptied before it is called, so it runs for one question only, even if it leads to another
    // confirm. It runs before the queue is looked at, so it may still supply the answer.
    if (auto during = std::exchange (whileAsking, nullptr))
        during();
    if (confirmAnswers.empty())
        return false;
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

int RecordingDialogs::askThreeWay (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                                   const juce::String& firstText, const juce::String& secondText,
                                   const juce::String& thirdText)
{
    shown.push_back ({"threeWay", icon, title, text, {}, {}});
    // Grows only here, so its positions do not match those in `shown`.
    threeWayButtons.push_back ({firstText, secondText, thirdText});
    if (threeWayAnswers.empty())
        return 0;
    const int answer = threeWayAnswers.front();
    threeWayAnswers.pop_front();
    return answer;
}

bool RecordingDialogs::confirmWithButtons (juce::MessageBoxIconType icon, const juce::String& title,
                                           const juce::String& text, const juce::String& okText,
                                           const juce::String& cancelText)
{
    // The place is noted before asking, because whileAsking may add further boxes: with two
    // recorded so far this one is number 2, whatever follows it.
    const auto at = shown.size();
    const bool answer = confirm (icon, title, text);
    shown[at].okText = okText;
    shown[at].cancelText = cancelText;
    return answer;
}

juce::File RecordingDialogs::chooseFileToOpen (const juce::String& title, const juce::File&, const juce::String&)
{
    shown.push_back ({"file", juce::MessageBoxIconType::NoIcon, title, {}, {}, {}});
    if (auto during = std::exchange (whileChoosingFile, nullptr))
        during();
    if (fileAnswers.empty())
        return {};
    auto answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int RecordingDialogs::runModal (juce::DialogWindow& window)
{
    shown.push_back ({"modal", juce::MessageBoxIconType::NoIcon, window.getName(), {}, {}, {}});
    // The test's handler plays the user and its return value is the dialog's result; without one
    // the window counts as closed with 0.
    return onModal ? onModal (window) : 0;
}

int RecordingDialogs::showMenu (juce::PopupMenu& menu)
{
    juce::StringArray items;
    // The item texts are kept as one text, a line each, so a test can compare the whole menu.
    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
        items.add (item.getItem().text);
    shown.push_back ({"menu", juce::MessageBoxIconType::NoIcon, {}, items.joinIntoString ("\n"), {}, {}});
    if (menuAnswers.empty())
        return 0;
    const int answer = menuAnswers.front();
    menuAnswers.pop_front();
    return answer;
}

ScopedRecordingDialogs::ScopedRecordingDialogs()
{
    auto dialogs = std::make_unique<RecordingDialogs>();
    // Kept as a plain pointer because install() takes over the ownership in the next step.
    recording = dialogs.get();
    previous = Dialogs::install (std::move (dialogs));
}

ScopedRecordingDialogs::~ScopedRecordingDialogs()
{
    Dialogs::install (std::move (previous));
}
