// SPDX-License-Identifier: GPL-3.0-or-later
#include "replace/ReplacementList.h"

#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/AnsiText.h"
#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/RuntimeFolder.h"
#include "platform/Utf8.h"
#include "skin/Skin.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Lists the effects for one key, plays their previews and uploads the chosen one to the card. A
// click on preview or stop posts a message to this same component, and handleMessage() drives the
// player; a click on replace checks the file, uploads a private copy and sets busy. From then on
// showProgress() moves the state: reports of a running upload restart the stall timer, while a
// failure, a finish or a timeout goes through uploadEnded(), which unlocks the buttons and deletes
// the copy.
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
        // Word 1 covers bytes 4 to 7, lowest first: 0C 00 09 10 gives 0x1009000C, whatever the
        // byte order of the host.
        const size_t at = index * 4 + b;
        const auto byte = at < file.getSize() ? static_cast<uint8_t> (file[at]) : uint8_t{0};
        word |= static_cast<uint32_t> (byte) << (8 * b);
    }
    return word;
}

juce::String percentText (int value)
{
    char text[32];
    // %.15g drops trailing zeros: 125 becomes "12.5%" and 500 becomes "50%".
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
                                  std::unique_ptr<PreviewPlayer> previewPlayer, int stallLimit)
    : slot (effectSlot), modelKey (key), stallLimitMs (stallLimit), library (lib), player (std::move (previewPlayer))
{
    setSize (322, 200);

    effectList.setBounds (101, 20, 200, 30);
    effectList.setAlpha (0.7f);
    effectList.setComponentID ("effectList");
    addAndMakeVisible (effectList);
    fillList();
    // Item ids start at 1, so this picks the first effect. With an empty list, selectedEffect()
    // still returns null.
    effectList.setSelectedId (1, juce::sendNotificationAsync);

    struct Placement
    {
        // References, so the loop below sets up the member buttons and looks themselves and not
        // copies.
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
    stopTimer();
    // A component destroyed during an upload never reaches uploadEnded(), so the copy is removed
    // here too.
    uploadCopy.deleteFile();
    for (auto* button : {&previewButton, &stopButton, &replaceButton})
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
    // The stop message posted when the window closes is dropped if this component is deleted
    // before delivery, so the player is also stopped directly.
    player->stop();
}

juce::File ReplacementList::effectFolder (const juce::String& modelKey)
{
    return ProgramFolder::child (modelKey == "VerinP" ? "repsoundverinp" : "repsound");
}

juce::int64 ReplacementList::fileSizeLimit (const juce::String& modelKey, int slot)
{
    // The limit depends on the slot for this model only: slots up to 3 take 0xF0000 bytes (960
    // KiB), later ones 0x50000 (320 KiB).
    if (modelKey == "VerinP")
        return slot <= 3 ? 0xF0000 : 0x50000;
    if (modelKey == "Tamsel")
        return 0xC0000;
    return 0x60000; // Verin, Marrow and any other
}

// The format word has to fit the model, so a file for one family is refused on the other. A model
// key not named here never passes, although fileSizeLimit() gives it a limit. An empty file reads
// as version 0 and fails the first test.
bool ReplacementList::isValidHeader (const juce::MemoryBlock& file, const juce::String& modelKey)
{
    if (headerWord (file, 0) != headerVersion)
        return false;
    const uint32_t format = headerWord (file, 1);
    if (format == standardFormat)
        return modelKey == "Marrow" || modelKey == "Tamsel" || modelKey == "Verin";
    return format == verinProFormat && modelKey == "VerinP";
}

std::vector<ReplacementList::Effect> ReplacementList::effectsIn (const juce::File& folder, juce::int64 limit)
{
    std::vector<Effect> effects;
    if (!folder.isDirectory())
        return effects;
    // The card maker's systems match "*.bin" in any case (".BIN" is common there) and list
    // a folder in name order; here both are done by hand.
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFileName().compareIgnoreCase (b.getFileName()) < 0; });
    const auto withExtension = [&] (const juce::File& file, const char* extension)
    { return file.getFileExtension().equalsIgnoreCase (extension); };
    for (const auto& file : files)
    {
        if (!withExtension (file, ".bin"))
            continue;
        const auto name = file.getFileNameWithoutExtension();
        // Extensions match in any case, but the names before them must be identical: "Boom.BIN"
        // pairs with "Boom.mp3" and not with "boom.mp3".
        const auto preview =
            std::find_if (files.begin(), files.end(),
                          [&] (const juce::File& other)
                          { return withExtension (other, ".mp3") && other.getFileNameWithoutExtension() == name; });
        // A file of exactly the limit is still offered, in step with the size tests in
        // replaceClicked().
        if (preview != files.end() && file.getSize() <= limit && name.isNotEmpty())
            effects.push_back ({name, file, *preview});
    }
    return effects;
}

