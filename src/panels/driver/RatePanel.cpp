// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/RatePanel.h"

#include "device/DriverFrame.h"
#include "panels/driver/DriverParam.h"
#include "platform/Dialogs.h"
#include "platform/Utf8.h"
#include "skin/DrawnAlertScope.h"

#include <algorithm>

namespace
{
constexpr int rowY = 30;
constexpr int rowHeight = 26;
constexpr int boxWidth = 88;
constexpr int gap = 20;
constexpr int firstRateWord = 2;
constexpr int latencySettings = 8;
const juce::Colour boxBackground (0xff142945);
const juce::Colour boxOutline (0xff579fe8);

void addItems (juce::ComboBox& box, const juce::StringArray& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        box.addItem (texts[i], i + 1);
}
} // namespace

RatePanel::RatePanel (DriverChannel* c) : channel (c)
{
    buildControls();
    refresh();
}

RatePanel::~RatePanel()
{
    for (auto* box : {&rateBox, &bufferBox, &latencyBox, &duckingBox})
        box->removeListener (this);
    resetButton.removeListener (this);
    resetButton.setLookAndFeel (nullptr);
}

void RatePanel::buildControls()
{
    juce::StringArray latencies;
    for (int ms = 1; ms <= latencySettings; ++ms)
        latencies.add (juce::String (ms) + " ms");
    juce::StringArray buffers;
    for (const int size : bufferSizes)
        buffers.add (juce::String (size) + utf8 ("采样"));

    struct Field
    {
        const char* caption;
        int captionWidth;
        juce::ComboBox& box;
        const char* id;
        juce::StringArray items;
    };
    const Field fields[] = {
        {.caption = "采样率设置:", .captionWidth = 88, .box = rateBox, .id = "rateBox", .items = {"44.1KHz", "48KHz"}},
        {.caption = "缓冲区设置:", .captionWidth = 88, .box = bufferBox, .id = "bufferBox", .items = buffers},
        {.caption = "延时设置:", .captionWidth = 71, .box = latencyBox, .id = "latencyBox", .items = latencies},
        {.caption = "闪避开关:",
         .captionWidth = 71,
         .box = duckingBox,
         .id = "duckingBox",
         .items = {utf8 ("关闭"), utf8 ("打开")}},
    };

    int x = 44;
    for (size_t i = 0; i < captions.size(); ++i)
    {
        const auto& field = fields[i];
        auto& caption = captions[i];
        caption.setText (utf8 (field.caption), juce::dontSendNotification);
        caption.setFont (juce::Font (15.0f));
        caption.setColour (juce::Label::textColourId, juce::Colours::white);
        caption.setBounds (x, rowY, field.captionWidth, rowHeight);
        addAndMakeVisible (caption);
        x += field.captionWidth;

        auto& box = field.box;
        box.setComponentID (field.id);
        // White text needs a dark box: the default look's box is nearly white.
        box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
        box.setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
        box.setColour (juce::ComboBox::backgroundColourId, boxBackground);
        box.setColour (juce::ComboBox::outlineColourId, boxOutline);
        box.setAlpha (0.7f);
        box.setBounds (x, rowY, boxWidth, rowHeight);
        addItems (box, field.items);
        // Delivered after construction, when the bar listens: the values on show reach the
        // driver once at start-up.
        box.setSelectedId (1, juce::sendNotificationAsync);
        box.addListener (this);
        addAndMakeVisible (box);
        x += boxWidth + gap;
    }

    resetLook.setImages ("setbt\\2.jpg", "setbt\\4.jpg", "setbt\\3.jpg", "setbt\\1.jpg");
    resetButton.setComponentID ("resetButton");
    resetButton.setLookAndFeel (&resetLook);
    resetButton.setBounds (x, rowY, boxWidth, rowHeight);
    resetButton.addListener (this);
    addAndMakeVisible (resetButton);
}

void RatePanel::refresh()
{
    rateBox.clear (juce::sendNotificationAsync);
    readRateList();
    if (const auto status = DriverParam::readStatus (channel))
        selectFromStatus (*status);
}

