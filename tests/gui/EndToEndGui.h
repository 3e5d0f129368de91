// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "gui/PanelLayout.h"
#include "gui/PanelUnderXvfb.h"
#include "panels/PageGeometry.h"
#include "support/SimulatorFixture.h"

#include <functional>
#include <memory>

// What the GUI tests share: the simulator, the real panel under Xvfb driven with the mouse
// and keyboard at the places the panel's own layout gives, waits for what the simulator or
// the screen shows, and the checks of pictures. Every wait ends as soon as its condition
// holds; the time given is only the limit for a panel that never gets there.
class EndToEndGui : public SimulatorFixture
{
public:
    // A rectangle of the main content in a screenshot of the window.
    static juce::Rectangle<int> inShot (juce::Rectangle<int> contentArea);
    // Pixels that differ between two screenshots inside an area of the main content.
    static int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> contentArea);
    static int matchingPixels (const juce::Image& shot, juce::Rectangle<int> contentArea,
                               const std::function<bool (juce::Colour)>& matches);
    // How far from its left end a bar is drawn in other colours than its empty colour, on a
    // row near its bottom, below the text in its middle.
    static int fillEnd (const juce::Image& shot, juce::Rectangle<int> bar, juce::Colour empty);
    static bool near (juce::Colour a, juce::Colour b, int tolerance = 48);
    // The blue a bar slider is filled with.
    static bool sliderBlue (juce::Colour c);
    // A switch that is on is drawn in the skin's amber over most of its area.
    static bool switchedOn (const juce::Image& shot, juce::Rectangle<int> toggle);

    // A place of the pages' area (the hardware, driver or routing page) in the main content.
    static juce::Rectangle<int> onPage (juce::Rectangle<int> pageArea)
    {
        return pageArea + PageGeometry::pageArea.getPosition();
    }
    static juce::Point<int> onPage (juce::Point<int> pagePoint)
    {
        return pagePoint + PageGeometry::pageArea.getPosition();
    }

protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the panel on the simulator's runtime folder; false (with the reason added to
    // the test) when its window does not appear.
    bool startPanel (PanelProcess::Surroundings surroundings = {});
    PanelUnderXvfb& panel() { return *running; }
    const PanelLayout& layout() const { return *places; }

    static constexpr int waitLimitMs = 30000;
    static bool waitFor (const std::function<bool()>& condition, int timeoutMs = waitLimitMs);

    // Screenshots of the window (with whatever lies above it) until one meets the condition.
    juce::Image waitForShot (const juce::String& name, const std::function<bool (const juce::Image&)>& condition,
                             bool withWindowsAbove = false);

    // Whether a label, combo box or button of the panel shows the text in a screenshot: its
    // strokes lie where the layout's own component, showing the text in the panel's
    // look and face, puts them, give or take a few edge pixels. A button's caption (a page
    // button, a tab) is read by its white strokes over the skin's image, and only as an
    // enabled button draws it. A blank area reads as no text.
    bool reads (const juce::Image& shot, std::initializer_list<const char*> ids, const juce::String& text) const;
    // The same for a component of a window of the panel's other than the main content (a
    // dialog built the same way), lying at `place` in the screenshot. A message box (an
    // AlertWindow giving the title, icon and buttons) is drawn again whole with the text by
    // the panel's look and must match stroke for stroke: its strokes are the same pixels
    // when drawn in the same face, so one wrong character is a mismatch.
    static bool readsAt (const juce::Image& shot, juce::Component& component, juce::Rectangle<int> place,
                         const juce::String& text);
    // The status row reads the driver's version, "运行" as USB state and the driver's ASIO
    // state (the run count, which goes on counting, is read by OCR where it matters).
    bool statusRowShown (const juce::Image& shot);
    // Nothing light in any value of the status row, and the message line reads the line: a
    // painted window without a driver.
    bool statusRowEmpty (const juce::Image& shot, const juce::String& line) const;
    // The window with the driver up and no card, once its message line says so.
    juce::Image waitForEmptyWindow (const juce::String& name);
    static juce::String noCardLine (bool driverOpen);

    // A screenshot's name of the running test's own: tests run side by side and must never
    // read a picture another one is writing.
    static juce::String ownName (const juce::String& what);

    // Clicks the middle of a control (main content coordinates).
    bool click (juce::Rectangle<int> control, int button = 1);
    // Clicks a combo box and picks the item `steps` below (negative: above) the one it shows
    // with the keyboard, as a person scrolling through the opened list does.
    bool choose (juce::Rectangle<int> comboBox, int steps);
    // A notice or question titled "提示" as the panel shows it: its text, icon and buttons.
    struct Notice
    {
        juce::String text;
        juce::MessageBoxIconType icon = juce::MessageBoxIconType::InfoIcon;
        juce::StringArray buttons{"OK"}; // the framework's caption for a notice given none
    };
    // The window of the box titled "提示" once it is up and reads the notice, drawn again
    // whole by the panel's look in its face: title, text, icon and button captions. Empty,
    // with the failure and the mismatch added to the test, when no box came or it read
    // otherwise (a blank or another text).
    juce::String waitForNotice (const Notice& notice);
    // Answers that box with its first button once it reads the notice.
    bool answerNotice (const Notice& notice);

    // The simulator's state of a card family, of the driver, and a card's block as bytes.
    juce::var card (const char* family);
    juce::var driver();
    juce::MemoryBlock block (const char* family, const char* name);
    int byteOf (const char* family, const char* name, size_t index);
    bool waitForByte (const char* family, const char* name, size_t index, int value);
    bool waitForDriver (const char* field, int value);
    bool waitForCells (const std::vector<int>& cells);

private:
    std::unique_ptr<PanelLayout> places;
    std::unique_ptr<PanelUnderXvfb> running;
    int noticesSeen = 0; // names each notice's screenshot
};
