// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/PanelApplication.h"
#include "app/TrayIcon.h"

// The one fixed-size window; owns the main content and the tray icon.
class PanelApplication::MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;

    // Hands the tray icon to the window, deleting any icon it held before.
    void setTrayIcon (std::unique_ptr<TrayIcon> icon) { trayIcon = std::move (icon); }
    TrayIcon* getTrayIcon() const { return trayIcon.get(); }

private:
    std::unique_ptr<TrayIcon> trayIcon;
};
