// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

// The notification-area icon: a left click brings the window back, a right click opens
// the panel's menu a moment later, outside the mouse event.
class TrayIcon : public juce::SystemTrayIconComponent, private juce::Timer
{
public:
    enum MenuItem
    {
        exportVersionInfo = 1,
        displaySettings,
        routingSettings,
        about,
        quitPanel
    };

    explicit TrayIcon (juce::DocumentWindow& window);

    void mouseDown (const juce::MouseEvent&) override;

    // Acts on a chosen menu item; 0 (dismissed) and the first three items do nothing.
    static void handleMenuResult (int result);

    // "Sorell控制面板 " and the first line of current_version.txt, if any.
    static juce::String aboutText();

    static juce::PopupMenu createMenu();

    // "icon.png" of the program folder, or a badge drawn here when that file is missing or
    // unreadable: without an image the icon (and with it the menu and the way to quit)
    // would not appear at all.
    static juce::Image iconImage();

private:
    void timerCallback() override;

    juce::DocumentWindow& mainWindow;
};
