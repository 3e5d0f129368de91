// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/EndToEndGui.h"

#include "platform/Utf8.h"
#include "skin/PanelLook.h"
#include "skin/Skin.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

void EndToEndGui::SetUp()
{
    SimulatorFixture::SetUp();
    places = std::make_unique<PanelLayout>();
}

void EndToEndGui::TearDown()
{
    running.reset();
    places.reset();
    SimulatorFixture::TearDown();
}

bool EndToEndGui::startPanel (PanelProcess::Surroundings surroundings)
{
    running = std::make_unique<PanelUnderXvfb> (runtimeFolder(), std::move (surroundings));
    if (running->started())
        return true;
    ADD_FAILURE() << running->error();
    return false;
}

bool EndToEndGui::waitFor (const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep (50);
    }
    return true;
}

juce::Image EndToEndGui::waitForShot (const juce::String& name,
                                      const std::function<bool (const juce::Image&)>& condition, bool withWindowsAbove)
{
    juce::Image shot;
    const bool met = waitFor (
        [&]
        {
            shot = withWindowsAbove ? panel().screenshotWithWindowsAbove (name) : panel().screenshot (name);
            return shot.isValid() && condition (shot);
        });
    return met ? shot : juce::Image();
}

namespace
{
// The label that draws a component's text: the component itself, or a combo box's own.
juce::Label* textLabelOf (juce::Component& component)
{
    if (auto* label = dynamic_cast<juce::Label*> (&component))
        return label;
    for (auto* child : component.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// The text as the component's label draws it in the program's default look and face, on
// black; `area` receives where the label lies in the component.
juce::Image drawnText (juce::Component& component, const juce::String& text, juce::Rectangle<int>& area)
{
    auto* label = textLabelOf (component);
    if (label == nullptr)
        return {};
    // Fonts find their face through the default look.
    PanelLook look;
    look.setDefaultSansSerifTypefaceName (Skin::songTypefaceName);
    auto& previous = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    juce::Label copy;
    copy.setLookAndFeel (&look);
    copy.setJustificationType (label->getJustificationType());
    copy.setBorderSize (label->getBorderSize());
    copy.setMinimumHorizontalScale (label->getMinimumHorizontalScale());
    if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
    {
        // Where and in which font the program's look puts a box's text.
        look.positionComboBoxText (*box, copy);
        copy.setColour (juce::Label::textColourId, box->findColour (juce::ComboBox::textColourId));
    }
    else
    {
        copy.setBounds (label->getLocalBounds());
        copy.setFont (label->getFont());
        copy.setColour (juce::Label::textColourId, label->findColour (juce::Label::textColourId));
    }
    copy.setText (text, juce::dontSendNotification);
    area = copy.getBounds();
    juce::Image drawn (juce::Image::RGB, copy.getWidth(), copy.getHeight(), true);
    {
        juce::Graphics g (drawn);
        g.fillAll (juce::Colours::black);
        g.drawImageAt (copy.createComponentSnapshot (copy.getLocalBounds()), 0, 0);
    }
    copy.setLookAndFeel (nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel (&previous);
    return drawn;
}

// The strokes of light text in an area of a picture: the pixels brighter than halfway from
// the area's background (its median brightness) to its brightest. An area
// with nothing clearly brighter than its background has none.
std::vector<bool> strokesIn (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<float> brightness;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightness.push_back (image.getPixelAt (x, y).getBrightness());
    std::vector<bool> strokes (brightness.size(), false);
    if (brightness.empty())
        return strokes;
    auto sorted = brightness;
    std::nth_element (sorted.begin(), sorted.begin() + static_cast<long> (sorted.size() / 2), sorted.end());
    const float background = sorted[sorted.size() / 2];
    const float brightest = *std::max_element (brightness.begin(), brightness.end());
    if (brightest - background < 0.15f)
        return strokes;
    const float floor = background + (brightest - background) / 2.0f;
    for (size_t i = 0; i < brightness.size(); ++i)
        strokes[i] = brightness[i] > floor;
    return strokes;
}
} // namespace

bool EndToEndGui::reads (const juce::Image& shot, std::initializer_list<const char*> ids, const juce::String& text) const
{
    if (!shot.isValid())
        return false;
    juce::Rectangle<int> labelArea;
    const auto drawn = drawnText (layout().find (ids), text, labelArea);
    if (!drawn.isValid())
        return false;
    const auto area = (labelArea + inShot (layout().bounds (ids)).getPosition()).getIntersection (shot.getBounds());
    if (area.getWidth() != drawn.getWidth() || area.getHeight() != drawn.getHeight())
        return false;
    const auto expected = strokesIn (drawn, drawn.getBounds());
    const auto seen = strokesIn (shot, area);
    const auto strokes = std::count (expected.begin(), expected.end(), true);
    long mismatches = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        mismatches += expected[i] != seen[i] ? 1 : 0;
    return strokes > 20 && mismatches * 10 < strokes;
}

juce::String EndToEndGui::noCardLine (bool driverOpen)
{
    return utf8 (driverOpen ? "已经连上设备驱动,没找到HID设备" : "没有连接设备驱动或驱动没有正常安装,没找到HID设备");
}

juce::Image EndToEndGui::waitForEmptyWindow (const juce::String& name)
{
    return waitForShot (name, [&] (const juce::Image& shot) { return reads (shot, {"messageLine"}, noCardLine (true)); });
}

juce::String EndToEndGui::ownName (const juce::String& what)
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return juce::String (test->test_suite_name()) + "_" + test->name() + "_" + what;
}

bool EndToEndGui::click (juce::Rectangle<int> control, int button)
{
    return panel().click (control.getCentre(), button);
}

bool EndToEndGui::choose (juce::Rectangle<int> comboBox, int steps)
{
    // The list opens as a window of its own; the keys go to it once it is there. A click
    // that opened nothing (the box still busy with the list before) is made again, as a
    // person would.
    juce::String list;
    for (int attempt = 0; attempt < 3 && list.isEmpty(); ++attempt)
    {
        const auto before = panel().windows();
        if (!click (comboBox))
            return false;
        list = panel().waitForNewWindow (before, 10000);
        if (list.isEmpty())
            std::cout << "the list did not open at a click; clicking again\n";
    }
    if (list.isEmpty())
    {
        ADD_FAILURE() << "the list never opened";
        return false;
    }
    panel().screenshotWithWindowsAbove (ownName ("list_open"));
    const char* key = steps < 0 ? "Up" : "Down";
    for (int i = 0; i < std::abs (steps); ++i)
        if (!panel().key (key))
            return false;
    return panel().key ("Return") && panel().waitUntilGone (list);
}

bool EndToEndGui::answerNotice()
{
    // Another notice may follow at once under the same title: this one must go.
    const auto notice = panel().waitForWindowNamed (utf8 ("提示"));
    if (notice.isEmpty())
    {
        panel().screenshotScreen (ownName ("no_notice"));
        ADD_FAILURE() << "no notice came up";
        return false;
    }
    if (panel().key ("Return") && panel().waitUntilGone (notice))
        return true;
    panel().screenshotScreen (ownName ("notice_stays"));
    ADD_FAILURE() << "the notice stayed";
    return false;
}

juce::var EndToEndGui::card (const char* family)
{
    return state()["cards"][family];
}

juce::var EndToEndGui::driver()
{
    return state()["driver"];
}

juce::MemoryBlock EndToEndGui::block (const char* family, const char* name)
{
    juce::MemoryBlock bytes;
    bytes.loadFromHexString (card (family)[name].toString());
    return bytes;
}

int EndToEndGui::byteOf (const char* family, const char* name, size_t index)
{
    const auto bytes = block (family, name);
    return index < bytes.getSize() ? static_cast<const uint8_t*> (bytes.getData())[index] : -1;
}

bool EndToEndGui::waitForByte (const char* family, const char* name, size_t index, int value)
{
    if (waitFor ([&] { return byteOf (family, name, index) == value; }))
        return true;
    // The whole screen, for a window that may have come between the page and the click.
    panel().screenshotScreen (ownName ("byte_not_reached"));
    return false;
}

bool EndToEndGui::waitForDriver (const char* field, int value)
{
    return waitFor ([&] { return static_cast<int> (driver()[field]) == value; });
}

bool EndToEndGui::waitForCells (const std::vector<int>& cells)
{
    return waitFor ([&] { return driverCells() == cells; });
}

juce::Rectangle<int> EndToEndGui::inShot (juce::Rectangle<int> contentArea)
{
    return contentArea + PanelUnderXvfb::contentOrigin();
}

int EndToEndGui::differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> contentArea)
{
    if (!a.isValid() || !b.isValid())
        return 0;
    const auto area = inShot (contentArea).getIntersection (a.getBounds()).getIntersection (b.getBounds());
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second (b, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += first.getPixelColour (x, y) != second.getPixelColour (x, y) ? 1 : 0;
    return count;
}

int EndToEndGui::matchingPixels (const juce::Image& shot, juce::Rectangle<int> contentArea,
                                 const std::function<bool (juce::Colour)>& matches)
{
    if (!shot.isValid())
        return 0;
    const auto area = inShot (contentArea).getIntersection (shot.getBounds());
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += matches (pixels.getPixelColour (x, y)) ? 1 : 0;
    return count;
}

int EndToEndGui::fillEnd (const juce::Image& shot, juce::Rectangle<int> bar, juce::Colour empty)
{
    const auto area = inShot (bar);
    const int row = area.getY() + area.getHeight() * 7 / 8;
    int end = 0;
    for (int x = 0; x < area.getWidth(); ++x)
        if (!near (shot.getPixelAt (area.getX() + x, row), empty, 16))
            end = x + 1;
    return end;
}

bool EndToEndGui::near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

bool EndToEndGui::sliderBlue (juce::Colour c)
{
    return c.getBlue() > 160 && c.getRed() < 120 && c.getGreen() > 100 && c.getGreen() < 170;
}

bool EndToEndGui::switchedOn (const juce::Image& shot, juce::Rectangle<int> toggle)
{
    const auto amber = [] (juce::Colour c) { return c.getRed() > 180 && c.getGreen() > 100 && c.getBlue() < 90; };
    return matchingPixels (shot, toggle, amber) * 4 > toggle.getWidth() * toggle.getHeight();
}
