// SPDX-License-Identifier: GPL-3.0-or-later
#include "routing/FilterComponent.h"

#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "routing/GraphEditorPanel.h"
#include "routing/PinComponent.h"

namespace
{
// Names must match a whole caption exactly. A node whose name is in neither list counts as neither
// source nor destination and gets both input and output pins.
bool isOneOf (const juce::String& name, std::initializer_list<const char*> captions)
{
    for (const auto* caption : captions)
        if (name == utf8 (caption))
            return true;
    return false;
}

// Sources feed the routing and show only outputs; destinations only inputs.
bool isSource (const juce::String& name)
{
    return isOneOf (name, {"电脑播放", "机架输出", "声卡输入"});
}

bool isDestination (const juce::String& name)
{
    return isOneOf (name, {"电脑录音", "机架输入", "声卡输出"});
}

const juce::Rectangle<int> initialSize{0, 0, 150, 60};
} // namespace

FilterComponent::FilterComponent (const RouteGraph& g, juce::uint32 id) : graph (g), nodeId (id)
{
    shadow.setShadowProperties (juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 3, {0, 1}));
    // The component keeps only a pointer to the effect, so the shadow has to be a member that
    // lives as long as the box.
    setComponentEffect (&shadow);
    // A click brings the box forward with the focus, so it must be able to take it.
    setWantsKeyboardFocus (true);
    setSize (initialSize.getWidth(), initialSize.getHeight());
}

// Defined here because the header only forward-declares PinComponent, and deleting the owned pins
// needs the complete type.
FilterComponent::~FilterComponent() = default;

// Returns before touching the box when the node is gone; the page's updateBoxes then removes it.
// The name has to be set before createPins and resized, which derive the pins' directions and edge
// from it.
bool FilterComponent::update()
{
    const auto* node = graph.getGraph().getNodeForId (juce::AudioProcessorGraph::NodeID (nodeId));
    if (node == nullptr)
        return false;

    const auto* processor = node->getProcessor();
    const int inputs = processor->getTotalNumInputChannels();
    const int outputs = processor->getTotalNumOutputChannels();
    const auto name = processor->getName();
    const int textWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (name)));

    const auto size = sizeFor (inputs, outputs, textWidth);
    setSize (size.getWidth(), size.getHeight());
    setName (name);
    // The position is a fraction of the parent's size, so the page adds a new box before its first
    // update. The size is set first because the centre is what gets placed.
    setCentreRelative (static_cast<float> (static_cast<double> (node->properties["x"])),
                       static_cast<float> (static_cast<double> (node->properties["y"])));

    // The endpoints never change their channels, so the pins (and a drag that started on
    // one) survive the poll's refresh.
    if (inputs != numInputs || outputs != numOutputs || pins.isEmpty())
    {
        numInputs = inputs;
        numOutputs = outputs;
        createPins();
    }
    // Called explicitly because setSize lays out nothing when the size is unchanged, and pins
    // created after it would have no bounds.
    resized();
    return true;
}

void FilterComponent::createPins()
{
    pins.clear();
    const auto name = getName();
    if (!isSource (name))
        for (int i = 0; i < numInputs; ++i)
            addAndMakeVisible (pins.add (std::make_unique<PinComponent> (graph, nodeId, i, true)));
    if (!isDestination (name))
        for (int i = 0; i < numOutputs; ++i)
            addAndMakeVisible (pins.add (std::make_unique<PinComponent> (graph, nodeId, i, false)));
}

PinComponent* FilterComponent::findPin (int channel, bool isInput) const
{
    for (auto* pin : pins)
        if (pin->getChannel() == channel && pin->isInputPin() == isInput)
            return pin;
    return nullptr;
}

bool FilterComponent::hasPinsOnTop() const
{
    return getName().contains (utf8 ("电脑"));
}

juce::Rectangle<int> FilterComponent::sizeFor (int inputPins, int outputPins, int textWidth)
{
    // Each pin gets 20 pixels plus one spare gap: 8 outputs and a 52 pixel name give max (100,
    // 180, 68) = 180. Names over 300 pixels stop widening the box at 316 and get height 100
    // instead.
    const int width = juce::jmax (100, (juce::jmax (inputPins, outputPins) + 1) * 20, 16 + juce::jmin (textWidth, 300));
    return {0, 0, width, textWidth > 300 ? 100 : 60};
}

juce::Rectangle<int> FilterComponent::pinBoundsFor (juce::Rectangle<int> box, int index, int total, bool onTop)
{
    // Centres divide the width into total + 1 equal parts. In a box 180 wide with 8 pins, the
    // first centre is at 20, so its left edge is at 12; the last is at 160, edge 152.
    const int x = juce::roundToInt (box.getWidth() * (index + 1) / static_cast<double> (total + 1)) - pinSize / 2;
    return {x, onTop ? 0 : box.getHeight() - pinSize, pinSize, pinSize};
}

void FilterComponent::resized()
{
    const bool onTop = hasPinsOnTop();
    for (auto* pin : pins)
        pin->setBounds (
            pinBoundsFor (getLocalBounds(), pin->getChannel(), pin->isInputPin() ? numInputs : numOutputs, onTop));
}

void FilterComponent::mouseDown (const juce::MouseEvent& event)
{
    toFront (true);
    if (!event.mods.isRightButtonDown() || !isEnabled())
        return;

    juce::PopupMenu menu;
    menu.addItem (disconnectAllItem, utf8 ("断开所有连接"));
    if (Dialogs::get().showMenu (menu) != disconnectAllItem)
        return;
    if (auto* page = findParentComponentOfClass<GraphEditorPanel>())
        page->askToDisconnectNode (nodeId);
}

// Pins are tested first because they lie in the top or bottom strip that the body excludes. In a
// 100 by 60 box the body takes x 3 to 93 and y 16 to 43; other points fall through to whatever
// lies beneath.
bool FilterComponent::hitTest (int x, int y)
{
    for (const auto* pin : pins)
        if (pin->getBounds().contains (x, y))
            return true;
    return x >= 3 && x < getWidth() - 6 && y >= pinSize && y < getHeight() - pinSize;
}

void FilterComponent::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> area (4.0f, 16.0f, static_cast<float> (getWidth() - 8),
                                       static_cast<float> (getHeight() - 32));
    g.setColour (juce::Colour (0xFFD3D3D3).withAlpha (0.5f));
    g.fillRect (area);

    g.setColour (juce::Colours::black);
    g.setFont (font);
    g.drawFittedText (getName(), getLocalBounds().reduced (4, 2), juce::Justification::centred, 2);

    // Passing false ignores focus held by a child, so the black frame means the box itself has it.
    g.setColour (hasKeyboardFocus (false) ? juce::Colours::black : juce::Colour (0xFF808080).withAlpha (0.5f));
    g.drawRect (area, 1.0f);
}
