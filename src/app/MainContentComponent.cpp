// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainContentComponent.h"
#include "platform/Utf8.h"

#include "device/CardFamilies.h"
#include "device/DriverStatus.h"
#include "panels/PageGeometry.h"
#include "panels/driver/RatePanel.h"
#include "panels/driver/SoftPanel.h"
#include "panels/hardware/HardwarePanel.h"
#include "platform/DebugLog.h"
#include "platform/ProgramFolder.h"
#include "platform/SystemDriverDevices.h"
#include "routing/GraphEditorPanel.h"

namespace
{
MainContentComponent* current = nullptr;

constexpr int buttonGap = 32;
} // namespace

MainContentComponent::MainContentComponent() : MainContentComponent (SystemDriverDevices::make()) {}

MainContentComponent::MainContentComponent (std::unique_ptr<DriverDevices> driverDevices)
    : driverRequests (std::move (driverDevices), this)
{
    current = this;
    PanelHost::setInstance (this);

    // The driver's channel is opened by the request thread as it starts, and its controls
    // show when it tells: the window never waits for the driver.
    buildLabels();
    buildButtons();
    buildPages();

    hideAllPages();
    setPageToggles (hardwareButton);
    hardwarePage->setVisible (true);
    saveEffectButton.setVisible (false);

    ratePanel->refresh();
    driverPage->setEnabled (false);
    ratePanel->setEnabled (false);
    driverPage->setMode (Sentinel::modeOff);
    setDriverView (driverView);

    setSize (PageGeometry::windowWidth, PageGeometry::windowHeight);
    addKeyListener (this);
    // Every post makes a weak reference to this listener, and the first one creates the
    // shared part of all of them: made here, before the request thread can post too.
    const juce::WeakReference<juce::MessageListener> firstReference (this);
    driverRequests.start();
}

MainContentComponent::~MainContentComponent()
{
    for (auto* button : {&routingButton, &driverButton, &saveEffectButton, &hardwareButton})
        button->removeListener (this);
    removeKeyListener (this);

    // The request thread ends (within one reply of a hung driver) before any page goes.
    stopWatchingDriver();

    hardwarePage.reset();
    driverPage.reset();
    routingPage.reset();
    ratePanel.reset();

    if (current == this)
        current = nullptr;
    if (PanelHost::getInstance() == this)
        PanelHost::setInstance (nullptr);
}

void MainContentComponent::stopWatchingDriver()
{
    driverRequests.stop();
}

MainContentComponent* MainContentComponent::getInstance()
{
    return current;
}

void MainContentComponent::buildLabels()
{
    messageLine.setComponentID ("messageLine");
    messageLine.setBounds (20, 550, 800, 24);
    messageLine.setJustificationType (juce::Justification::centredLeft);
    messageLine.setFont (juce::Font (15.5f));
    messageLine.setColour (juce::Label::textColourId, juce::Colours::white);
    addAndMakeVisible (messageLine);

    const char* const captionTexts[] = {"驱动版本:", " USB状态:", "ASIO状态:", "运行计数:"};
    const char* const valueIds[] = {"driverVersion", "usbState", "asioState", "runCount"};
    for (size_t i = 0; i < captions.size(); ++i)
    {
        const int x = 20 + static_cast<int> (i) * 160;
        auto& caption = captions[i];
        caption.setText (utf8 (captionTexts[i]), juce::dontSendNotification);
        caption.setBounds (x, 584, 80, 20);
        caption.setJustificationType (juce::Justification::centredRight);

        auto& value = values[i];
        value.setComponentID (valueIds[i]);
        value.setBounds (x + 80, 584, 60, 20);
        value.setJustificationType (juce::Justification::centredLeft);

        for (auto* label : {&caption, &value})
        {
            label->setFont (juce::Font (13.0f));
            label->setColour (juce::Label::textColourId, juce::Colours::white);
            addAndMakeVisible (*label);
        }
    }
}

void MainContentComponent::buildButtons()
{
    buttonLook.setImages ("bigbt\\2.jpg", "bigbt\\4.jpg", "bigbt\\3.jpg", "bigbt\\1.jpg");

    hardwareButton.setButtonText (utf8 ("声卡设置"));
    driverButton.setButtonText (utf8 ("驱动设置"));
    routingButton.setButtonText (utf8 ("声音路由"));
    saveEffectButton.setButtonText (utf8 ("保存效果"));
    hardwareButton.setComponentID ("hardwareButton");
    driverButton.setComponentID ("driverButton");
    routingButton.setComponentID ("routingButton");
    saveEffectButton.setComponentID ("saveEffectButton");

    int x = 34;
    for (auto* button : {&hardwareButton, &driverButton, &routingButton, &saveEffectButton})
    {
        button->setLookAndFeel (&buttonLook);
        button->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        // Only buttonClicked sets the toggle states, so exactly one page button stays on
        // even when the button of the page on show is clicked again.
        button->setClickingTogglesState (false);
        button->addListener (this);
        button->setBounds (x, 0, 82, 58);
        addAndMakeVisible (*button);
        x += 82 + buttonGap;
    }
}

