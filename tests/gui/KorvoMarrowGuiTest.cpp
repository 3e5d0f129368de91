// SPDX-License-Identifier: GPL-3.0-or-later
// The real panel under Xvfb with simulated Korvo, Marrow and Lunet cards: their pages as a
// person sees them, and clicks at a control's bounds reaching the card. Screenshots stay in
// build/test-artifacts.
#include "gui/EndToEndGui.h"

namespace
{
// Pixels of a volume bar's fill in an area of the page.
int barPixels (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    return EndToEndGui::matchingPixels (shot, EndToEndGui::onPage (pageArea), EndToEndGui::sliderBlue);
}

// The mean brightness of an area of the page: a disabled switch is drawn darker.
float brightness (const juce::Image& shot, juce::Rectangle<int> pageArea)
{
    const auto area = EndToEndGui::inShot (EndToEndGui::onPage (pageArea));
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
const juce::Rectangle<int> promptOnSwitch{192, 142, 68, 26};

using KorvoMarrowGui = EndToEndGui;

TEST_F (KorvoMarrowGui, KorvoPageAndAClickOnAVolumeBarReachesTheCard)
{
    client ("plug", "korvo");
    ASSERT_TRUE (startPanel());

    // The defaults put both volumes at 15 of 15: two full bars.
    const auto shown =
        waitForShot ("card_page_korvo", [] (const juce::Image& shot)
                     { return barPixels (shot, firstVolumeBar) > 2000 && barPixels (shot, secondVolumeBar) > 2000; });
    ASSERT_TRUE (shown.isValid()) << "the Korvo page shows its volumes";
    ASSERT_EQ (byteOf ("korvo", "settings", 4), 15);

    // Near the left end of the monitor bar: the bar snaps to the pointer.
    ASSERT_TRUE (panel().click (onPage (juce::Point<int> (secondVolumeBar.getX() + 8, secondVolumeBar.getCentreY()))))
        << panel().error();
    EXPECT_TRUE (waitFor ([this] { return byteOf ("korvo", "settings", 4) <= 1; }))
        << "the click on the monitor bar reaches the card's word 1";
    const auto after = waitForShot ("card_page_korvo_monitor_low",
                                    [] (const juce::Image& shot) { return barPixels (shot, secondVolumeBar) < 400; });
    EXPECT_TRUE (after.isValid()) << "the bar follows";
    EXPECT_TRUE (panel().panelRunning());
}

TEST_F (KorvoMarrowGui, MarrowAndLunetPagesAndASwitchReachesTheCard)
{
    client ("plug", "marrow", "--model", "Marrow", "--software", "1.2.0");
    client ("set", "marrow", "ui", "30", "1", "--event", "none");
    ASSERT_TRUE (startPanel());

    // Volumes at 5 of 9: about half of each bar filled.
    const auto marrow = waitForShot ("card_page_marrow",
                                     [] (const juce::Image& shot) { return barPixels (shot, firstVolumeBar) > 1000; });
    ASSERT_TRUE (marrow.isValid()) << "the Marrow page shows its volumes";

    ASSERT_TRUE (click (onPage (promptOffSwitch))) << panel().error(); // prompt tone "  关闭"
    EXPECT_TRUE (waitForByte ("marrow", "ui", 30, 0)) << "the click on the prompt tone switch reaches the card";
    EXPECT_TRUE (waitForShot ("card_page_marrow_prompt_off",
                              [] (const juce::Image& shot) {
                                  return switchedOn (shot, onPage (promptOffSwitch)) &&
                                         !switchedOn (shot, onPage (promptOnSwitch));
                              })
                     .isValid())
        << "the prompt tone's switch is drawn off";

    // A Lunet card on the same page: no power or phantom switches to use.
    client ("unplug", "marrow");
    client ("plug", "marrow", "--model", "Lunet", "--software", "1.1.0");
    const float enabledPhantom = brightness (marrow, phantomOnSwitch);
    const auto lunet = waitForShot ("card_page_lunet",
                                    [enabledPhantom] (const juce::Image& shot) {
                                        return barPixels (shot, firstVolumeBar) > 1000 &&
                                               brightness (shot, phantomOnSwitch) < 0.8f * enabledPhantom;
                                    });
    ASSERT_TRUE (lunet.isValid()) << "the Lunet card is shown on the Marrow page, its phantom switch disabled";
    EXPECT_TRUE (panel().panelRunning());
}
} // namespace
