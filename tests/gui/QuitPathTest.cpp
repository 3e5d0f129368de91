// SPDX-License-Identifier: GPL-3.0-or-later
// The application object in this process, on the GUI layer's own display: what "退出面板"
// does and in which order.
#include "app/MainWindow.h"
#include "app/TessaroApplication.h"
#include "app/mytrayicon.h"

#include <gtest/gtest.h>

TEST (QuitPath, TrayQuitRemovesIconBeforeWindowIsDeleted)
{
    auto app = std::make_unique<TessaroApplication>();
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

    mytrayicon::handleMenuResult (mytrayicon::quitPanel);
    EXPECT_FALSE (icon->isOnDesktop());
    EXPECT_EQ (app->getMainWindow(), window); // still there until shutdown

    app->shutdown();
    EXPECT_EQ (app->getMainWindow(), nullptr);
    EXPECT_EQ (app->getTrayIcon(), nullptr);
}

TEST (QuitPath, MenuItemsWithoutEffectLeaveEverything)
{
    auto app = std::make_unique<TessaroApplication>();
    app->initialise ({});
    for (int item : {0, 1, 2, 3})
        mytrayicon::handleMenuResult (item);
    EXPECT_TRUE (app->getTrayIcon()->isOnDesktop());
    EXPECT_TRUE (app->getMainWindow()->isVisible());
    app->shutdown();
}