void MainContentComponent::buildPages()
{
    ratePanel = std::make_unique<RatePanel> (&driverRequests);
    ratePanel->setComponentID ("ratePanel");
    ratePanel->setBounds (PageGeometry::rateBar);
    addAndMakeVisible (*ratePanel);

    driverPage = std::make_unique<SoftPanel> (&driverRequests);
    driverPage->setComponentID ("driverPage");
    driverPage->setBounds (PageGeometry::pageArea);
    addAndMakeVisible (*driverPage);
    // The driver page's ducking sliders follow the rate bar's ducking switch.
    ratePanel->onDuckingChanged = [this] { driverPage->refresh(); };

    hardwarePage = std::make_unique<HardwarePanel>();
    hardwarePage->setComponentID ("hardwarePage");
    hardwarePage->setBounds (PageGeometry::pageArea);
    addAndMakeVisible (*hardwarePage);
}

GraphEditorPanel& MainContentComponent::builtRoutingPage()
{
    // Built when first shown: its graph keeps a timer of the framework ticking for as long
    // as it exists, which a panel whose routing page is never opened does without.
    if (routingPage != nullptr)
        return *routingPage;
    routingPage = std::make_unique<GraphEditorPanel> (&driverRequests);
    routingPage->setComponentID ("routingPage");
    routingPage->setBounds (PageGeometry::pageArea);
    // Like the driver page, it takes edits only while a driver is there to take them.
    routingPage->setEnabled (driverOpen != 0);
    addChildComponent (*routingPage, 0); // beneath the rest, where it always was
    return *routingPage;
}

void MainContentComponent::hideAllPages()
{
    if (routingPage != nullptr)
        routingPage->setVisible (false);
    driverPage->setVisible (false);
    hardwarePage->setVisible (false);
}

void MainContentComponent::setPageToggles (juce::Button& on)
{
    for (auto* button : {&routingButton, &driverButton, &saveEffectButton, &hardwareButton})
        button->setToggleState (button == &on, juce::dontSendNotification);
}

void MainContentComponent::setSaveEffectButtonVisible (bool visible)
{
    saveEffectButton.setVisible (visible);
}

void MainContentComponent::postCardReport (int present, const juce::String& description)
{
    PanelMessage::post (*this, MsgType::cardReport, description, present);
}

void MainContentComponent::resetDriverRoutes (int flag)
{
    if (driverPage != nullptr)
        driverPage->resetRoutes (flag);
}

void MainContentComponent::buttonClicked (juce::Button* button)
{
    if (button == &routingButton)
        showPage (Page::routing);
    else if (button == &driverButton)
        showPage (Page::driver);
    else if (button == &hardwareButton)
        showPage (Page::hardware);
    else if (button == &saveEffectButton)
    {
        hardwarePage->saveVerinProEffect();
        setPageToggles (hardwareButton);
    }
}

bool MainContentComponent::showPage (Page page)
{
    auto& button = page == Page::routing ? routingButton : page == Page::driver ? driverButton : hardwareButton;
    if (!button.isVisible())
        return false;
    auto& shown = page == Page::routing  ? static_cast<juce::Component&> (builtRoutingPage())
                  : page == Page::driver ? static_cast<juce::Component&> (*driverPage)
                                         : static_cast<juce::Component&> (*hardwarePage);
    if (shown.isVisible())
        return true;
    hideAllPages();
    setPageToggles (button);
    shown.setVisible (true);
    if (page == Page::driver)
        driverPage->refresh();
    if (page == Page::hardware)
        hardwarePage->updateSaveEffectButton();
    else
        saveEffectButton.setVisible (false);
    return true;
}

void MainContentComponent::setDriverView (int flag)
{
    driverView = flag;
    updateStatusMessage();

    const bool shown = flag != 0;
    const auto& anchor = shown ? routingButton : hardwareButton;
    saveEffectButton.setBounds (anchor.getRight() + buttonGap, 0, anchor.getWidth(), anchor.getHeight());

    driverButton.setVisible (shown);
    routingButton.setVisible (shown);
    for (size_t i = 0; i < captions.size(); ++i)
    {
        captions[i].setVisible (shown);
        values[i].setVisible (shown);
    }
    ratePanel->setVisible (shown);
}

void MainContentComponent::updateStatusMessage()
{
    juce::String text;
    if (driverView != 0)
        text = utf8 (driverOpen == 1 ? "已经连上设备驱动," : "没有连接设备驱动或驱动没有正常安装,");
    if (hardwareButton.isVisible())
        text += cardPresent == 1 ? utf8 ("找到HID设备，") + cardDescription : utf8 ("没找到HID设备");
    if (driverRefused && driverOpen == 1)
        text += "  " + refusalNote();
    messageLine.setText (text, juce::dontSendNotification);
}

