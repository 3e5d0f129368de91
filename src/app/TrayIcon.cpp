// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayIcon.h"

#include "platform/Dialogs.h"
#include "platform/ProgramFolder.h"

namespace
{
// Draws the tray icon and turns presses on it into window or menu actions. A left press works on
// the main window at once. A right press only starts a timer, whose callback builds the menu and
// shows it asynchronously; the chosen id then comes back to handleMenuResult. The window is held
// by reference, so it has to outlive the icon.
juce::Image builtInIcon()
{
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff2f6fa8));
    g.fillEllipse (1.0f, 1.0f, 30.0f, 30.0f);
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (12.5f, 6.0f, 7.0f, 12.0f, 3.5f);
    g.fillRect (15.0f, 20.0f, 2.0f, 4.0f);
    g.fillRect (11.0f, 24.0f, 10.0f, 2.0f);
    return image;
}
} // namespace

juce::Image TrayIcon::iconImage()
{
    const auto fromFile = juce::ImageFileFormat::loadFrom (ProgramFolder::child ("icon.png"));
    return fromFile.isValid() ? fromFile : builtInIcon();
}

TrayIcon::TrayIcon (juce::DocumentWindow& window) : mainWindow (window)
{
    setIconImage (iconImage(), {});
    setIconTooltip (juce::String::fromUTF8 ("Sorell控制面板"));
}

void TrayIcon::mouseDown (const juce::MouseEvent& event)
{
    // A second right press within the 50 ms restarts the countdown, so both lead to one menu.
    if (event.mods.isRightButtonDown())
        startTimer (50);

    if (!event.mods.isLeftButtonDown())
        return;

    // A hidden window is only shown; the restoring and focusing below is for one that is visible
    // but minimised or otherwise not showing.
    if (!mainWindow.isVisible())
    {
        mainWindow.setVisible (true);
        return;
    }
    if (!mainWindow.isShowing() || mainWindow.isMinimised())
    {
        mainWindow.setMinimised (false);
        mainWindow.toFront (true);
        mainWindow.grabKeyboardFocus();
    }
}

juce::PopupMenu TrayIcon::createMenu()
{
    juce::PopupMenu menu;
    menu.addItem (exportVersionInfo, juce::String::fromUTF8 ("导出版本信息"));
    menu.addItem (displaySettings, juce::String::fromUTF8 ("面板显示设置"));
    menu.addItem (routingSettings, juce::String::fromUTF8 ("声音路由设置"));
    menu.addItem (about, juce::String::fromUTF8 ("关于面板"));
    menu.addItem (quitPanel, juce::String::fromUTF8 ("退出面板"));
    return menu;
}

void TrayIcon::timerCallback()
{
    // JUCE timers repeat: without this another menu would open every 50 ms.
    stopTimer();
    // The menu outlives this call, and the icon may be deleted while it is open; the pointer then
    // turns null and the choice is dropped.
    juce::Component::SafePointer<TrayIcon> self (this);
    createMenu().showMenuAsync (juce::PopupMenu::Options(),
                                [self] (int result)
                                {
                                    if (self != nullptr)
                                        handleMenuResult (result);
                                });
}

void TrayIcon::handleMenuResult (int result)
{
    if (result == quitPanel)
    {
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return;
    }
    if (result == about)
        Dialogs::get().showMessageAsync (juce::MessageBoxIconType::InfoIcon, juce::String::fromUTF8 ("关于"),
                                         aboutText());
}

juce::String TrayIcon::aboutText()
{
    juce::StringArray lines;
    // A missing file leaves the list empty, and the text then ends after the trailing space.
    ProgramFolder::child ("current_version.txt").readLines (lines);

    auto text = juce::String ("Sorell") + juce::String::fromUTF8 ("控制面板 ");
    if (!lines.isEmpty())
        text += lines[0];
    return text;
}
