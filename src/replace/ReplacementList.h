// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLibrary.h"
#include "replace/PreviewPlayer.h"
#include "skin/ImageButtonLook.h"
#include "skin/StillProgressBar.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// The replacement window's content: the effects prepared for one custom effect key, their
// preview, and the upload of one of them to the card with the card's progress.
class ReplacementList : public juce::Component,
                        public juce::MessageListener,
                        public juce::Button::Listener,
                        private juce::Timer
{
public:
    // An upload the card stops reporting on for this long has failed.
    static constexpr int defaultStallLimitMs = 30000;

    // The opener hands the device library of its own model, which takes the upload.
    ReplacementList (int slot, const juce::String& modelKey, HidCtrlLibrary library,
                     std::unique_ptr<PreviewPlayer> player, int stallLimitMs = defaultStallLimitMs);
    ~ReplacementList() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;
    // "play_path" and "stop_play", posted by the content to itself.
    void handleMessage (const juce::Message& message) override;

    // A progress report of the card: 0 waiting, 1..998 tenths of a percent, 2000 the card
    // failed, anything else above 998 finished.
    void showProgress (int value);

    bool isBusy() const { return busy; }

    // "repsoundverinp" for the VerinP, "repsound" for every other model.
    static juce::File effectFolder (const juce::String& modelKey);
    // The largest .bin file the key takes, in bytes.
    static juce::int64 fileSizeLimit (const juce::String& modelKey, int slot);
    // Word 0 is 1 and word 1 names the model's family; missing bytes count as zero.
    static bool isValidHeader (const juce::MemoryBlock& file, const juce::String& modelKey);
    // One offered effect: the item's text, the file for the card and its preview.
    struct Effect
    {
        juce::String name;
        juce::File bin, preview;
    };
    // The items offered from a folder, in name order: files ending in ".bin" (in any case)
    // with an ".mp3" of the same name beside them (in any case), within the limit.
    static std::vector<Effect> effectsIn (const juce::File& folder, juce::int64 limit);

    // A GBK path of the card library takes at most this many bytes with its terminating zero.
    static constexpr size_t pathBufferSize = 1024;

    int getSlot() const { return slot; }
    const juce::String& getModelKey() const { return modelKey; }
    juce::ComboBox& getEffectList() { return effectList; }
    juce::ToggleButton& getPreviewButton() { return previewButton; }
    juce::ToggleButton& getStopButton() { return stopButton; }
    juce::ToggleButton& getReplaceButton() { return replaceButton; }
    double getProgress() const { return progress; }
    const juce::String& getProgressText() const { return progressText; }
    juce::String getStatusText() const { return statusLabel.getText(); }
    // The copy of the checked file that the card is loading; none while idle.
    const juce::File& getUploadCopy() const { return uploadCopy; }

private:
    void fillList();
    void previewClicked();
    void replaceClicked();
    void refuse (const char* text);
    // Preview and replace wait while the card loads an effect; stop always works.
    void setUploading (bool uploading);
    void uploadEnded();
    void timerCallback() override;
    void setProgress (double value);
    void setProgressText (const juce::String& text);
    const Effect* selectedEffect() const;
    // A private copy of the checked bytes for the card to load; none when it cannot be made.
    static juce::File copyForUpload (const juce::MemoryBlock& bytes);

    // The looks outlive the buttons that use them.
    ImageButtonLook stopLook, previewLook, replaceLook;

    juce::ToggleButton previewButton, replaceButton, stopButton;
    juce::ComboBox effectList;
    // The card's progress as reported (a finished upload may pass 1.0); the bar shows it
    // full and still from 1.0 on.
    double progress = 0.0;
    StillProgressBar progressBar;
    juce::Label statusLabel;
    juce::String progressText;

    const int slot;
    const juce::String modelKey;
    const int stallLimitMs;
    std::vector<Effect> offered; // item id k is offered[k - 1]
    bool busy = false;
    juce::File uploadCopy;

    const HidCtrlLibrary library;
    std::unique_ptr<PreviewPlayer> player;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReplacementList)
};