juce::String MainContentComponent::refusalNote()
{
    return utf8 ("驱动没有接受刚才的设置，已恢复为驱动的当前值");
}

void MainContentComponent::handleMessage (const juce::Message& message)
{
    const auto* msg = dynamic_cast<const PanelMessage*> (&message);
    if (msg == nullptr)
        return;
    switch (msg->getType())
    {
        case MsgType::driverOpened:
            driverOpened (msg->getValue());
            break;
        case MsgType::cardReport:
            cardReported (msg->getValue(), msg->getText());
            break;
        case MsgType::driverStatus:
            showStatus (msg->getData());
            break;
        case MsgType::driverRefused:
            driverRefused = msg->getValue() != 0;
            updateStatusMessage();
            break;
        default:
            break;
    }
}

void MainContentComponent::driverOpened (int value)
{
    const bool opened = value != 0;
    driverOpen = opened ? 1 : 0;
    driverRefused = false;
    updateStatusMessage();
    ratePanel->setEnabled (opened);
    driverPage->setEnabled (opened);
    if (routingPage != nullptr)
        routingPage->setEnabled (opened);
    if (opened)
    {
        ratePanel->refresh();
        driverPage->refresh();
        // The driver found at start shows its controls unless a card that reported first
        // decided otherwise, as if the driver had been there before any card.
        const bool atStart = value == DriverRequests::openedAtFirstTry;
        setDriverView (atStart && cardHeard ? driverView : 1);
        return;
    }
    driverPage->setMode (Sentinel::modeOff);
    lastProductId = Sentinel::noProductId;
    // The driver view stays as it is: where the driver controls are shown, the user sees
    // that the driver is missing and the emptied status row instead of losing both.
    for (auto& label : values)
        label.setText ({}, juce::dontSendNotification);
}

void MainContentComponent::cardReported (int present, const juce::String& description)
{
    cardHeard = true;
    cardPresent = present;
    cardDescription = description;
    updateStatusMessage();

    setDriverView (descriptionShowsDriver (description) ? 1 : 0);
}

bool MainContentComponent::descriptionShowsDriver (const juce::String& description)
{
    bool shows = false;
    for (const auto& family : CardFamilies::table)
        for (const auto tag : family.descriptionTags)
        {
            if (tag.empty() || !description.contains (utf8 (tag)))
                continue;
            if (family.driverViewRole == DriverViewRole::hides)
                return false;
            shows = shows || family.driverViewRole == DriverViewRole::shows;
        }
    return shows;
}

void MainContentComponent::showStatus (const PanelMessage::Block& block)
{
    values[0].setText (versionText (block[2]), juce::dontSendNotification);
    values[1].setText (utf8 (block[0] > 0 ? "停止" : "运行"), juce::dontSendNotification);
    values[2].setText (asioStateText (block[1]), juce::dontSendNotification);
    values[3].setText (juce::String (block[3]), juce::dontSendNotification);
    applyProductId (block[5]);
}

juce::String MainContentComponent::versionText (int version)
{
    return juce::String (version / 100) + "." + juce::String (version % 100 / 10) + "." + juce::String (version % 10);
}

juce::String MainContentComponent::asioStateText (int state)
{
    switch (state)
    {
        case 0:
            return utf8 ("停止");
        case 1:
            return utf8 ("准备");
        case 2:
            return utf8 ("运行");
        default:
            return utf8 ("异常");
    }
}

void MainContentComponent::applyProductId (int productId)
{
    if (productId == lastProductId)
        return;
    lastProductId = productId;
    driverPage->setMode (modeKeyForProductId (productId));
    driverPage->refresh();
}

juce::String MainContentComponent::modeKeyForProductId (int productId)
{
    if (const auto* family = CardFamilies::withProductId (productId))
        return utf8 (family->driverModeKey);
    return Sentinel::modeOther;
}

bool MainContentComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The letter compares without case: on X11 Ctrl+K arrives as 'k', Ctrl+Shift+K as 'K'
    // with Shift, which the exact modifier test keeps out.
    if (key == juce::KeyPress ('K', juce::ModifierKeys::ctrlModifier, 0) && !routingButton.isVisible())
        routingButton.setVisible (true);
    return false;
}

void MainContentComponent::paint (juce::Graphics& g)
{
    // The picture is read again whenever the file changes, so a new skin shows at the next
    // paint; decoding it at every paint would cost more than all the rest of the idle panel.
    const auto file = ProgramFolder::child ("ui\\panel\\bk.jpg");
    const auto modified = file.getLastModificationTime();
    const auto size = file.getSize();
    if (modified != backgroundModified || size != backgroundSize)
    {
        background = juce::ImageFileFormat::loadFrom (file);
        backgroundModified = modified;
        backgroundSize = size;
    }
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}
