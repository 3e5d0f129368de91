// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "replace/PreviewPlayer.h"

#include <libmp3.h>

#include <memory>

// The preview player library libmp3.so of the program folder, loaded for the life of one
// replacement window. A missing library or entry point only skips its calls.
class Mp3Library : public PreviewPlayer
{
public:
    // Loads the library; writes "load libmp3 fail" when it cannot (the player then stays quiet).
    static std::unique_ptr<PreviewPlayer> open();

    ~Mp3Library() override;

    void load (const juce::String& path) override;
    void play() override;
    void stop() override;
    void setVolume (int level) override;

    bool isLoaded() const { return handle != nullptr; }

private:
    explicit Mp3Library (void* handle);

    void* handle;
    Mp3LoadFn loadFile = nullptr;
    Mp3PlayFn playFile = nullptr;
    Mp3StopFn stopFile = nullptr;
    Mp3SetVolumeFn setLevel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Mp3Library)
};
