// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/FirmwareUpgrade.h"
#include "platform/Utf8.h"

#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/AnsiText.h"
#include "platform/Dialogs.h"
#include "skin/DrawnAlertScope.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Counted in UTF-8 bytes before the conversion to GBK, not in characters.
constexpr size_t codeUtf8Limit = 79;

// Asynchronous: the caller goes on at once and does not learn when the user closes the box.
void notice (const juce::String& text)
{
    DrawnAlertScope drawn;
    Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"), text);
}

template <size_t N> juce::String fromAnsi (const std::array<char, N>& buffer)
{
    return AnsiText::toString (buffer.data(), N);
}
} // namespace

// The library and the host are kept by reference, so both have to outlive this object.
FirmwareUpgrade::FirmwareUpgrade (const HidCtrlLibrary& lib, Host& pageHost, Differences pageDifferences)
    : library (lib), host (pageHost), differences (pageDifferences)
{
    look.setImages ("bt\\2.jpg", "bt\\4.jpg", "bt\\3.jpg", "bt\\1.jpg");
    checkButton.setButtonText (utf8 ("检查升级"));
    startButton.setButtonText (utf8 ("开始升级"));
    checkButton.setComponentID ("checkUpgrade");
    startButton.setComponentID ("startUpgrade");
    for (auto* button : {&checkButton, &startButton})
    {
        button->setLookAndFeel (&look);
        button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        button->setColour (juce::TextButton::textColourOffId, juce::Colours::grey);
        button->addListener (this);
    }
    // Stays disabled until updateFound() has an offer to start.
    startButton.setEnabled (false);

    codeEditor.setComponentID ("upgradeCode");
    codeEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    codeEditor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    codeEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);

    progressBar.setComponentID ("upgradeProgress");
    progressBar.setLookAndFeel (&barLook);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xff142945));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xff579fe8));
    setProgress (utf8 ("等待升级"), 0.0);
}

FirmwareUpgrade::~FirmwareUpgrade()
{
    // JUCE expects no component to hold a look any more when that look is destroyed, so the looks
    // are detached first.
    progressBar.setLookAndFeel (nullptr);
    for (auto* button : {&checkButton, &startButton})
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
}

void FirmwareUpgrade::buttonClicked (juce::Button* button)
{
    if (button == &checkButton)
        checkClicked();
    else if (button == &startButton)
        startClicked();
}

FirmwareUpgrade::CodeBuffer FirmwareUpgrade::upgradeCodeBytes (const juce::String& code)
{
    const char* raw = code.toRawUTF8();
    size_t length = std::strlen (raw);
    if (length > codeUtf8Limit)
    {
        // With 27 three-byte characters (81 bytes) the cut at 79 falls inside the last one, which
        // starts at byte 78. The loop steps back once and keeps 78 bytes, 26 whole characters.
        length = codeUtf8Limit;
        // Back off to the first byte of the character that does not fit whole.
        while (length > 0 && (static_cast<unsigned char> (raw[length]) & 0xC0) == 0x80)
            --length;
    }
    // One byte less than the buffer, so a terminating zero remains after the longest result.
    const auto gbk =
        AnsiText::fromStringLimited (juce::String::fromUTF8 (raw, static_cast<int> (length)), sizeof (CodeBuffer) - 1);
    CodeBuffer buffer{};
    std::copy (gbk.begin(), gbk.end(), buffer.begin());
    return buffer;
}

void FirmwareUpgrade::checkClicked()
{
    const auto code = codeEditor.getText();
    if (code.isEmpty())
    {
        notice (utf8 ("请输入升级码!"));
        return;
    }
    // A named local, so the bytes stay alive while the library reads them through the pointer.
    const auto bytes = upgradeCodeBytes (code);
    library.checkSpecUpdate (bytes.data());
    notice (utf8 ("正在查询可升级的固件，请查看升级按钮的状态，有新的版本，升级按钮会变成可按状态"));
}

void FirmwareUpgrade::updateFound()
{
    // Everything from an earlier offer is cleared first, so a library without getUpdateInfo leaves
    // empty texts and not the previous version's.
    newVersionText.clear();
    descriptionText.clear();
    descriptionBuffer.fill (0);
    newVersionBuffer.fill (0);
    spareVersionBuffer.fill (0);
    library.getUpdateInfo (updateStatus, newVersionBuffer, spareVersionBuffer, descriptionBuffer);
    newVersionText = fromAnsi (newVersionBuffer);
    descriptionText = fromAnsi (descriptionBuffer);
    startButton.setEnabled (true);
    progressText = utf8 ("等待升级");
    progressBar.setTextToDisplay (progressText);
    // Brings in the card's current trigger byte, which startClicked() tests before it starts
    // anything.
    host.rereadUiBlock();
    progress = 0.0;
    progressBar.setValue (progress);
}

