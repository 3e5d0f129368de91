// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace/ReplacementList.h"

#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/AnsiText.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8.h"
#include "skin/Skin.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int previewVolume = -1200; // -12 dB
constexpr int uploadTaken = 1;       // what updateTexiao answers when the card takes the file
constexpr uint32_t headerVersion = 1;
constexpr uint32_t standardFormat = 0x1009000C; // Tamsel, Verin, Marrow
constexpr uint32_t verinProFormat = 0x3000000C; // VerinP

constexpr const char* replacingText = "正在替换特效，请勿操作，请勿关闭！";

// A little-endian word of the file's header; bytes past the file's end count as zero.
uint32_t headerWord (const juce::MemoryBlock& file, size_t index)
{
    uint32_t word = 0;
    for (size_t b = 0; b < 4; ++b)
    {
        const size_t at = index * 4 + b;
        const auto byte = at < file.getSize() ? static_cast<uint8_t> (file[at]) : uint8_t{0};
        word |= static_cast<uint32_t> (byte) << (8 * b);
    }
    return word;
}

juce::String percentText (int value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.15g%%", value / 10.0);
    return text;
}

void setImages (ImageButtonLook& look, const char* kind)
{
    // The folder "试听86-46" holds "1试听.png" (disabled) .. "4试听.png" (pressed).
    const auto folder = utf8 (kind) + "86-46\\";
    const auto image = [&] (int digit) { return folder + juce::String (digit) + utf8 (kind) + ".png"; };
    look.setImages (image (2), image (3), image (4), image (1));
}
} // namespace

ReplacementList::ReplacementList (int effectSlot, const juce::String& key, HidCtrlLibrary lib,
                                  std::unique_ptr<PreviewPlayer> previewPlayer)
    : slot (effectSlot), modelKey (key), library (lib), player (std::move (previewPlayer))
{
    setSize (322, 200);

    effectList.setBounds (101, 20, 200, 30);
    effectList.setAlpha (0.7f);
    effectList.setComponentID ("effectList");
    addAndMakeVisible (effectList);
    fillList();
    effectList.setSelectedId (1, juce::sendNotificationAsync);

    struct Placement
    {
        juce::ToggleButton& button;
        ImageButtonLook& look;
        const char* text;
        int x;
        const char* id;
    };
    for (const auto& p : {Placement{previewButton, previewLook, "试听", 15, "preview"},
                          Placement{stopButton, stopLook, "停止", 119, "stop"},
                          Placement{replaceButton, replaceLook, "替换", 222, "replace"}})
    {
        setImages (p.look, p.text);
        p.button.setButtonText (utf8 (p.text));
        p.button.setLookAndFeel (&p.look);
        p.button.setBounds (p.x, 63, 86, 46);
        p.button.setComponentID (p.id);
        p.button.addListener (this);
        addAndMakeVisible (p.button);
    }

    progressBar.setBounds (20, previewButton.getBottom() + 15, 280, 24);
    progressBar.setColour (juce::ProgressBar::backgroundColourId, juce::Colour (0xFFADADAD));
    progressBar.setColour (juce::ProgressBar::foregroundColourId, juce::Colour (0xFF5BCBFB));
    progressBar.setComponentID ("replaceProgress");
    setProgressText (utf8 ("替换进度"));
    addAndMakeVisible (progressBar);

    statusLabel.setBounds (20, progressBar.getBottom() + 15, 260, 30);
    statusLabel.setJustificationType (juce::Justification::topLeft);
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFADADAD));
    statusLabel.setFont (juce::Font (19.0f));
    statusLabel.setComponentID ("replaceStatus");
    addAndMakeVisible (statusLabel);
}

ReplacementList::~ReplacementList()
{
    for (auto* button : {&previewButton, &stopButton, &replaceButton})
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
    player->stop();
}

juce::File ReplacementList::effectFolder (const juce::String& modelKey)
{
    return ProgramFolder::child (modelKey == "VerinP" ? "repsoundverinp" : "repsound");
}

juce::int64 ReplacementList::fileSizeLimit (const juce::String& modelKey, int slot)
{
    if (modelKey == "VerinP")
        return slot <= 3 ? 0xF0000 : 0x50000;
    if (modelKey == "Tamsel")
        return 0xC0000;
    return 0x60000; // Verin, Marrow and any other
}

bool ReplacementList::isValidHeader (const juce::MemoryBlock& file, const juce::String& modelKey)
{
    if (headerWord (file, 0) != headerVersion)
        return false;
    const uint32_t format = headerWord (file, 1);
    if (format == standardFormat)
        return modelKey == "Marrow" || modelKey == "Tamsel" || modelKey == "Verin";
    return format == verinProFormat && modelKey == "VerinP";
}

