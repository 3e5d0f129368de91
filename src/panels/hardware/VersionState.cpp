// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VersionState.h"

// Turns the device info's texts into numbers and a flag, from which the other methods decide which
// scenes, list and kind of page a card gets.
VersionState VersionState::from (const DeviceInfoTexts& texts)
{
    VersionState state;
    state.model = texts.model;
    state.software = versionNumber (texts.softwareVersion);
    state.hardware = versionNumber (texts.hardwareVersion);
    // "VerinAIM" also contains "VerinAI", hence the second test.
    state.ai = texts.model.contains ("VerinAI") && !texts.model.contains ("VerinAIM");
    return state;
}

int VersionState::versionNumber (const juce::String& text)
{
    int number = 0;
    // Offsets are fixed, so only one-digit parts read as expected: "1.10.5" gives 110, and "2.1"
    // gives 210.
    for (const int offset : {0, 2, 4})
    {
        const auto c = offset < text.length() ? text[offset] : juce::juce_wchar ('0');
        number = number * 10 + (juce::CharacterFunctions::isDigit (c) ? static_cast<int> (c - '0') : 0);
    }
    return number;
}

bool VersionState::isPhoneInterface() const
{
    return model.contains ("VerinProM") || model.contains ("VerinAIM");
}

bool VersionState::showsScene (int n) const
{
    // Software 114 with hardware 200 shows scenes 1 to 3 but not 4 and 5.
    const bool firstThree = software > 113 || ai;
    if (n <= 3)
        return firstThree;
    return firstThree && (hardware > 200 || ai);
}

const char* VersionState::onlineListPath() const
{
    // The higher limit is tested first, as hardware above 310 would also pass the test for 300.
    if (ai || hardware > 310)
        return "/BrivelUploadFile/VerinPro/list_v320.xml";
    if (hardware > 300)
        return "/BrivelUploadFile/VerinPro/list_v310.xml";
    return "/BrivelUploadFile/VerinPro/list.xml";
}
