// SPDX-License-Identifier: GPL-3.0-or-later
// The application object in this process, on the GUI layer's own display: what "退出面板"
// does and in which order.
#include "app/MainWindow.h"
#include "app/PanelApplication.h"
#include "app/TrayIcon.h"
#include "platform/ProgramFolder.h"

#include <gtest/gtest.h>

TEST (QuitPath, TrayQuitRemovesIconBeforeWindowIsDeleted)
{
    auto app = std::make_unique<PanelApplication>();
    app->initialise ({});
    auto* window = app->getMainWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (window->getTitleBarHeight(), 30);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getName(), juce::String::fromUTF8 ("Sorell专业驱动控制面板"));
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &window->getLookAndFeel());

    auto* icon = app->getTrayIcon();
    ASSERT_NE (icon, nullptr);
    ASSERT_TRUE (icon->isOnDesktop());

    TrayIcon::handleMenuResult (TrayIcon::quitPanel);
    EXPECT_FALSE (icon->isOnDesktop());
    EXPECT_EQ (app->getMainWindow(), window); // still there until shutdown

    app->shutdown();
    EXPECT_EQ (app->getMainWindow(), nullptr);
    EXPECT_EQ (app->getTrayIcon(), nullptr);
}

TEST (QuitPath, MenuItemsWithoutEffectLeaveEverything)
{
    auto app = std::make_unique<PanelApplication>();
    app->initialise ({});
    for (int item : {0, 1, 2, 3})
        TrayIcon::handleMenuResult (item);
    EXPECT_TRUE (app->getTrayIcon()->isOnDesktop());
    EXPECT_TRUE (app->getMainWindow()->isVisible());
    app->shutdown();
}

// Without its picture the icon would never reach the notification area, and with it the
// menu, the about box and the tray's way to quit.
TEST (QuitPath, TrayIconIsThereWithoutItsPicture)
{
    const juce::File programFolder (SORELL_TEST_PROGRAM_DIR);
    const auto shipped = juce::ImageFileFormat::loadFrom (programFolder.getChildFile ("icon.png"));
    ASSERT_TRUE (shipped.isValid());

    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    ProgramFolder::overrideForTests (folder.getFile());
    juce::DocumentWindow window ("tray test", juce::Colours::black, 0, false);
    for (const char* what : {"missing", "unreadable"})
    {
        if (juce::String (what) == "unreadable")
            folder.getFile().getChildFile ("icon.png").replaceWithText ("not a picture");
        EXPECT_TRUE (TrayIcon::iconImage().isValid()) << what;
        TrayIcon icon (window);
        EXPECT_TRUE (icon.isOnDesktop()) << what;
    }
    ProgramFolder::overrideForTests (programFolder);
    folder.getFile().deleteRecursively();

    // The shipped picture is used when it is there.
    const auto used = TrayIcon::iconImage();
    ASSERT_EQ (used.getBounds(), shipped.getBounds());
    EXPECT_EQ (used.getPixelAt (32, 32), shipped.getPixelAt (32, 32));
}
