// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/ScreenText.h"

namespace
{
bool runs (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
        return false;
    const auto text = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish (30000) || process.getExitCode() != 0)
        return false;
    if (output != nullptr)
        *output = text;
    return true;
}
} // namespace

juce::String ScreenText::read (const juce::Image& shot, juce::Rectangle<int> area, Script script)
{
    const auto part = shot.getClippedImage (area.getIntersection (shot.getBounds()));
    const juce::TemporaryFile cut (".png");
    const juce::TemporaryFile prepared (".png");
    {
        juce::FileOutputStream out (cut.getFile());
        juce::PNGImageFormat png;
        if (!out.openedOk() || !png.writeImageToStream (part, out))
            return {};
    }
    if (!runs ({"convert", cut.getFile().getFullPathName(), "-colorspace", "Gray", "-negate", "-resize", "300%",
                "-threshold", "60%", prepared.getFile().getFullPathName()}))
        return {};
    juce::StringArray command{"tesseract", prepared.getFile().getFullPathName(), "-", "--psm", "7"};
    if (script == Script::digits)
        command.addArray ({"-l", "eng", "-c", "tessedit_char_whitelist=0123456789."});
    else
        command.addArray ({"-l", "chi_sim+eng"});
    juce::String text;
    if (!runs (command, &text))
        return {};
    return text.removeCharacters (" \t\r\n");
}
