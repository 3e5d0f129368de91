// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/EndToEndGui.h"

#include "app/MainContentComponent.h"

#include "platform/Utf8.h"
#include "skin/PanelLook.h"
#include "skin/Skin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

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

// While it lives, fonts find their face through a default look as the program's: the
// panel's look with its song face.
class PanelFace
{
public:
    PanelFace() : previous (juce::LookAndFeel::getDefaultLookAndFeel())
    {
        Skin::useSongFace (look);
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
    }
    ~PanelFace() { juce::LookAndFeel::setDefaultLookAndFeel (&previous); }
    PanelFace (const PanelFace&) = delete;
    PanelFace& operator= (const PanelFace&) = delete;

    PanelLook look;

private:
    juce::LookAndFeel& previous;
};

juce::Image drawnOver (juce::Component& component, juce::Colour background)
{
    juce::Image drawn (juce::Image::RGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (drawn);
    g.fillAll (background);
    g.drawImageAt (component.createComponentSnapshot (component.getLocalBounds()), 0, 0);
    return drawn;
}

// The text as the component's label draws it in the program's default look and face, on
// black, or on white when its colour is dark; `area` receives where the label lies in the
// component.
juce::Image drawnText (juce::Component& component, const juce::String& text, juce::Rectangle<int>& area)
{
    auto* label = textLabelOf (component);
    if (label == nullptr)
        return {};
    PanelFace face;
    juce::Label copy;
    copy.setLookAndFeel (&face.look);
    copy.setJustificationType (label->getJustificationType());
    copy.setBorderSize (label->getBorderSize());
    copy.setMinimumHorizontalScale (label->getMinimumHorizontalScale());
    if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
    {
        // Where and in which font the program's look puts a box's text.
        face.look.positionComboBoxText (*box, copy);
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
    const auto colour = copy.findColour (juce::Label::textColourId);
    const auto drawn = drawnOver (copy, colour.getBrightness() > 0.5f ? juce::Colours::black : juce::Colours::white);
    copy.setLookAndFeel (nullptr);
    return drawn;
}

// A page button, tab, switch or button of the panel with the text, drawn enabled by the
// button's own look in the program's face, over its skin image where the look has one.
juce::Image drawnButton (juce::Button& button, const juce::String& text)
{
    std::unique_ptr<juce::Button> copy;
    if (dynamic_cast<juce::ToggleButton*> (&button) != nullptr)
        copy = std::make_unique<juce::ToggleButton>();
    else if (dynamic_cast<juce::TextButton*> (&button) != nullptr)
        copy = std::make_unique<juce::TextButton>();
    else
        return {};
    const PanelFace face;
    copy->setLookAndFeel (&button.getLookAndFeel());
    for (const int id :
         {static_cast<int> (juce::ToggleButton::textColourId), static_cast<int> (juce::TextButton::textColourOnId),
          static_cast<int> (juce::TextButton::textColourOffId)})
        copy->setColour (id, button.findColour (id));
    copy->setSize (button.getWidth(), button.getHeight());
    copy->setButtonText (text);
    const auto drawn = drawnOver (*copy, juce::Colours::black);
    copy->setLookAndFeel (nullptr);
    return drawn;
}

// The strokes of text in an area of a picture: the pixels more than halfway from the area's
// background (its median brightness) to the pixel farthest from it, on that pixel's side:
// light text on the dark skin, dark text in a light box. An area with nothing clearly
// brighter or darker than its background has none.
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
    const auto [darkest, brightest] = std::minmax_element (brightness.begin(), brightness.end());
    const float reach =
        *brightest - background >= background - *darkest ? *brightest - background : *darkest - background;
    if (std::abs (reach) < 0.15f)
        return strokes;
    for (size_t i = 0; i < brightness.size(); ++i)
        strokes[i] = (brightness[i] - background) / reach > 0.5f;
    return strokes;
}

// The strokes of text of a known colour in an area, over whatever the skin draws under it:
// the pixels the text covers more than half, measured in the colour channel in which the
// text stands farthest from the area's background (its median colour). By brightness alone
// the orange of a page button that is on is as bright as its white text.
std::vector<bool> strokesOfColourIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour text)
{
    std::array<std::vector<int>, 3> channels;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            channels[0].push_back (c.getRed());
            channels[1].push_back (c.getGreen());
            channels[2].push_back (c.getBlue());
        }
    std::vector<bool> strokes (channels[0].size(), false);
    if (strokes.empty())
        return strokes;
    const int textValues[] = {text.getRed(), text.getGreen(), text.getBlue()};
    size_t channel = 0;
    int background = 0;
    int reach = 0;
    for (size_t i = 0; i < channels.size(); ++i)
    {
        auto sorted = channels[i];
        std::nth_element (sorted.begin(), sorted.begin() + static_cast<long> (sorted.size() / 2), sorted.end());
        const int median = sorted[sorted.size() / 2];
        if (std::abs (textValues[i] - median) > std::abs (reach))
        {
            channel = i;
            background = median;
            reach = textValues[i] - median;
        }
    }
    if (std::abs (reach) < 40)
        return strokes;
    // Covered more than half: more than halfway from the background towards the text.
    const int towards = reach > 0 ? 1 : -1;
    for (size_t i = 0; i < strokes.size(); ++i)
        strokes[i] = (channels[channel][i] - background) * towards * 2 > reach * towards;
    return strokes;
}