void FirmwareUpgrade::startClicked()
{
    const auto question = utf8 ("原始版本:") + host.softwareVersion() + utf8 ("，将要升级到版本:") + newVersionText +
                          utf8 ("\n本次升级内容:") + descriptionText;
    bool accepted = false;
    {
        DrawnAlertScope drawn;
        accepted = Dialogs::get().confirmWithButtons (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"), question,
                                                      utf8 ("升级"), utf8 ("不升级"));
    }
    // The trigger byte has to read 1 before the upgrade may start; writing 2 below starts it. With
    // any other value even an accepted question changes nothing.
    if (!accepted || host.uiByte (differences.triggerByte) != 1)
        return;
    // The button and the flag change before the byte is sent, so progress reported from then on
    // counts as the upgrade's own and goes to this page.
    startButton.setEnabled (false);
    upgrading = true;
    host.changeUiByte (differences.triggerByte, 2);
}

bool FirmwareUpgrade::refusesReplacement() const
{
    if (!upgrading)
        return false;
    notice (utf8 ("正在升级固件，请等升级完成后再替换特效！"));
    return true;
}

void FirmwareUpgrade::progressReported()
{
    // Refreshes the buffers too, but not newVersionText or descriptionText, which keep the offer
    // read by updateFound().
    library.getUpdateInfo (updateStatus, newVersionBuffer, spareVersionBuffer, descriptionBuffer);
    // The upgrade's own progress stays on the page, whatever window is open.
    auto* window = upgrading ? nullptr : host.replacementWindow();
    if (window != nullptr)
    {
        // The type stays 0; the receiver knows the message by its text, and the value is the raw
        // status, not a percentage.
        auto* message = new PanelMessage();
        message->setText (Sentinel::progressMessage);
        message->setValue (updateStatus);
        window->postMessage (message);
        return;
    }
    showStatus (updateStatus);
}

juce::String FirmwareUpgrade::textForStatus (int status)
{
    if (status == 0)
        return utf8 ("擦除设备程序");
    // Tested before the "done" range, because 2000 is also above 999 and would otherwise read as a
    // finished upgrade.
    if (status == UpgradeStatus::failed)
        return utf8 ("升级出错，请拔插声卡再升级！");
    if (status >= UpgradeStatus::done)
        return utf8 ("升级完成！");
    if (status < 0)
        return {};
    // The status counts tenths of a percent, and %.15g drops trailing zeros: 455 gives "45.5%",
    // 450 gives "45%".
    char percent[32];
    std::snprintf (percent, sizeof (percent), "%.15g%%", status / 10.0);
    return percent;
}

void FirmwareUpgrade::showStatus (int status)
{
    // A negative status leaves the bar, its text and the upgrading flag as they were.
    if (status < 0)
        return;
    // The card reports its error status also when no upgrade of ours runs: nothing to show.
    if (status == UpgradeStatus::failed && !upgrading)
    {
        setProgress ({}, 0.0);
        return;
    }
    // The status alone drives the flag: 0 to 998 marks an upgrade as running even if
    // startClicked() did not begin it, while 999 and above, the error included, ends it.
    upgrading = status < UpgradeStatus::done;
    // The limit matters for the error status: 2000 / 1000 would be 2.0 and is held at a full bar.
    const auto value = juce::jlimit (0.0, 1.0, status / double (UpgradeStatus::full));
    if (upgrading)
        setProgress (textForStatus (status), value);
    else
        finish (textForStatus (status), value);
}

// Serves success and error alike: another start needs a new offer through updateFound(), and the
// used code is removed.
void FirmwareUpgrade::finish (const juce::String& text, double value)
{
    startButton.setEnabled (false);
    codeEditor.clear();
    setProgress (text, value);
}

// Keeps the copies behind getProgress() and getProgressText() in step with the bar.
void FirmwareUpgrade::setProgress (const juce::String& text, double value)
{
    progressText = text;
    progressBar.setTextToDisplay (text);
    progress = value;
    progressBar.setValue (value);
}

void FirmwareUpgrade::resetProgress()
{
    codeEditor.clear();
    setProgress (utf8 ("等待升级"), 0.0);
}

void FirmwareUpgrade::cardPresent()
{
    // A card that has just reported itself has no upgrade of ours running, so effect replacement
    // is allowed again. The start button and the offer are left alone here, unlike in cardGone().
    upgrading = false;
    resetProgress();
}

void FirmwareUpgrade::cardGone()
{
    // The offer belonged to the card that left, so its texts and buffers go and the start button
    // is locked until the next updateFound().
    upgrading = false;
    newVersionText.clear();
    descriptionText.clear();
    descriptionBuffer.fill (0);
    newVersionBuffer.fill (0);
    spareVersionBuffer.fill (0);
    startButton.setEnabled (false);
    resetProgress();
}
