// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/Skin.h"

#include "platform/ProgramFolder.h"

const char* const Skin::songTypefaceName = "AR PL SungtiL GB";

juce::File Skin::folder()
{
    return ProgramFolder::child ("ui");
}

juce::Image Skin::image (const juce::String& relativePath)
{
    return juce::ImageCache::getFromFile (ProgramFolder::child ("ui\\" + relativePath));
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