void RatePanel::readRateList()
{
    DriverChannel::ParamBlock reply{};
    if (DriverParam::get (channel, DriverParam::rateList, reply) != 0)
        return;
    rateTable.fill (0);
    const auto rates = ratesFromReply (reply);
    for (size_t i = 0; i < rates.size(); ++i)
    {
        rateTable[i] = rates[i];
        rateBox.addItem (juce::String (rates[i]) + "Hz", static_cast<int> (i) + 1);
    }
}

std::vector<int32_t> RatePanel::ratesFromReply (const DriverChannel::ParamBlock& reply)
{
    const uint32_t count = DriverFrame::getWord (reply.data());
    // A count larger than the reply can hold is read up to the reply's end only.
    const size_t words = std::min<size_t> (count, rateListReplyWords - firstRateWord);
    std::vector<int32_t> rates;
    for (size_t i = 0; i < words && rates.size() < maxRates; ++i)
    {
        const auto rate = static_cast<int32_t> (DriverFrame::getWord (reply.data() + 4 * (firstRateWord + i)));
        if (rate != 0)
            rates.push_back (rate);
    }
    return rates;
}

void RatePanel::selectFromStatus (const DriverStatus& status)
{
    // When the driver lists its rate twice, the last entry wins.
    for (size_t i = 0; i < rateTable.size(); ++i)
    {
        const int id = static_cast<int> (i) + 1;
        if (rateTable[i] == status.sampleRate() && id <= rateBox.getNumItems())
            rateBox.setSelectedId (id, juce::dontSendNotification);
    }

    if (status.latency() >= 1 && status.latency() <= latencySettings)
        latencyBox.setSelectedId (status.latency(), juce::dontSendNotification);

    for (size_t i = 0; i < bufferSizes.size(); ++i)
        if (bufferSizes[i] == status.bufferSize())
            bufferBox.setSelectedId (static_cast<int> (i) + 1, juce::dontSendNotification);

    duckingBox.setSelectedId (status.duckingOn() ? 2 : 1, juce::dontSendNotification);

    // Never enabled again here: a driver that lacked the switch keeps it off until restart.
    if (status.version() < firstVersionWithDucking)
        duckingBox.setEnabled (false);
}

void RatePanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &rateBox)
    {
        sendRate();
    }
    else if (box == &bufferBox)
    {
        const int index = bufferBox.getSelectedId() - 1;
        const bool known = index >= 0 && index < static_cast<int> (bufferSizes.size());
        const int size = known ? bufferSizes[static_cast<size_t> (index)] : bufferSizes[0];
        DriverParam::set (channel, DriverParam::bufferSize, {static_cast<uint32_t> (size)});
    }
    else if (box == &latencyBox)
    {
        DriverParam::set (channel, DriverParam::latency, {static_cast<uint32_t> (latencyBox.getSelectedId())});
    }
    else if (box == &duckingBox)
    {
        const int on = duckingBox.getSelectedId() - 1;
        DriverParam::set (channel, DriverParam::ducking, {static_cast<uint32_t> (on)});
        if (onDuckingChanged)
            onDuckingChanged();
    }
}

void RatePanel::sendRate()
{
    const int id = rateBox.getSelectedId();
    if (id < 1 || id > static_cast<int> (maxRates))
        return;
    DriverParam::set (channel, DriverParam::sampleRate,
                      {static_cast<uint32_t> (rateTable[static_cast<size_t> (id - 1)])});
}

void RatePanel::buttonClicked (juce::Button* button)
{
    if (button == &resetButton)
        askAsioReset();
}

void RatePanel::askAsioReset()
{
    const DrawnAlertScope drawnBoxes; // the framework's box carries the custom button texts
    const int answer =
        Dialogs::get().askThreeWay (juce::MessageBoxIconType::QuestionIcon, utf8 ("提示"), utf8 ("你需要复位ASIO吗?"),
                                    utf8 ("复位"), utf8 ("不复位"), utf8 ("取消"));
    if (answer == 1)
        DriverParam::set (channel, DriverParam::resetAsio);
}
