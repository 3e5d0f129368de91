// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandPerformer.h"
#include "commands/CommandServer.h"
#include "platform/InstanceLock.h"
#include "platform/WindowEventWake.h"
#include "skin/PanelLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

class TrayIcon;

// The application object: installs the default look, owns the main window and quits
// through the tray icon, the close button or the system.
class PanelApplication : public juce::JUCEApplication
{
public:
    class MainWindow;

    PanelApplication();
    ~PanelApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    MainWindow* getMainWindow() const { return mainWindow.get(); }
    TrayIcon* getTrayIcon() const { return trayIcon; }

private:
    std::unique_ptr<InstanceLock> instanceLock; // held from initialise() to the end
    PanelLook defaultLook;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<WindowEventWake> eventWake;
    TrayIcon* trayIcon = nullptr; // owned by the main window
    std::unique_ptr<CommandPerformer> commandPerformer;
    std::unique_ptr<CommandServer> commandServer; // after its performer: it goes first

    void openCommandChannel();
};
