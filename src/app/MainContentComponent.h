// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/DriverRequests.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "panels/PanelHost.h"
#include "skin/ToggleLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class RatePanel;
class SoftPanel;
class GraphEditorPanel;
class HardwarePanel;

// The whole client area of the main window: the page buttons, the rate bar, the hardware,
// driver and routing pages (the routing page built when first shown), the status row, and
// the driver's request thread "driver-watcher" that owns the driver channel, watches the
// driver and sends the pages' requests. It turns device news into what the user sees.
class MainContentComponent : public juce::Component,
                             public juce::Button::Listener,
                             public juce::MessageListener,
                             public juce::KeyListener,
                             public PanelHost
{
public:
    // Uses the system's driver devices.
    MainContentComponent();
    explicit MainContentComponent (std::unique_ptr<DriverDevices> driverDevices);
    ~MainContentComponent() override;

    // The program's one main content component; null when none exists.
    static MainContentComponent* getInstance();

    // Shows or hides the save-effect button; the VerinPro page decides.
    void setSaveEffectButtonVisible (bool visible) override;
    // A card page's report, taken in order with the worker's news.
    void postCardReport (int present, const juce::String& description) override;
    bool isDriverOpen() const override { return driverRequests.isOpen(); }
    // The driver page writes the mode's default routing.
    void resetDriverRoutes (int flag) override;

    void buttonClicked (juce::Button* button) override;
    void handleMessage (const juce::Message& message) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;
    void paint (juce::Graphics& g) override;

    enum class Page
    {
        hardware,
        driver,
        routing
    };
    // What a click on the page's button does; false when the button is not on show.
    bool showPage (Page page);

    RatePanel& getRatePanel() const { return *ratePanel; }
    HardwarePanel& getHardwarePage() const { return *hardwarePage; }
    // The driver controls (rate bar, driver and routing buttons, status row) are on show.
    bool showsDriverControls() const { return driverView != 0; }

    // Ends the driver's request thread: the status poll stops and unsent requests are
    // dropped. The destructor does it; tests that post their own news do it first.
    void stopWatchingDriver();
    // The driver's request thread, where tests wait for what the pages posted to be answered.
    DriverRequests& getDriverRequests() { return driverRequests; }

    // The mode key of the driver sub-page for a USB product id.
    static juce::String modeKeyForProductId (int productId);
    // Whether a card's description asks for the driver controls.
    static bool descriptionShowsDriver (const juce::String& description);
    // A driver version number as shown: 118 -> "1.1.8".
    static juce::String versionText (int version);
    static juce::String asioStateText (int state);

    // The message line's note while the driver refuses what the user set.
    static juce::String refusalNote();

private:
    void buildLabels();
    void buildButtons();
    void buildPages();
    GraphEditorPanel& builtRoutingPage();
    void setDriverView (int flag);
    void updateStatusMessage();
    void applyProductId (int productId);
    void hideAllPages();
    void setPageToggles (juce::Button& on);
    void showStatus (const PanelMessage::Block& block);
    void driverOpened (int value);
    void cardReported (int present, const juce::String& description);

    // Goes first, so it outlives every page that posts to it.
    DriverRequests driverRequests;

    std::unique_ptr<RatePanel> ratePanel;
    std::unique_ptr<GraphEditorPanel> routingPage;
    std::unique_ptr<SoftPanel> driverPage;
    std::unique_ptr<HardwarePanel> hardwarePage;

    ToggleLook buttonLook; // declared before the buttons, which use it
    juce::ToggleButton routingButton, driverButton, saveEffectButton, hardwareButton;

    juce::Label messageLine;
    std::array<juce::Label, 4> captions;
    std::array<juce::Label, 4> values; // driver version, USB state, ASIO state, run count

    int driverOpen = 0;
    bool cardHeard = false; // a card has reported
    int cardPresent = 0;
    juce::String cardDescription;
    int lastProductId = Sentinel::noProductId;
    int driverView = 0;
    bool driverRefused = false; // the driver refused the last setting it was sent

    juce::Image background; // "ui\\panel\\bk.jpg" as last read
    juce::Time backgroundModified;
    juce::int64 backgroundSize = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