// The colour in which the button's look draws its text, as drawnButton draws it: enabled,
// not toggled on.
juce::Colour textColourOf (const juce::Button& button)
{
    if (dynamic_cast<const juce::ToggleButton*> (&button) != nullptr)
        return button.findColour (juce::ToggleButton::textColourId);
    return button.findColour (juce::TextButton::textColourOffId);
}

// How the strokes seen differ from the expected ones: how many are expected and on how many
// pixels the two disagree; no comparison at all (-1) between areas of different sizes.
struct StrokeDifference
{
    long strokes = 0;
    long mismatches = -1;
};

StrokeDifference differenceOf (const std::vector<bool>& expected, const std::vector<bool>& seen)
{
    if (expected.size() != seen.size())
        return {};
    StrokeDifference difference{std::count (expected.begin(), expected.end(), true), 0};
    for (size_t i = 0; i < expected.size(); ++i)
        difference.mismatches += expected[i] != seen[i] ? 1 : 0;
    return difference;
}

// Whether the strokes seen lie where the expected ones do, give or take a few edge pixels.
bool sameStrokes (const std::vector<bool>& expected, const std::vector<bool>& seen)
{
    const auto difference = differenceOf (expected, seen);
    return difference.mismatches >= 0 && difference.strokes > 20 && difference.mismatches * 10 < difference.strokes;
}

// A message box drawn again by the panel's look in its face with the text, under the title
// and with the icon and buttons of the box given: the panel builds its boxes the same way.
juce::Image drawnBox (const juce::AlertWindow& like, const juce::String& text)
{
    juce::StringArray captions;
    for (auto* child : like.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            captions.add (button->getButtonText());
    captions.add ({});
    captions.add ({});
    PanelFace face;
    const std::unique_ptr<juce::AlertWindow> box (
        face.look.createAlertWindow (like.getName(), text, captions[0], captions[1], captions[2], like.getAlertType(),
                                     like.getNumButtons(), nullptr));
    return drawnOver (*box, box->findColour (juce::AlertWindow::backgroundColourId));
}

StrokeDifference boxDifference (const juce::Image& shot, const juce::AlertWindow& like, juce::Rectangle<int> place,
                                const juce::String& text)
{
    const auto drawn = drawnBox (like, text);
    if (!shot.isValid() || drawn.getBounds() != place.withZeroOrigin() || !shot.getBounds().contains (place))
        return {};
    return differenceOf (strokesIn (drawn, drawn.getBounds()), strokesIn (shot, place));
}

// Drawn in the same face at the same size, a box's strokes are the same pixels: at most one
// in two hundred may differ, where one wrong character already differs in more than one in
// fifty.
bool sameBox (const StrokeDifference& difference)
{
    return difference.mismatches >= 0 && difference.strokes > 20 && difference.mismatches * 200 < difference.strokes;
}
} // namespace

bool EndToEndGui::reads (const juce::Image& shot, std::initializer_list<const char*> ids,
                         const juce::String& text) const
{
    return readsAt (shot, layout().find (ids), inShot (layout().bounds (ids)), text);
}

