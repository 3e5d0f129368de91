// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Dialogs.h"

#include <deque>
#include <vector>

// Dialogs for tests: records every box shown and answers from a queue of prepared answers.
class RecordingDialogs : public Dialogs
{
public:
    struct Shown
    {
        juce::String kind; // "message", "confirm", "threeWay", "file", "modal" or "menu" (text: its items, one a line)
        juce::MessageBoxIconType icon;
        juce::String title;
        juce::String text;
        juce::String okText, cancelText; // of a question with its own button texts
    };

    void showMessageAsync (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    bool confirm (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text) override;
    int askThreeWay (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                     const juce::String& firstText, const juce::String& secondText,
                     const juce::String& thirdText) override;
    bool confirmWithButtons (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text,
                             const juce::String& okText, const juce::String& cancelText) override;
    juce::File chooseFileToOpen (const juce::String& title, const juce::File& initial,
                                 const juce::String& patterns) override;
    int runModal (juce::DialogWindow& window) override;
    int showMenu (juce::PopupMenu& menu) override;

    std::vector<Shown> shown;
    std::deque<bool> confirmAnswers;    // empty: cancel
    std::deque<juce::File> fileAnswers; // empty: cancelled
    std::deque<int> menuAnswers;        // item ids; empty: dismissed
    // Called with the modal window instead of running it; returns its modal result.
    std::function<int (juce::DialogWindow&)> onModal;
    // Called once, by the next file chooser or question, before it is answered: what
    // happens during the chooser's or the question's modal loop.
    std::function<void()> whileChoosingFile;
    std::function<void()> whileAsking;
    // Answers to three-way questions: 1 first button, 2 second, 0 third; empty: closed (0).
    std::deque<int> threeWayAnswers;
    // The button texts of each three-way question.
    std::vector<juce::StringArray> threeWayButtons;
};

// Installs RecordingDialogs for the life of a test and puts the previous ones back.
class ScopedRecordingDialogs
{
public:
    ScopedRecordingDialogs();
    ~ScopedRecordingDialogs();
    RecordingDialogs* operator->() { return recording; }
    RecordingDialogs& get() { return *recording; }

private:
    RecordingDialogs* recording;
    std::unique_ptr<Dialogs> previous;
};
