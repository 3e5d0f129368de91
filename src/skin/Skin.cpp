// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/Skin.h"

#include "platform/ProgramFolder.h"
#include "platform/SongTypeface.h"

#include <map>
#include <mutex>

const char* const Skin::songTypefaceName = "AR PL SungtiL GB";

void Skin::useSongFace (juce::LookAndFeel& look)
{
    if (auto face = SongTypeface::open (songTypefaceName))
        look.setDefaultSansSerifTypeface (face);
    else
        look.setDefaultSansSerifTypefaceName (songTypefaceName);
}

juce::File Skin::folder()
{
    return ProgramFolder::child ("ui");
}

juce::Image Skin::image (const juce::String& relativePath)
{
    // Each file is decoded once and shared for the program's life. The framework's cache
    // would let go of an image that no control holds (the title bar's, the text buttons')
    // a few seconds after its last use and decode it again at the next paint, and would
    // keep a timer ticking for that while the panel is idle.
    struct Store
    {
        std::mutex lock; // guards images
        std::map<juce::String, juce::Image> images;
    };
    static auto* store = new Store; // never destroyed: images may be drawn until the very end

    const auto file = ProgramFolder::child ("ui\\" + relativePath);
    const auto key = file.getFullPathName();
    const std::lock_guard<std::mutex> guard (store->lock);
    const auto found = store->images.find (key);
    if (found != store->images.end())
        return found->second;
    auto decoded = juce::ImageFileFormat::loadFrom (file);
    if (decoded.isValid()) // a missing file is looked for again next time
        store->images.emplace (key, decoded);
    return decoded;
}

bool Skin::isDisabled (const juce::Component& component)
{
    if (!component.isEnabled())
        return true;
    const auto* parent = component.getParentComponent();
    return parent != nullptr && !parent->isEnabled();
}

void Skin::drawAtOrigin (juce::Graphics& g, const juce::Image& image)
{
    if (!image.isValid() || g.getClipBounds().isEmpty())
        return;
    g.drawImageTransformed (image, juce::AffineTransform(), false);
}
