// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/TessaroApplication.h"
#include "app/mytrayicon.h"

// The one fixed-size window; owns the main content and the tray icon.
class TessaroApplication::MainWindow : public juce::DocumentWindow
{
public:
    explicit MainWindow (const juce::String& name);
    ~MainWindow() override;

    void closeButtonPressed() override;

    // Hands the tray icon to the window, deleting any icon it held before.
    void setTrayIcon (std::unique_ptr<mytrayicon> icon) { trayIcon = std::move (icon); }
    mytrayicon* getTrayIcon() const { return trayIcon.get(); }

private:
    std::unique_ptr<mytrayicon> trayIcon;
};
