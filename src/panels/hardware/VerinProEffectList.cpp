// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/VerinProEffectList.h"

#include "panels/hardware/PageNotice.h"
#include "panels/hardware/VerinProControls.h"
#include "presets/PresetNameDialog.h"
#include "presets/PresetNotices.h"

// Links the list box and its three buttons to the preset store and the page. A choice is looked up
// in the store and handed to the host to send; saving and importing change the store first, then
// rebuild the box, then write the card's file. Both open a modal window during which the card may
// leave, so they note its files and the connection count beforehand and compare them afterwards.
// cardLeft() raises that count, which makes such pending work stop.
VerinProEffectList::VerinProEffectList (PresetStore& store, Host& pageHost, juce::LookAndFeel& buttonLook)
    : presets (store), host (pageHost)
{
    label.setText (utf8 ("效果列表："), juce::dontSendNotification);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setJustificationType (juce::Justification::centredRight);
    label.setBounds (20, 142, 80, 26);

    // Right of the label, at its top, its height and its width plus 120.
    box.setComponentID ("effectList");
    box.setAlpha (0.7f);
    // With the label at x 20 and 80 wide, the box starts at x 100 and is 200 wide.
    box.setBounds (label.getRight(), label.getY(), label.getWidth() + 120, label.getHeight());
    box.addListener (this);
    box.onChosen = [this] (int id) { choose (id); };

    const std::pair<juce::TextButton*, const char*> buttons[] = {
        {&saveButton, "存到列表"}, {&refreshButton, "刷新列表"}, {&importButton, "效果导入"}};
    const char* const ids[] = {"saveToList", "refreshList", "importEffect"};
    // The buttons are 114 wide with a gap of 12, so they start at 330, 456 and 582.
    int x = 330;
    for (size_t i = 0; i < 3; ++i)
    {
        auto& button = *buttons[i].first;
        button.setButtonText (utf8 (buttons[i].second));
        button.setComponentID (ids[i]);
        button.setLookAndFeel (&buttonLook);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff5bcbfb));
        button.setBounds (x, 132, 114, 46);
        button.addListener (this);
        x += 126;
    }
}

VerinProEffectList::~VerinProEffectList()
{
    // The buttons' look belongs to the caller, so it is taken off here along with the listeners.
    box.removeListener (this);
    for (auto* button : {&saveButton, &refreshButton, &importButton})
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
}

void VerinProEffectList::addTo (VerinProControls& controls)
{
    // Added without the upgrade mark, so phone mode hides all five.
    for (juce::Component* c :
         std::initializer_list<juce::Component*>{&label, &box, &saveButton, &refreshButton, &importButton})
        controls.addGeneral (*c);
}

void VerinProEffectList::rebuild()
{
    // An empty list empties the box too: items of a card that left would name no preset.
    const auto combined = presets.combinedList();
    box.clear (juce::dontSendNotification);
    const auto& entries = combined.all();
    // The ID is the position in the combined list plus 1, not the row in the box. If the second of
    // three entries has no name, the box holds IDs 1 and 3, and choose() still looks up the right
    // entry.
    for (size_t k = 0; k < entries.size(); ++k)
        if (!entries[k].name.empty())
            box.addItem (juce::String::fromUTF8 (entries[k].name.c_str()), static_cast<int> (k) + 1);
    // Selected without notification: showing the first item must not send it to the card.
    if (box.getNumItems() > 0)
        box.setSelectedItemIndex (0, juce::dontSendNotification);
}

void VerinProEffectList::cardLeft()
{
    // Raised before the dialog is withdrawn, so that saveToList() finds the count changed when it
    // resumes after the modal run.
    ++connection;
    rebuild();
    if (namingDialog != nullptr)
        namingDialog->withdraw();
}

std::optional<PresetFileSet> VerinProEffectList::cardFiles() const
{
    const auto files = presets.files();
    return presets.belongsTo (files) ? std::optional<PresetFileSet> (files) : std::nullopt;
}

bool VerinProEffectList::stillConnected (const PresetFileSet& files, int connectionAtClick) const
{
    // The files alone cannot tell a card that left and came back from one that stayed; the count
    // can.
    return connection == connectionAtClick && presets.belongsTo (files);
}

void VerinProEffectList::comboBoxChanged (juce::ComboBox*)
{
    choose (box.getSelectedId());
}

void VerinProEffectList::choose (int id)
{
    // An ID the store has no entry for sends nothing.
    const auto entry = presets.combinedEntry (id);
    if (!entry)
        return;
    host.sendPreset (entry->record);
}

void VerinProEffectList::buttonClicked (juce::Button* button)
{
    if (button == &saveButton)
        saveToList();
    else if (button == &refreshButton)
        refreshList();
    else if (button == &importButton)
        importFile();
}

