// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ScreenText.h"

#include "support/XvfbDisplay.h"

// Passes the cut area through two temporary PNG files, one written here and one made by convert
// for tesseract, and returns an empty string when either file cannot be produced.
juce::String ScreenText::readNumber (const juce::Image& shot, juce::Rectangle<int> area)
{
    const auto part = shot.getClippedImage (area.getIntersection (shot.getBounds()));
    const juce::TemporaryFile cut (".png");
    const juce::TemporaryFile prepared (".png");
    {
        // The inner scope closes the stream, so the whole picture is on disk before convert opens
        // it.
        juce::FileOutputStream out (cut.getFile());
        juce::PNGImageFormat png;
        if (!out.openedOk() || !png.writeImageToStream (part, out))
            return {};
    }
    XvfbDisplay::run ({"convert", cut.getFile().getFullPathName(), "-colorspace", "Gray", "-negate", "-resize", "300%",
                       "-threshold", "60%", prepared.getFile().getFullPathName()});
    if (!prepared.getFile().existsAsFile())
        return {};
    return XvfbDisplay::run ({"tesseract", prepared.getFile().getFullPathName(), "-", "--psm", "7", "-l", "eng", "-c",
                              "tessedit_char_whitelist=0123456789."},
                             30000)
        .removeCharacters (" \t\r\n");
}
