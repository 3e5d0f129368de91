// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with simulated Korvo, Marrow and Lunet cards: their pages as a
// person sees them, and clicks at a control's bounds reaching the card. Screenshots stay in
// build/test-artifacts.
#include "gui/PanelUnderXvfb.h"
#include "support/SimulatorFixture.h"

namespace
{
// Where the hardware page sits in the main content.
const juce::Point<int> pageOrigin{47, 137};

// Pixels of a volume bar's fill (its thumb colour) in an area of the page.
int barPixels (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    const auto area = pageArea + pageOrigin + PanelUnderXvfb::contentOrigin();
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            if (c.getBlue() > 160 && c.getRed() < 120 && c.getGreen() > 100 && c.getGreen() < 170)
                ++count;
        }
    return count;
}

// The mean brightness of an area of the page: a disabled switch is drawn darker.
float brightness (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    const auto area = pageArea + pageOrigin + PanelUnderXvfb::contentOrigin();
    const juce::Image::BitmapData pixels (shot, juce::Image::BitmapData::readOnly);
    float sum = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += pixels.getPixelColour (x, y).getBrightness();
    return sum / static_cast<float> (area.getWidth() * area.getHeight());
}

const juce::Rectangle<int> firstVolumeBar{100, 30, 160, 26};
const juce::Rectangle<int> secondVolumeBar{370, 30, 160, 26};
const juce::Rectangle<int> phantomOnSwitch{462, 86, 68, 26};
const juce::Rectangle<int> promptOffSwitch{100, 142, 68, 26};

class KorvoMarrowGui : public SimulatorFixture
{
protected:
    juce::Image waitForShot (PanelUnderXvfb& panel, const juce::String& name,
                             const std::function<bool (const juce::Image&)>& condition)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            auto shot = panel.screenshot (name);
            if (shot.isValid() && condition (shot))
                return shot;
            juce::Thread::sleep (200);
        }
        return {};
    }

    bool waitFor (const std::function<bool()>& condition)
    {
        for (int attempt = 0; attempt < 50; ++attempt)
        {
            if (condition())
                return true;
            juce::Thread::sleep (100);
        }
        return false;
    }

    juce::MemoryBlock cardBlock (const char* family, const char* block)
    {
        juce::MemoryBlock bytes;
        bytes.loadFromHexString (state()["cards"][family][block].toString());
        return bytes;
    }

    int cardByte (const char* family, const char* block, size_t index)
    {
        const auto bytes = cardBlock (family, block);
        return index < bytes.getSize() ? static_cast<const uint8_t*> (bytes.getData())[index] : -1;
    }

    static bool click (PanelUnderXvfb& panel, juce::Point<int> pagePoint)
    {
        return panel.click (pagePoint + pageOrigin);
    }
};

TEST_F (KorvoMarrowGui, KorvoPageAndAClickOnAVolumeBarReachesTheCard)
{
    client ("plug", "korvo");
    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();

    // The defaults put both volumes at 15 of 15: two full bars.
    const auto shown =
        waitForShot (panel, "card_page_korvo",
                     [] (const juce::Image& shot)
                     { return barPixels (shot, firstVolumeBar) > 2000 && barPixels (shot, secondVolumeBar) > 2000; });
    ASSERT_TRUE (shown.isValid()) << "the Korvo page shows its volumes";
    ASSERT_EQ (cardByte ("korvo", "settings", 4), 15);

    // Near the left end of the monitor bar: the bar snaps to the pointer.
    ASSERT_TRUE (click (panel, {secondVolumeBar.getX() + 8, secondVolumeBar.getCentreY()})) << panel.error();
    EXPECT_TRUE (waitFor ([this] { return cardByte ("korvo", "settings", 4) <= 1; }))
        << "the click on the monitor bar reaches the card's word 1";
    const auto after = waitForShot (panel, "card_page_korvo_monitor_low",
                                    [] (const juce::Image& shot) { return barPixels (shot, secondVolumeBar) < 400; });
    EXPECT_TRUE (after.isValid()) << "the bar follows";
    EXPECT_TRUE (panel.panelRunning());
}

TEST_F (KorvoMarrowGui, MarrowAndLunetPagesAndASwitchReachesTheCard)
{
    client ("plug", "marrow", "--model", "Marrow", "--software", "1.2.0");
    client ("set", "marrow", "ui", "30", "1", "--event", "none");
    PanelUnderXvfb panel (runtimeFolder());
    ASSERT_TRUE (panel.started()) << panel.error();

    // Volumes at 5 of 9: about half of each bar filled.
    const auto marrow = waitForShot (panel, "card_page_marrow",
                                     [] (const juce::Image& shot) { return barPixels (shot, firstVolumeBar) > 1000; });
    ASSERT_TRUE (marrow.isValid()) << "the Marrow page shows its volumes";

    ASSERT_TRUE (click (panel, promptOffSwitch.getCentre())) << panel.error(); // prompt tone "  关闭"
    EXPECT_TRUE (waitFor ([this] { return cardByte ("marrow", "ui", 30) == 0; }))
        << "the click on the prompt tone switch reaches the card";
    EXPECT_TRUE (
        waitForShot (panel, "card_page_marrow_prompt_off", [] (const juce::Image&) { return true; }).isValid());

    // A Lunet card on the same page: no power or phantom switches to use.
    client ("unplug", "marrow");
    client ("plug", "marrow", "--model", "Lunet", "--software", "1.1.0");
    const float enabledPhantom = brightness (marrow, phantomOnSwitch);
    const auto lunet = waitForShot (panel, "card_page_lunet",
                                    [enabledPhantom] (const juce::Image& shot) {
                                        return barPixels (shot, firstVolumeBar) > 1000 &&
                                               brightness (shot, phantomOnSwitch) < 0.8f * enabledPhantom;
                                    });
    ASSERT_TRUE (lunet.isValid()) << "the Lunet card is shown on the Marrow page, its phantom switch disabled";
    EXPECT_TRUE (panel.panelRunning());
}
} // namespace
