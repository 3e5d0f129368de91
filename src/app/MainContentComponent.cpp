// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainContentComponent.h"

#include "platform/ProgramFolder.h"

MainContentComponent::MainContentComponent()
{
    setSize (920, 640);
}

void MainContentComponent::paint (juce::Graphics& g)
{
    // Loaded anew at every paint, as the skin may change under a running panel.
    const auto background = juce::ImageFileFormat::loadFrom (ProgramFolder::child ("ui\\panel\\bk.jpg"));
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}
