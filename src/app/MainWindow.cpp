// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainWindow.h"

#include "app/MainContentComponent.h"

PanelApplication::MainWindow::MainWindow (const juce::String& name)
    : DocumentWindow (name, juce::Colour (0xFFD3D3D3), DocumentWindow::minimiseButton | DocumentWindow::closeButton,
                      true)
{
    // The window owns the content and deletes it; `true` first fits the window to the content's
    // size.
    setContentOwned (new MainContentComponent(), true);
    setSize (920, 640);

    // Dereferenced unchecked: `PanelApplication::initialise` quits before building the window when
    // there is no primary display.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // Needs the final size set above: a 1920x1040 area at 0,0 puts the window at 500,200.
    setTopLeftPosition (area.getX() + area.getWidth() / 2 - getWidth() / 2,
                        area.getY() + area.getHeight() / 2 - getHeight() / 2);
    setVisible (true);
}

PanelApplication::MainWindow::~MainWindow()
{
    // The content goes first: it stops the worker thread and closes the driver.
    clearContentComponent();
    trayIcon.reset();
}

void PanelApplication::MainWindow::closeButtonPressed()
{
    // Deletes nothing here: the quit request takes the tray icon off the desktop, and `shutdown`
    // destroys the window later.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