void VerinProEffectList::saveToList()
{
    // The preset goes to the files of the card on show now, and only while it stays.
    const auto files = cardFiles();
    // Noted before the modal run, because cardLeft() may be called while the dialog is open.
    const int connectionAtClick = connection;
    if (!files)
    {
        showPageNotice (utf8 (PresetNotices::cardLeftDuringSave()));
        return;
    }
    PresetNameEditor::NameBuffer nameBytes{};
    PresetNameDialog window (nameBytes);
    window.setTopLeftPosition (saveButton.getScreenPosition() + juce::Point<int> (0, 20));
    // Set only while the dialog runs, which lets cardLeft() withdraw it.
    namingDialog = &window;
    Dialogs::get().runModal (window);
    namingDialog = nullptr;
    // Checked before the name, so a card that left is reported even when the dialog gave no name.
    if (!stillConnected (*files, connectionAtClick))
    {
        showPageNotice (utf8 (PresetNotices::cardLeftDuringSave()));
        return;
    }
    const auto name = window.getResultName();
    // An empty name ends the save without a notice.
    if (name.isEmpty())
        return;
    storeUnderName (name, *files);
}

void VerinProEffectList::storeUnderName (const juce::String& name, const PresetFileSet& files)
{
    // Takes the host's record at this moment, after the dialog has closed, not the one from when
    // the button was clicked.
    const auto result = presets.addSaved ({name.toStdString(), host.currentRecord()});
    if (result.kind == PresetStore::SaveResult::Kind::listFull)
    {
        showPageNotice (utf8 ("保存失败,列表已满!"));
        return;
    }
    // A preset the files would refuse on reading is never stored: it would vanish at the
    // next write after the user was told it was saved.
    if (result.kind == PresetStore::SaveResult::Kind::outOfRange)
    {
        showPageNotice (utf8 (PresetNotices::outOfRange (result)));
        return;
    }
    // The store already holds the preset, so the box shows it even if writing the file then fails;
    // the notice for that case says so.
    rebuild();
    if (!presets.writeSaveFile (files))
    {
        showPageNotice (utf8 ("效果已加入列表,但写入保存文件失败!"));
        return;
    }
    showPageNotice (utf8 ("保存成功!"));
}

juce::String VerinProEffectList::importRefusal (int result)
{
    if (result == PresetStore::fileTooLarge)
        return utf8 (PresetNotices::importTooLarge());
    if (result == PresetStore::savedListFull)
        return utf8 ("保存失败,列表已满!");
    // Every other result, badFile included, is told as a faulty file.
    return utf8 ("导入失败,文件异常");
}

void VerinProEffectList::refreshList()
{
    if (host.isDownloading())
    {
        showPageNotice (utf8 ("正在下载音效,^_^ "));
        return;
    }
    // Disabled before the download starts so that a second click cannot ask for another. Nothing
    // in this class enables it again.
    refreshButton.setEnabled (false);
    host.startDownload();
}

void VerinProEffectList::importFile()
{
    // An import is turned away while a download runs, before any card check or file window.
    if (host.isDownloading())
    {
        showPageNotice (utf8 ("正在下载音效,^_^,等下载完成 "));
        return;
    }
    // The presets go to the files of the card on show now, and only while it stays.
    const auto files = cardFiles();
    const int connectionAtClick = connection;
    if (!files)
    {
        showPageNotice (utf8 (PresetNotices::cardLeftDuringImport()));
        return;
    }
    const auto file = Dialogs::get().chooseFileToOpen (
        utf8 ("打开效果文件"), juce::File::getSpecialLocation (juce::File::userDesktopDirectory), "*.bin");
    if (!stillConnected (*files, connectionAtClick))
    {
        showPageNotice (utf8 (PresetNotices::cardLeftDuringImport()));
        return;
    }
    // When no file was chosen, the user gets the same notice as for a bad file.
    if (file == juce::File())
    {
        showPageNotice (importRefusal (PresetStore::badFile));
        return;
    }
    const auto result = presets.importFile (file.getFullPathName().toStdString());
    // On a refusal the box is not rebuilt and the save file is not written.
    if (result.status != PresetStore::imported)
    {
        showPageNotice (importRefusal (result.status));
        return;
    }
    rebuild();
    // A failed write does not take the imported presets back: they stay in the store and in the
    // box.
    if (!presets.writeSaveFile (*files))
    {
        showPageNotice (utf8 ("效果已导入列表,但写入保存文件失败!"));
        return;
    }
    // An import that filled the list gets its own notice, built from the result; otherwise the
    // user is told to pick from the list, since importing sends nothing to the card.
    showPageNotice (result.filledList() ? utf8 (PresetNotices::importFilledList (result))
                                        : utf8 ("导入成功,请在列表中选取"));
}
