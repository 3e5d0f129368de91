// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/PanelLayout.h"

#include "app/MainContentComponent.h"
#include "device/CardFamilies.h"
#include "panels/hardware/HardwarePanel.h"
#include "platform/ProgramFolder.h"
#include "presets/PresetNameDialog.h"
#include "routing/GraphEditorPanel.h"
#include "routing/PinComponent.h"
#include "skin/PanelLook.h"
#include "support/RoutingPageMouse.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// No audio device at all: the layout's driver channel never opens.
class NoDevices : public DriverDevices
{
public:
    bool listDevices (juce::StringArray&) override { return false; }
    std::optional<juce::String> readService (const juce::String&) override { return {}; }
    std::optional<juce::String> readInterfacePath (const juce::String&) override { return {}; }
    std::unique_ptr<DriverConnection> openControl (const juce::String&, int& errorCode) override
    {
        // The caller gets an error code together with the null connection, so a failed open has a
        // cause as it would with a real device.
        errorCode = ENOENT;
        return {};
    }
};

// Searches depth first: a child is tested before its own descendants, and the first match wins.
// The parent itself is never tested. An id that occurs under several pages therefore gives the
// earliest one, unless the caller starts from a narrower parent. Gives nullptr when nothing
// matches.
juce::Component* findBelow (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;
        if (auto* found = findBelow (*child, id))
            return found;
    }
    return nullptr;
}

// The same walk as findBelow, but matching by dynamic type, so a class derived from Type counts
// too.
template <typename Type> Type* firstOfType (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = firstOfType<Type> (*child))
            return found;
    }
    return nullptr;
}

// Converts through every parent in between: a control at (10, 5) in a panel that sits at (100, 40)
// of the window comes out at (110, 45), its size unchanged.
juce::Rectangle<int> inWindow (juce::Component& window, juce::Component& control)
{
    return window.getLocalArea (&control, control.getLocalBounds());
}
} // namespace

PanelLayout::PanelLayout()
    : emptyProgramFolder (juce::File (SORELL_TEST_ARTIFACTS_DIR)
                              .getChildFile ("layout-" + juce::String (::getpid()) + "-" +
                                             juce::String (juce::Time::getMillisecondCounter())))
{
    // The pages load their card libraries from the program folder: from an empty one they
    // load none and stay inert, as a panel without its libraries does.
    emptyProgramFolder.createDirectory();
    // Has to come before the content is built, as the pages look for their libraries while they
    // are constructed.
    ProgramFolder::overrideForTests (emptyProgramFolder);
    content = std::make_unique<MainContentComponent> (std::make_unique<NoDevices>());
    // Later lookups go to the tests' program folder again, not to the empty one.
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    // Each card page gets its family's name as id, so that find can take it as a step, as in
    // {"hardwarePage", "verinp", "effectList"}.
    for (const auto& family : CardFamilies::table)
        cardPage (family.model).setComponentID (juce::String (family.name.data(), family.name.size()));
}

PanelLayout::~PanelLayout()
{
    // Destroyed by hand, since a member would otherwise outlive this body and the folder would be
    // deleted under living pages.
    content.reset();
    emptyProgramFolder.deleteRecursively();
}

// Each id is looked up below the component the previous one gave; levels between them may be left
// out. A missing id records a test failure without stopping the test and gives the whole content,
// so that the reference stays valid.
juce::Component& PanelLayout::find (std::initializer_list<const char*> ids) const
{
    juce::Component* at = content.get();
    for (const char* id : ids)
    {
        at = findBelow (*at, id);
        if (at == nullptr)
        {
            ADD_FAILURE() << "the panel has no control " << id;
            return *content;
        }
    }
    return *at;
}

juce::Rectangle<int> PanelLayout::bounds (std::initializer_list<const char*> ids) const
{
    return inContent (find (ids));
}

CardPage& PanelLayout::cardPage (CardModel model) const
{
    return HardwarePanel::getInstance()->pageOf (model);
}

// Searches this model's page alone, so an id that other card pages also use is no trouble. A
// missing control records a failure and gives an empty rectangle.
juce::Rectangle<int> PanelLayout::cardControl (CardModel model, const char* id) const
{
    auto* control = findBelow (cardPage (model), id);
    if (control == nullptr)
    {
        ADD_FAILURE() << "the card page has no control " << id;
        return {};
    }
    return inContent (*control);
}

GraphEditorPanel& PanelLayout::routingPage() const
{
    // The page is built and lays out its boxes when first shown, as the routing button shows
    // it; without a driver, Ctrl+K shows the button.
    content->keyPressed (juce::KeyPress ('k', juce::ModifierKeys::ctrlModifier, 0), content.get());
    content->showPage (MainContentComponent::Page::routing);
    // If the page is not found, find falls back to the content and this cast throws std::bad_cast.
    return dynamic_cast<GraphEditorPanel&> (find ({"routingPage"}));
}

// Goes through routingPage, so asking for a pin also leaves the layout's content on the routing
// page.
juce::Point<int> PanelLayout::pinCentre (juce::uint32 node, int channel, bool isInput) const
{
    const RoutingPageMouse mouse (routingPage());
    return inContent (mouse.pin (node, channel, isInput)).getCentre();
}

// Measured from the content's top left corner: the window's title bar is not counted.
juce::Rectangle<int> PanelLayout::inContent (const juce::Component& component) const
{
    return content->getLocalArea (&component, component.getLocalBounds());
}

// The dialog is built only to be measured and is gone on return; the result holds plain numbers,
// relative to the dialog's own corner.
PanelLayout::Dialog PanelLayout::namingDialog (const char* controlId)
{
    PresetNameEditor::NameBuffer buffer{};
    PresetNameDialog window (buffer);
    auto* control = findBelow (window, controlId);
    if (control == nullptr)
    {
        ADD_FAILURE() << "the naming dialog has no control " << controlId;
        return {};
    }
    return {{window.getWidth(), window.getHeight()}, inWindow (window, *control)};
}

PanelLayout::Dialog PanelLayout::fileChooserNameBox()
{
    // As the framework's own chooser builds its box for a file to open, in the program's look.
    PanelLook look;
    // The browser keeps a pointer to the filter and the box a reference to the browser, so they
    // are declared in this order and destroyed in reverse.
    juce::WildcardFileFilter filter ("*.bin", {}, {});
    juce::FileBrowserComponent browser (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
        juce::File::getSpecialLocation (juce::File::userHomeDirectory), &filter, nullptr);
    juce::FileChooserDialogBox box ("layout", {}, browser, false,
                                    browser.findColour (juce::AlertWindow::backgroundColourId), nullptr);
    box.setLookAndFeel (&look);
    // Gives the box its size and so lays out its children; bounds read before this would be empty.
    box.centreWithDefaultSize (nullptr);
    auto* nameBox = firstOfType<juce::TextEditor> (box);
    const Dialog dialog{{box.getWidth(), box.getHeight()},
                        nameBox != nullptr ? inWindow (box, *nameBox) : juce::Rectangle<int>()};
    box.setLookAndFeel (nullptr);
    if (nameBox == nullptr)
        ADD_FAILURE() << "the file chooser has no file name box";
    return dialog;
}