void ReplacementList::fillList()
{
    offered = effectsIn (effectFolder (modelKey), fileSizeLimit (modelKey, slot));
    // Ids are the index plus one because a juce::ComboBox keeps 0 for "nothing selected".
    for (size_t i = 0; i < offered.size(); ++i)
        effectList.addItem (offered[i].name, static_cast<int> (i) + 1);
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
        // A second preview click replaces the first: whatever is playing stops before the new path
        // is loaded.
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
    const auto* effect = selectedEffect();
    if (effect == nullptr)
        return;
    auto* message = new PanelMessage();
    message->setText (Sentinel::playPath);
    message->setText2 (effect->preview.getFullPathName());
    // postMessage() takes ownership of the message, so it is not deleted here.
    postMessage (message);
}

juce::File ReplacementList::copyForUpload (const juce::MemoryBlock& bytes)
{
    // The runtime folder is the user's own (0700): no one else can change the copy.
    if (!RuntimeFolder::ensureExists())
        return {};
    // Asks for a name not yet in use, so a copy that another upload still needs is not
    // overwritten.
    const auto copy = RuntimeFolder::get().getNonexistentChildFile ("effect-upload", ".bin", false);
    if (!copy.replaceWithData (bytes.getData(), bytes.getSize()))
    {
        // A failed write must not leave a file behind, since the caller gets an empty File and has
        // nothing to delete.
        copy.deleteFile();
        return {};
    }
    return copy;
}

// Each refusal returns before busy, the buttons or the timer change, so the user can pick another
// effect and try again. The window locks only after the library has taken the file.
void ReplacementList::replaceClicked()
{
    const auto* effect = selectedEffect();
    if (effect == nullptr || !effect->bin.existsAsFile())
        return refuse ("文件不存在，无法替换");
    // Tested before loading, so an oversized file is not read into memory.
    if (effect->bin.getSize() > fileSizeLimit (modelKey, slot))
        return refuse ("特效文件过大，无法替换");
    juce::MemoryBlock bytes;
    if (!effect->bin.loadFileAsData (bytes))
        return refuse ("文件读取失败，请重试");
    // Tested again on the loaded bytes, because the file may have grown between the first test and
    // the read.
    if (bytes.getSize() > static_cast<size_t> (fileSizeLimit (modelKey, slot)))
        return refuse ("特效文件过大，无法替换");
    if (!isValidHeader (bytes, modelKey))
        return refuse ("文件格式错误，无法替换");

    // The card loads the bytes that were checked: a copy of its own, not the original,
    // which may change after the check.
    auto copy = copyForUpload (bytes);
    if (copy == juce::File())
        return refuse ("特效文件无法复制，无法替换");
    // The library takes the path in GBK; a path GBK cannot write, or one longer than the
    // library's buffer, would name another file or none, so it is never sent.
    const auto path = AnsiText::fromStringExactly (copy.getFullPathName());
    // The order of the conditions matters: path is dereferenced only once it is known to exist,
    // and the library is called only with a path that fits. The terminating zero needs a byte of
    // its own, so 1023 bytes pass and 1024 are refused.
    const char* refusal = !path                            ? "文件路径含有无法识别的字符，无法替换"
                          : path->size() >= pathBufferSize ? "文件路径过长，无法替换"
                          : library.updateTexiao (slot, path->c_str()) != uploadTaken ? "特效替换出错，无法替换"
                                                                                      : nullptr;
    if (refusal != nullptr)
    {
        copy.deleteFile();
        return refuse (refusal);
    }
    // The copy has to stay on disk while the card loads it, so its deletion is left to
    // uploadEnded() or the destructor.
    uploadCopy = copy;
    busy = true;
    setUploading (true);
    statusLabel.setText (utf8 (replacingText), juce::dontSendNotification);
    startTimer (stallLimitMs);
}

