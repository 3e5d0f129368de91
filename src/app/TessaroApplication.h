// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InstanceLock.h"
#include "skin/dialog_lookfeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class mytrayicon;

// The application object: installs the default look, owns the main window and quits
// through the tray icon, the close button or the system.
class TessaroApplication : public juce::JUCEApplication
{
public:
    class MainWindow;

    TessaroApplication();
    ~TessaroApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    MainWindow* getMainWindow() const { return mainWindow.get(); }
    mytrayicon* getTrayIcon() const { return trayIcon; }

private:
    std::unique_ptr<InstanceLock> instanceLock; // held from initialise() to the end
    dialog_lookfeel defaultLook;
    std::unique_ptr<MainWindow> mainWindow;
    mytrayicon* trayIcon = nullptr; // owned by the main window
};