juce::StringArray ReplacementList::effectNames (const juce::File& folder, juce::int64 limit)
{
    juce::StringArray names;
    if (!folder.isDirectory())
        return names;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.bin");
    // The card maker's systems list a folder in name order; here the listing has no order
    // of its own, so it is sorted the same way.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });
    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();
        const juce::File preview (path.dropLastCharacters (3) + "mp3");
        const auto name = file.getFileName().dropLastCharacters (4);
        if (preview.exists() && file.getSize() <= limit && name.isNotEmpty())
            names.add (name);
    }
    return names;
}

void ReplacementList::fillList()
{
    const auto names = effectNames (effectFolder (modelKey), fileSizeLimit (modelKey, slot));
    for (int i = 0; i < names.size(); ++i)
        effectList.addItem (names[i], i + 1);
}

void ReplacementList::paint (juce::Graphics& g)
{
    Skin::drawAtOrigin (g, Skin::image (utf8 ("panel\\遥控特效替换322-200.jpg")));
}

void ReplacementList::buttonClicked (juce::Button* button)
{
    if (button == &previewButton)
        previewClicked();
    else if (button == &stopButton)
        PanelMessage::post (*this, 0, Sentinel::stopPlay);
    else if (button == &replaceButton)
        replaceClicked();
}

void ReplacementList::handleMessage (const juce::Message& message)
{
    const auto* msg = dynamic_cast<const PanelMessage*> (&message);
    if (msg == nullptr)
        return;
    if (msg->getText() == Sentinel::playPath)
    {
        player->stop();
        player->load (msg->getText2());
        player->setVolume (previewVolume);
        player->play();
    }
    else if (msg->getText() == Sentinel::stopPlay)
    {
        player->stop();
    }
}

void ReplacementList::previewClicked()
{
    auto* message = new PanelMessage();
    message->setText (Sentinel::playPath);
    message->setText2 (selectedPath (".mp3"));
    postMessage (message);
}

void ReplacementList::replaceClicked()
{
    const auto file = selectedFile (".bin");
    if (!file.existsAsFile())
        return refuse ("文件不存在，无法替换");
    if (file.getSize() > fileSizeLimit (modelKey, slot))
        return refuse ("特效文件过大，无法替换");
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes))
        return refuse ("文件读取失败，请重试");
    if (!isValidHeader (bytes, modelKey))
        return refuse ("文件格式错误，无法替换");

    // The library takes the path in GBK; a path GBK cannot write, or one longer than the
    // library's buffer, would name another file or none, so it is never sent.
    const auto path = AnsiText::fromStringExactly (selectedPath (".bin"));
    if (!path)
        return refuse ("文件路径含有无法识别的字符，无法替换");
    if (path->size() >= pathBufferSize)
        return refuse ("文件路径过长，无法替换");

    if (library.updateTexiao (slot, path->c_str()) != uploadTaken)
        return refuse ("特效替换出错，无法替换");
    busy = true;
    setButtonsEnabled (false);
    statusLabel.setText (utf8 (replacingText), juce::dontSendNotification);
}

void ReplacementList::showProgress (int value)
{
    if (value == 0)
    {
        setProgressText (utf8 ("等待替换"));
        setProgress (0.0);
        return;
    }
    if (value == UpgradeStatus::failed)
    {
        busy = false;
        setProgressText (utf8 ("替换出错,请重试一次！"));
        setButtonsEnabled (true);
        statusLabel.setText (utf8 ("替换出错"), juce::dontSendNotification);
        setProgress (1.0);
        return;
    }
    if (value >= UpgradeStatus::done)
    {
        busy = false;
        setProgressText (utf8 ("替换完成！"));
        setButtonsEnabled (true);
        statusLabel.setText (utf8 ("替换完成"), juce::dontSendNotification);
        setProgress (value / static_cast<double> (UpgradeStatus::full));
        return;
    }
    busy = true;
    setProgressText (percentText (value));
    setProgress (value / static_cast<double> (UpgradeStatus::full));
    // The first report of an upload started elsewhere locks the window like a click would.
    if (replaceButton.isEnabled())
    {
        setButtonsEnabled (false);
        statusLabel.setText (utf8 (replacingText), juce::dontSendNotification);
    }
}

void ReplacementList::refuse (const char* text)
{
    Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"), utf8 (text));
}

void ReplacementList::setButtonsEnabled (bool enabled)
{
    for (auto* button : {&previewButton, &stopButton, &replaceButton})
        button->setEnabled (enabled);
}

void ReplacementList::setProgress (double value)
{
    progress = value;
    progressBar.setValue (value);
}

void ReplacementList::setProgressText (const juce::String& text)
{
    progressText = text;
    progressBar.setTextToDisplay (text);
}

juce::String ReplacementList::selectedPath (const juce::String& extension) const
{
    return effectFolder (modelKey).getFullPathName() + juce::File::getSeparatorString() + effectList.getText() +
           extension;
}

juce::File ReplacementList::selectedFile (const juce::String& extension) const
{
    return juce::File (selectedPath (extension));
}
