// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/SampleRateSwitch.h"

#include "panels/hardware/PageNotice.h"

// Keeps two toggles and one byte of the block in step. refresh() brings the byte to the buttons,
// while a confirmed click goes the other way; both set the toggles without notification. The
// buttons and the block are references and must outlive this object, whose destructor still uses
// the buttons.
SampleRateSwitch::SampleRateSwitch (juce::ToggleButton& cdToggle, juce::ToggleButton& dvdToggle, ByteBlock& b,
                                    BlockField f)
    : cd (cdToggle), dvd (dvdToggle), block (b), field (f)
{
    cd.addListener (this);
    dvd.addListener (this);
}

SampleRateSwitch::~SampleRateSwitch()
{
    cd.removeListener (this);
    dvd.removeListener (this);
}

void SampleRateSwitch::refresh()
{
    // Any value other than 0 shows as DVD.
    const bool isDvd = field.read (block) != 0;
    cd.setToggleState (!isDvd, juce::dontSendNotification);
    dvd.setToggleState (isDvd, juce::dontSendNotification);
}

void SampleRateSwitch::setEnabled (bool enabled)
{
    cd.setEnabled (enabled);
    dvd.setEnabled (enabled);
}

void SampleRateSwitch::buttonClicked (juce::Button* button)
{
    // The click turned the rate on show off: it stays on, and nothing new goes to the card.
    if (!button->getToggleState())
    {
        button->setToggleState (true, juce::dontSendNotification);
        return;
    }
    bool accepted = false;
    {
        DrawnAlertScope drawn;
        accepted = Dialogs::get().confirmWithButtons (
            juce::MessageBoxIconType::QuestionIcon, utf8 ("提示"),
            utf8 ("切换采样率会导致声卡断开连接,如果您当前正在直播,可能会影响您的直播.请问是否要切换"), utf8 ("切换"),
            utf8 ("不切换"));
    }
    if (!accepted)
    {
        // JUCE has already turned the clicked button on, so a refusal turns it back off; the other
        // button was never changed.
        button->setToggleState (false, juce::dontSendNotification);
        return;
    }
    showPageNotice (utf8 ("切换后请断开声卡与电脑的连接（拔掉USB线）,再重新连上"));
    // The clicked button is already on, so only its partner needs clearing. A confirmed click on
    // DVD clears CD and writes 1.
    auto& other = button == &cd ? dvd : cd;
    other.setToggleState (false, juce::dontSendNotification);
    field.write (block, button == &cd ? 0 : 1);
}
