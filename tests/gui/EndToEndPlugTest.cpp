// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with the simulator: every card model plugged in turn shows its
// own page, with the driver's controls as its family wants them, and unplugging it brings
// the empty page back. Which page is on show is told by where the page's own controls are
// drawn and where only the background is. Screenshots stay in build/test-artifacts.
#include "app/MainContentComponent.h"
#include "gui/EndToEndGui.h"
#include "panels/PageGeometry.h"
#include "panels/hardware/CardPage.h"

namespace
{
struct Model
{
    const char* family;
    const char* model;
    const char* software;
    const char* hardware;
    CardModel page;
    const char* picture;
};

const Model models[] = {
    {"tamsel", "Tamsel", "1.2.0", "1.0.1", CardModel::tamsel, "e2e_page_tamsel"},
    {"verin", "Verin", "1.2.0", "1.0.1", CardModel::verin, "e2e_page_verin"},
    {"verinp", "VerinPro", "1.1.5", "3.0.0", CardModel::verinPro, "e2e_page_verinpro"},
    {"verinp", "VerinAI", "1.1.5", "1.0.0", CardModel::verinPro, "e2e_page_verinai"},
    {"korvo", "Korvo", "1.0.0", "1.0.0", CardModel::korvo, "e2e_page_korvo"},
    {"marrow", "Marrow", "1.2.0", "1.0.0", CardModel::marrow, "e2e_page_marrow"},
    {"marrow", "Lunet", "1.1.0", "1.0.0", CardModel::marrow, "e2e_page_lunet"},
};

// The page's controls that a card shows from its first report on: those with an ID that
// are on show in the page as built.
std::vector<juce::Rectangle<int>> shownControls (const PanelLayout& layout, CardModel model)
{
    std::vector<juce::Rectangle<int>> areas;
    for (auto* child : layout.cardPage (model).getChildren())
        if (child->getComponentID().isNotEmpty() && child->isVisible())
            areas.push_back (layout.inContent (*child));
    return areas;
}

// Where the other pages draw a control and this page has none of its own, shown or not.
std::vector<juce::Rectangle<int>> emptyOnPage (const PanelLayout& layout, CardModel model)
{
    std::vector<juce::Rectangle<int>> own;
    for (auto* child : layout.cardPage (model).getChildren())
        own.push_back (layout.inContent (*child));
    std::vector<juce::Rectangle<int>> areas;
    for (const auto& other : models)
    {
        if (other.page == model)
            continue;
        for (const auto& area : shownControls (layout, other.page))
            if (std::none_of (own.begin(), own.end(), [&] (const auto& mine) { return mine.intersects (area); }))
                areas.push_back (area);
    }
    return areas;
}

bool drawnOver (const juce::Image& blank, const juce::Image& shot, juce::Rectangle<int> area)
{
    return EndToEndGui::differingPixels (blank, shot, area) * 4 > area.getWidth() * area.getHeight();
}

bool untouched (const juce::Image& blank, const juce::Image& shot, juce::Rectangle<int> area)
{
    return EndToEndGui::differingPixels (blank, shot, area) == 0;
}

// The rate bar shows with the driver's controls and is the background without them.
bool driverControlsShown (const juce::Image& withThem, const juce::Image& shot)
{
    const auto bar = PageGeometry::rateBar;
    return EndToEndGui::differingPixels (withThem, shot, bar) * 50 < bar.getWidth() * bar.getHeight();
}

class EndToEndPlug : public EndToEndGui
{
};

TEST_F (EndToEndPlug, EachModelShowsItsPageAndUnpluggingBringsTheEmptyPageBack)
{
    ASSERT_TRUE (startPanel());
    // No card yet and the driver up: the empty page under the rate bar, once painted.
    const auto blank = waitForEmptyWindow ("e2e_no_card");
    ASSERT_TRUE (blank.isValid()) << "the message line reads " << noCardLine (true);

    juce::Image marrow;
    for (const auto& m : models)
    {
        SCOPED_TRACE (m.model);
        client ("plug", m.family, "--model", m.model, "--software", m.software, "--hardware", m.hardware);
        const auto drawn = shownControls (layout(), m.page);
        const auto empty = emptyOnPage (layout(), m.page);
        // The VerinPro page leaves no place empty where another page has a control.
        ASSERT_FALSE (drawn.empty());
        // The card's description names its model in brackets; the main window's rule on it.
        const bool withDriver = MainContentComponent::descriptionShowsDriver ("(" + juce::String (m.model) + ")");
        const auto shot = waitForShot (
            m.picture,
            [&] (const juce::Image& s)
            {
                return std::all_of (drawn.begin(), drawn.end(), [&] (auto a) { return drawnOver (blank, s, a); }) &&
                       std::all_of (empty.begin(), empty.end(), [&] (auto a) { return untouched (blank, s, a); }) &&
                       driverControlsShown (blank, s) == withDriver;
            });
        EXPECT_TRUE (shot.isValid()) << "the card shows its own page and no other, with the driver's controls "
                                     << (withDriver ? "shown" : "hidden");

        if (juce::String (m.model) == "Marrow")
            marrow = shot;
        if (juce::String (m.model) == "Lunet")
        {
            const auto phantom = layout().cardControl (CardModel::marrow, "phantomOn");
            EXPECT_GT (differingPixels (marrow, shot, phantom), 0) << "the Lunet card has no phantom power to switch";
        }

        client ("unplug", m.family);
        const auto gone =
            waitForShot (juce::String (m.picture) + "_unplugged", [&] (const juce::Image& s)
                         { return untouched (blank, s, PageGeometry::pageArea) && !driverControlsShown (blank, s); });
        EXPECT_TRUE (gone.isValid()) << "unplugged, the page is empty again and the driver's controls go";
    }
    EXPECT_TRUE (panel().panelRunning());
}
} // namespace
