// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PanelApplication.h"

#include "app/MainWindow.h"
#include "app/TrayIcon.h"
#include "platform/DebugLog.h"
#include "platform/FreedMemory.h"
#include "skin/Skin.h"

#include <cstdio>

PanelApplication::PanelApplication() = default;

PanelApplication::~PanelApplication()
{
    mainWindow.reset();
}

const juce::String PanelApplication::getApplicationName()
{
    return juce::String::fromUTF8 ("Sorell专业驱动控制面板");
}

const juce::String PanelApplication::getApplicationVersion()
{
    return "1.0.0";
}

bool PanelApplication::moreThanOneInstanceAllowed()
{
    // The framework's lock is one file in /var/tmp for the whole machine, which another
    // user can own; the panel keeps one instance per user itself (initialise).
    return true;
}

void PanelApplication::initialise (const juce::String&)
{
    FreedMemory::returnLargeBlocksAtOnce();
    // A second start by the same user ends at once; the running panel takes no notice.
    instanceLock = std::make_unique<InstanceLock>();
    if (instanceLock->state() == InstanceLock::State::taken)
    {
        quit();
        return;
    }

    // Without a display there is nowhere to show the panel; say so instead of crashing.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::fprintf (stderr, "sorell-panel: no display to show the panel on (is DISPLAY set?)\n");
        setApplicationReturnValue (1);
        quit();
        return;
    }

    defaultLook.setUsingNativeAlertWindows (true);
    Skin::useSongFace (defaultLook);
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    eventWake = std::make_unique<WindowEventWake>();
    mainWindow = std::make_unique<MainWindow> (getApplicationName());
    mainWindow->setResizable (false, false);
    mainWindow->setTitleBarHeight (30);

    auto icon = std::make_unique<TrayIcon> (*mainWindow);
    trayIcon = icon.get();
    mainWindow->setTrayIcon (std::move (icon));
    openCommandChannel();
}

void PanelApplication::openCommandChannel()
{
    // Only the user's one panel listens: another could not take over its channel.
    if (instanceLock->state() != InstanceLock::State::held)
        return;
    juce::String why;
    auto channel = CommandChannel::open (why);
    if (channel == nullptr)
    {
        DebugLog::write ("no command channel: " + why);
        return;
    }
    commandPerformer = std::make_unique<CommandPerformer>();
    commandServer = std::make_unique<CommandServer> (std::move (channel), *commandPerformer);
}

void PanelApplication::shutdown()
{
    // No command reaches the window while it goes.
    commandServer.reset();
    commandPerformer.reset();
    mainWindow.reset();
    eventWake.reset();
    trayIcon = nullptr;
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

void PanelApplication::anotherInstanceStarted (const juce::String&) {}

void PanelApplication::systemRequestedQuit()
{
    if (trayIcon != nullptr)
        trayIcon->removeFromDesktop();
    quit();
}