bool EndToEndGui::readsAt (const juce::Image& shot, juce::Component& component, juce::Rectangle<int> place,
                           const juce::String& text)
{
    if (!shot.isValid())
        return false;
    if (auto* box = dynamic_cast<juce::AlertWindow*> (&component))
        return sameBox (boxDifference (shot, *box, place, text));
    if (auto* button = dynamic_cast<juce::Button*> (&component))
    {
        const auto drawn = drawnButton (*button, text);
        if (!drawn.isValid() || !shot.getBounds().contains (place))
            return false;
        const auto ink = textColourOf (*button);
        return sameStrokes (strokesOfColourIn (drawn, drawn.getBounds(), ink), strokesOfColourIn (shot, place, ink));
    }
    juce::Rectangle<int> labelArea;
    const auto drawn = drawnText (component, text, labelArea);
    if (!drawn.isValid())
        return false;
    const auto area = (labelArea + place.getPosition()).getIntersection (shot.getBounds());
    if (area.getWidth() != drawn.getWidth() || area.getHeight() != drawn.getHeight())
        return false;
    return sameStrokes (strokesIn (drawn, drawn.getBounds()), strokesIn (shot, area));
}

bool EndToEndGui::statusRowShown (const juce::Image& shot)
{
    const auto state = driver();
    return reads (shot, {"driverVersion"}, MainContentComponent::versionText (static_cast<int> (state["version"]))) &&
           reads (shot, {"usbState"}, utf8 ("运行")) &&
           reads (shot, {"asioState"}, MainContentComponent::asioStateText (static_cast<int> (state["asioState"])));
}

bool EndToEndGui::statusRowEmpty (const juce::Image& shot, const juce::String& line) const
{
    const auto light = [] (juce::Colour c) { return c.getBrightness() > 0.9f; };
    for (const char* id : {"driverVersion", "usbState", "asioState", "runCount"})
        if (matchingPixels (shot, layout().bounds ({id}), light) > 0)
            return false;
    return reads (shot, {"messageLine"}, line);
}

juce::String EndToEndGui::noCardLine (bool driverOpen)
{
    return utf8 (driverOpen ? "已经连上设备驱动,没找到HID设备" : "没有连接设备驱动或驱动没有正常安装,没找到HID设备");
}

juce::Image EndToEndGui::waitForEmptyWindow (const juce::String& name)
{
    return waitForShot (name,
                        [&] (const juce::Image& shot) { return reads (shot, {"messageLine"}, noCardLine (true)); });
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

juce::String EndToEndGui::waitForNotice (const Notice& notice)
{
    const auto window = panel().waitForWindowNamed (utf8 ("提示"));
    if (window.isEmpty())
    {
        panel().screenshotScreen (ownName ("no_notice"));
        ADD_FAILURE() << "no notice came up";
        return {};
    }
    juce::AlertWindow like (utf8 ("提示"), notice.text, notice.icon);
    for (int i = 0; i < notice.buttons.size(); ++i)
        like.addButton (notice.buttons[i], i);
    // The window may be up before the box is painted in it.
    juce::Image shot;
    const bool read = waitFor (
        [&]
        {
            shot = panel().screenshotOf (window, ownName ("notice_" + juce::String (noticesSeen)));
            return readsAt (shot, like, shot.getBounds(), notice.text);
        },
        10000);
    ++noticesSeen;
    if (read)
        return window;
    const auto difference = boxDifference (shot, like, shot.getBounds(), notice.text);
    if (difference.mismatches >= 0)
    {
        ADD_FAILURE() << "the notice does not read \"" << notice.text << "\": " << difference.mismatches << " of "
                      << difference.strokes << " stroke pixels differ";
        return {};
    }
    const auto drawn = drawnBox (like, notice.text);
    ADD_FAILURE() << "the notice does not read \"" << notice.text << "\": it is " << shot.getWidth() << "x"
                  << shot.getHeight() << " on the screen, that box " << drawn.getWidth() << "x" << drawn.getHeight();
    return {};
}

bool EndToEndGui::answerNotice (const Notice& notice)
{
    // Another notice may follow at once under the same title: this one must go.
    const auto window = waitForNotice (notice);
    if (window.isEmpty())
        return false;
    if (panel().key ("Return") && panel().waitUntilGone (window))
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
