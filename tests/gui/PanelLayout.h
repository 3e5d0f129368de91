// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/CardModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainContentComponent;
class GraphEditorPanel;
class CardPage;

// Where the panel's controls lie, read from the panel's own components: the main content
// built in this process without a driver and without any card library, so nothing in it
// talks to the simulator, laid out exactly as the program lays it out. Controls are found
// by their component IDs; rectangles are in the main content's coordinates, as
// PanelUnderXvfb::click takes them. The framework's dialogs are built the same way for the
// places inside them.
class PanelLayout
{
public:
    PanelLayout();
    ~PanelLayout();

    PanelLayout (const PanelLayout&) = delete;
    PanelLayout& operator= (const PanelLayout&) = delete;

    // A control found by its IDs, each searched below the one before: {"ratePanel",
    // "bufferBox"}, {"driverPage", "verinPage", "routeSwitch1"}, {"hardwareButton"}. The
    // card pages carry their family's simulator name: {"hardwarePage", "verinp", "aiChannel"}.
    // Fails the test when there is no such control.
    juce::Rectangle<int> bounds (std::initializer_list<const char*> ids) const;
    juce::Component& find (std::initializer_list<const char*> ids) const;

    // The page of a card family in the hardware page.
    CardPage& cardPage (CardModel model) const;
    juce::Rectangle<int> cardControl (CardModel model, const char* id) const;

    GraphEditorPanel& routingPage() const;
    // The middle of a pin of the routing page.
    juce::Point<int> pinCentre (juce::uint32 node, int channel, bool isInput) const;

    // Where any component of the layout lies in the main content.
    juce::Rectangle<int> inContent (const juce::Component& component) const;

    // A dialog of the panel as the framework builds it: its window's size and where a
    // control lies in the window (title bar and border included).
    struct Dialog
    {
        juce::Point<int> size;
        juce::Rectangle<int> control;
    };
    // The naming dialog of "存到列表" and its name editor or its "确定" button.
    static Dialog namingDialog (const char* controlId);
    // The file chooser of "效果导入" and its file name box.
    static Dialog fileChooserNameBox();

private:
    juce::File emptyProgramFolder;
    std::unique_ptr<MainContentComponent> content;
};
