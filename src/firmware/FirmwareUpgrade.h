// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLibrary.h"
#include "skin/ButtonLook.h"
#include "skin/StillProgressBar.h"
#include "skin/UpgradeBarLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The firmware upgrade of a card page: the upgrade code, "检查升级", the offer the library
// reports, the confirmation, "开始升级" through the page's UI block, and the progress bar,
// which shows the percentage, "升级完成！" or the error text. Every page with an upgrade
// shares it and supplies only its trigger byte.
class FirmwareUpgrade : private juce::Button::Listener
{
public:
    // What the flow needs from the page that hosts it.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual uint8_t uiByte (size_t index) const = 0;
        // Sets one byte of the UI block and sends the block when it changed.
        virtual void changeUiByte (size_t index, uint8_t value) = 0;
        // Reads the UI block from the card without refreshing any control.
        virtual void rereadUiBlock() = 0;
        virtual juce::String softwareVersion() const = 0;
        // The open sound-effect replacement window, which then takes the progress; null
        // while none is open.
        virtual juce::MessageListener* replacementWindow() const = 0;
    };

    struct Differences
    {
        size_t triggerByte;
    };

    FirmwareUpgrade (const HidCtrlLibrary& library, Host& host, Differences differences);
    ~FirmwareUpgrade() override;

    // The library's events: 6 update found, 5 progress; 2 card present, 1 card gone.
    void updateFound();
    void progressReported();
    void cardPresent();
    void cardGone();

    // The page places and adds these.
    juce::TextEditor& getCodeEditor() { return codeEditor; }
    juce::TextButton& getCheckButton() { return checkButton; }
    juce::TextButton& getStartButton() { return startButton; }
    juce::ProgressBar& getProgressBar() { return progressBar; }

    // From the trigger sent (or the first status below 999) to a status of 999 or above.
    bool isUpgrading() const { return upgrading; }

    // An effect replacement reports through the upgrade's progress events, so none may
    // start while an upgrade runs: true, after telling the user so, while one runs.
    bool refusesReplacement() const;

    double getProgress() const { return progress; }
    const juce::String& getProgressText() const { return progressText; }
    const juce::String& getNewVersionText() const { return newVersionText; }
    const juce::String& getDescriptionText() const { return descriptionText; }

    // The bar's text for a library status reported while an upgrade runs.
    static juce::String textForStatus (int status);

    // The code as the library takes it: at most 79 bytes of whole UTF-8 characters,
    // converted to GBK, zero-terminated in a zeroed buffer.
    using CodeBuffer = std::array<char, 100>;
    static CodeBuffer upgradeCodeBytes (const juce::String& code);

private:
    void buttonClicked (juce::Button* button) override;
    void checkClicked();
    void startClicked();
    void showStatus (int status);
    void finish (const juce::String& text, double value);
    void setProgress (const juce::String& text, double value);
    void resetProgress();

    const HidCtrlLibrary& library;
    Host& host;
    const Differences differences;

    int32_t updateStatus = 0;
    HidCtrlLibrary::VersionText newVersionBuffer{}, spareVersionBuffer{};
    HidCtrlLibrary::Description descriptionBuffer{};
    juce::String newVersionText, descriptionText, progressText;
    double progress = 0.0;
    bool upgrading = false;

    ButtonLook look;        // before the buttons that use it
    UpgradeBarLook barLook; // before the bar that uses it
    juce::TextEditor codeEditor;
    juce::TextButton checkButton, startButton;
    StillProgressBar progressBar;

    JUCE_DECLARE_NON_COPYABLE (FirmwareUpgrade)
};