void ReplacementList::showProgress (int value)
{
    if (value == 0)
    {
        setProgressText (utf8 ("等待替换"));
        setProgress (0.0);
        // During an upload, a waiting report also counts as a sign of life and restarts the
        // countdown. When idle, it only resets the bar.
        if (busy)
            startTimer (stallLimitMs);
        return;
    }
    // Has to come before the test against done: the failure code is the larger number and would
    // otherwise be shown as a finished upload.
    if (value == UpgradeStatus::failed)
    {
        uploadEnded();
        setProgressText (utf8 ("替换出错,请重试一次！"));
        statusLabel.setText (utf8 ("替换出错"), juce::dontSendNotification);
        setProgress (1.0);
        return;
    }
    if (value >= UpgradeStatus::done)
    {
        uploadEnded();
        setProgressText (utf8 ("替换完成！"));
        statusLabel.setText (utf8 ("替换完成"), juce::dontSendNotification);
        setProgress (value / static_cast<double> (UpgradeStatus::full));
        return;
    }
    // The report may belong to an upload that this component did not start. It then counts as busy
    // and is guarded by the stall timer, while uploadCopy stays empty.
    busy = true;
    startTimer (stallLimitMs);
    setProgressText (percentText (value));
    setProgress (value / static_cast<double> (UpgradeStatus::full));
    // The first report of an upload started elsewhere locks the window like a click would.
    if (replaceButton.isEnabled())
    {
        setUploading (true);
        statusLabel.setText (utf8 (replacingText), juce::dontSendNotification);
    }
}

// Shared end of success, failure and stall. It can also run when no upload is under way, for
// instance on a finish report while idle; uploadCopy is then an empty File and there is nothing to
// delete.
void ReplacementList::uploadEnded()
{
    busy = false;
    stopTimer();
    uploadCopy.deleteFile();
    // Forgets the path, so that a later call cannot delete a newer file that has taken the same
    // name.
    uploadCopy = juce::File();
    setUploading (false);
}

// Each startTimer() call restarts the countdown, so this runs only after a full stallLimitMs
// without a report. With the default of 30000, a report at 29 s moves the failure to 59 s. A
// juce::Timer repeats until it is stopped.
void ReplacementList::timerCallback()
{
    // The card is still there but has gone quiet: the upload will not end by itself, and
    // the window must not stay locked.
    stopTimer();
    if (busy)
        showProgress (UpgradeStatus::failed);
}

void ReplacementList::refuse (const char* text)
{
    Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, utf8 ("提示"), utf8 (text));
}

void ReplacementList::setUploading (bool uploading)
{
    previewButton.setEnabled (!uploading);
    replaceButton.setEnabled (!uploading);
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

const ReplacementList::Effect* ReplacementList::selectedEffect() const
{
    const int id = effectList.getSelectedId();
    // Id 0, meaning no selection, fails the range test. The pointer leads into offered, which is
    // filled only during construction, so it stays valid for the component's life.
    return id >= 1 && static_cast<size_t> (id) <= offered.size() ? &offered[static_cast<size_t> (id) - 1] : nullptr;
}
