// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/ChoiceComboBox.h"

namespace
{
// Opens a combo box's list itself and reports whatever item the user picks. showPopup builds a
// ticked copy of the box's menu and shows it asynchronously, with listClosed as its callback. The
// callback receives a null box if the component was deleted meanwhile. Otherwise it closes the
// box's popup state and passes a real choice on to chooseFromList.
void listClosed (int result, ChoiceComboBox* box)
{
    if (box == nullptr)
        return;
    box->hidePopup();
    // Result 0 means that the list was dismissed without a choice.
    if (result != 0)
        box->chooseFromList (result);
}
} // namespace

void ChoiceComboBox::showPopup()
{
    // A copy, so the ticks set below leave the box's own menu alone.
    auto menu = *getRootMenu();
    auto* label = textLabel();
    // The framework's own list says that there is nothing to choose.
    if (menu.getNumItems() == 0 || label == nullptr)
    {
        juce::ComboBox::showPopup();
        return;
    }
    const int selected = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator item (menu, true); item.next();)
        if (item.getItem().itemID != 0)
            item.getItem().isTicked = item.getItem().itemID == selected;
    auto& look = getLookAndFeel();
    menu.setLookAndFeel (&look);
    menu.showMenuAsync (look.getOptionsForComboBoxPopupMenu (*this, *label),
                        juce::ModalCallbackFunction::forComponent (listClosed, this));
}

void ChoiceComboBox::chooseFromList (int id)
{
    setSelectedId (id, juce::dontSendNotification);
    if (onChosen)
        onChosen (id);
}

juce::Label* ChoiceComboBox::textLabel() const
{
    // The box's one child is the label that shows its text.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
