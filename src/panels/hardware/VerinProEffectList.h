// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/ChoiceComboBox.h"
#include "presets/EffectRecord.h"
#include "presets/PresetNameDialog.h"
#include "presets/PresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

class VerinProControls;

// The effect list of the VerinPro page: the list box of the combined presets, a choice
// from it sent to the card, "存到列表" (the card's effect stored under a name), "刷新列表"
// (the online list downloaded) and "效果导入" (presets imported from a file).
class VerinProEffectList : private juce::ComboBox::Listener, private juce::Button::Listener
{
public:
    // What the list needs from its page.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void sendPreset (const EffectRecord& preset) = 0;
        // The card's effect as last read or sent.
        virtual EffectRecord currentRecord() const = 0;
        virtual bool isDownloading() const = 0;
        virtual void startDownload() = 0;
    };

    VerinProEffectList (PresetStore& presets, Host& host, juce::LookAndFeel& buttonLook);
    ~VerinProEffectList() override;

    // Places the label, the box and the three buttons on the general tab.
    void addTo (VerinProControls& controls);

    // The box shows the combined list again, its first item on show.
    void rebuild();

    // The card went away: the box is emptied, an open naming dialog ends without saving,
    // and a save or import begun for that card writes nothing.
    void cardLeft();

    ChoiceComboBox& getBox() { return box; }
    juce::TextButton& getSaveButton() { return saveButton; }
    juce::TextButton& getRefreshButton() { return refreshButton; }
    juce::TextButton& getImportButton() { return importButton; }

private:
    void comboBoxChanged (juce::ComboBox*) override;
    void buttonClicked (juce::Button* button) override;

    void choose (int id);
    void saveToList();
    void storeUnderName (const juce::String& name, const PresetFileSet& files);
    void refreshList();
    void importFile();
    // What the user is told when the store refuses an import.
    static juce::String importRefusal (int result);
    // The files of the card on show, or nothing when no card's lists are held.
    std::optional<PresetFileSet> cardFiles() const;
    // The card of `files`, connected as `connection`, is still the one connected.
    bool stillConnected (const PresetFileSet& files, int connection) const;

    PresetStore& presets;
    Host& host;
    juce::Label label;
    ChoiceComboBox box;
    // Counts the cards that went away: work begun for one card checks it has not changed.
    int connection = 0;
    // The naming dialog while it runs.
    juce::Component::SafePointer<PresetNameDialog> namingDialog;
    juce::TextButton saveButton, refreshButton, importButton;

    JUCE_DECLARE_NON_COPYABLE (VerinProEffectList)
};
