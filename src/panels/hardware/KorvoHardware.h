// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BoundControls.h"
#include "panels/hardware/CardPage.h"
#include "panels/hardware/KorvoPageControls.h"
#include "panels/hardware/KorvoSettings.h"

// The hardware page of the Korvo card: the two volumes and the working mode of the card's
// settings record. Choosing a mode here also puts the driver's routing into that mode's
// default; when the card arrives the page installs the card's defaults and the hardware
// mode's routing. Made with CardPage::create.
class KorvoHardware : public CardPage
{
public:
    static constexpr CardModel model = CardModel::korvo;

    const KorvoSettings& getSettings() const { return settings; }
    const juce::String& getSerialText() const { return serialText; }
    KorvoPageControls& getControls() { return controls; }

    // The serial number of the library's info block: UTF-16 up to its terminating zero,
    // or the whole block when it has none.
    static juce::String serialFrom (const HidCtrlLibrary::KorvoInfo& info);

protected:
    // Binds the family's library from the program folder.
    KorvoHardware();
    // Binds the given entry points instead.
    explicit KorvoHardware (HidCtrlLibrary library);

private:
    // The Korvo library speaks codes of its own.
    void handleCardEvent (int code) override;
    void cardGone() override;
    void cardPresent() override;
    void settingsReady();
    void modeChosen (int item);
    void bindControls();

    KorvoSettings settings;
    juce::String serialText;
    KorvoPageControls controls;
    BoundControls bound; // after the controls and the record it binds

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvoHardware)
};
