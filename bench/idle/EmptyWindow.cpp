// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick of the panel's idle cost: a JUCE program with one empty window of the
// panel's size and title bar, built with the panel's JUCE settings, doing nothing.
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class EmptyWindowApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "sorell-empty-window"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> (
            "Empty window", juce::Colour (0xFFD3D3D3),
            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true);
        window->setContentOwned (new juce::Component(), false);
        window->setResizable (false, false);
        window->setTitleBarHeight (30);
        window->setSize (920, 640);
        window->centreWithSize (920, 640);
        window->setVisible (true);
    }

    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (EmptyWindowApplication)
