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
// Lays out four setting boxes and a reset button in one row and keeps the boxes in step with the
// driver. refresh posts a read of the rate list and status together with a copy of the per-box
// move counts, and show applies the reply. A box whose count has changed since then keeps the
// user's choice. The first reply, if it has a status, also sends the selected values. A user's
// choice goes from comboBoxChanged through send to a keyed request, and a refused one leads to
// another refresh.
constexpr int rowY = 30;
constexpr int rowHeight = 26;
constexpr int boxWidth = 88;
constexpr int gap = 20;
constexpr int firstRateWord = 2;
constexpr int latencySettings = 8;
const juce::Colour boxBackground (0xff142945);
const juce::Colour boxOutline (0xff579fe8);

// Ids run from 1 because JUCE reserves 0 for "nothing selected"; the code below therefore converts
// with index = id - 1.
void addItems (juce::ComboBox& box, const juce::StringArray& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        box.addItem (texts[i], i + 1);
}
} // namespace

RatePanel::RatePanel (DriverRequests* requests) : client (requests)
{
    buildControls();
    refresh();
}

RatePanel::~RatePanel()
{
    for (auto* box : {&rateBox, &bufferBox, &latencyBox, &duckingBox})
        box->removeListener (this);
    resetButton.removeListener (this);
    // JUCE needs a look-and-feel to be detached before it is destroyed, and resetLook belongs to
    // this panel.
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

    // The entries follow the order of captions, since the loop below pairs them by index. Captions
    // stay raw UTF-8 here and are converted when set.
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

    // x runs along the row: the first caption sits at 44, its box at 132, and the next caption at
    // 240.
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
        // The values reach the driver once at start-up, when the first reply has selected them.
        box.setSelectedId (1, juce::dontSendNotification);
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
    // A copy of all four counts, taken when asking, lets show tell which boxes the user changed
    // while the request was under way.
    const auto asked = moves;
    client.post ("rate-refresh",
                 [this, asked] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     Reading reading;
                     DriverChannel::ParamBlock reply{};
                     if (DriverParam::get (link, DriverParam::rateList, reply) == 0)
                         reading.rateList = reply;
                     reading.status = DriverParam::readStatus (link);
                     // Delivered even when both reads failed, so show also handles an empty
                     // reading.
                     return [this, asked, reading] { show (reading, asked); };
                 });
}

void RatePanel::show (const Reading& reading, const std::array<unsigned, boxCount>& asked)
{
    // The first reply, as at every start, sends the values it selected (the driver's own).
    const bool firstReply = !startUpSent;
    // Set before the status is checked, so a first reply without a status also uses up the
    // start-up send.
    startUpSent = true;
    std::array<bool, boxCount> keep{};
    // If a box was at 3 moves when asked and is at 4 now, the reply is older than the user's
    // choice and must not replace it.
    for (size_t i = 0; i < boxCount; ++i)
        keep[i] = asked[i] != moves[i];

    // With no list to show, the box is emptied unless the user has just chosen from it.
    if (reading.rateList)
        showRateList (*reading.rateList, keep[rate]);
    else if (!keep[rate])
        rateBox.clear (juce::dontSendNotification);
    if (!reading.status)
        return;
    selectFromStatus (*reading.status, keep);
    if (!firstReply)
        return;
    for (auto* box : {&rateBox, &bufferBox, &latencyBox, &duckingBox})
        send (box);
}

void RatePanel::showRateList (const DriverChannel::ParamBlock& reply, bool keepChoice)
{
    // Read before clear, which drops the selection.
    const int chosen = rateBox.getSelectedId();
    rateBox.clear (juce::dontSendNotification);
    // Zeroing first keeps rates of a longer earlier list from staying behind the new entries.
    rateTable.fill (0);
    const auto rates = ratesFromReply (reply);
    for (size_t i = 0; i < rates.size(); ++i)
    {
        // Table index i and item id i + 1 must stay paired, as selectFromStatus and sendRate look
        // the rate up that way.
        rateTable[i] = rates[i];
        rateBox.addItem (juce::String (rates[i]) + "Hz", static_cast<int> (i) + 1);
    }
    if (keepChoice)
        rateBox.setSelectedId (chosen, juce::dontSendNotification);
}

std::vector<int32_t> RatePanel::ratesFromReply (const DriverChannel::ParamBlock& reply)
{
    // Word 0 holds the count, and the rates start at word 2, which is byte 8.
    const uint32_t count = DriverFrame::getWord (reply.data());
    // A count larger than the reply can hold is read up to the reply's end only.
    const size_t words = std::min<size_t> (count, rateListReplyWords - firstRateWord);
    std::vector<int32_t> rates;
    for (size_t i = 0; i < words && rates.size() < maxRates; ++i)
    {
        const auto rate = static_cast<int32_t> (DriverFrame::getWord (reply.data() + 4 * (firstRateWord + i)));
        // Zero entries are skipped and later rates move up: 44100, 0, 48000 gives two items with
        // ids 1 and 2.
        if (rate != 0)
            rates.push_back (rate);
    }
    return rates;
}

void RatePanel::selectFromStatus (const DriverStatus& status, const std::array<bool, boxCount>& keep)
{
    // When the driver lists its rate twice, the last entry wins.
    for (size_t i = 0; i < rateTable.size() && !keep[rate]; ++i)
    {
        const int id = static_cast<int> (i) + 1;
        // The item count check skips table entries that have no item, for example after the box
        // was cleared because no list came.
        if (rateTable[i] == status.sampleRate() && id <= rateBox.getNumItems())
            rateBox.setSelectedId (id, juce::dontSendNotification);
    }

    // Here the id is the latency itself, as item 1 reads "1 ms". Values outside 1 to 8 leave the
    // selection as it is.
    if (status.latency() >= 1 && status.latency() <= latencySettings && !keep[latency])
        latencyBox.setSelectedId (status.latency(), juce::dontSendNotification);

    // A buffer size missing from bufferSizes matches nothing and leaves the box unchanged.
    for (size_t i = 0; i < bufferSizes.size() && !keep[buffer]; ++i)
        if (bufferSizes[i] == status.bufferSize())
            bufferBox.setSelectedId (static_cast<int> (i) + 1, juce::dontSendNotification);

    // Id 1 is off and id 2 is on, the order in which the items were added.
    if (!keep[ducking])
        duckingBox.setSelectedId (status.duckingOn() ? 2 : 1, juce::dontSendNotification);

    // Never enabled again here: a driver that lacked the switch keeps it off until restart.
    if (status.version() < firstVersionWithDucking)
        duckingBox.setEnabled (false);
}

void RatePanel::comboBoxChanged (juce::ComboBox* box)
{
    // Only the changed box's count goes up, before its value is sent, so a reply still on its way
    // can update the other three.
    for (auto [which, candidate] : {std::pair{rate, &rateBox}, std::pair{buffer, &bufferBox},
                                    std::pair{latency, &latencyBox}, std::pair{ducking, &duckingBox}})
        if (box == candidate)
            ++moves[which];
    send (box);
}

void RatePanel::send (juce::ComboBox* box)
{
    if (box == &rateBox)
    {
        sendRate();
    }
    else if (box == &bufferBox)
    {
        // With nothing selected the id is 0 and the index -1, which falls back to the first buffer
        // size.
        const int index = bufferBox.getSelectedId() - 1;
        const bool known = index >= 0 && index < static_cast<int> (bufferSizes.size());
        const int size = known ? bufferSizes[static_cast<size_t> (index)] : bufferSizes[0];
        sendSet (DriverParam::bufferSize, static_cast<uint32_t> (size));
    }
    else if (box == &latencyBox)
    {
        sendSet (DriverParam::latency, static_cast<uint32_t> (latencyBox.getSelectedId()));
    }
    else if (box == &duckingBox)
    {
        // Ids 1 and 2 become the driver's 0 and 1.
        sendSet (DriverParam::ducking, static_cast<uint32_t> (duckingBox.getSelectedId() - 1));
        // Asked after the switch is queued, so the driver page reads the new state.
        if (onDuckingChanged)
            onDuckingChanged();
    }
}

void RatePanel::sendRate()
{
    const int id = rateBox.getSelectedId();
    // An empty box has id 0 and sends nothing; the upper bound keeps the index inside the table.
    if (id < 1 || id > static_cast<int> (maxRates))
        return;
    sendSet (DriverParam::sampleRate, static_cast<uint32_t> (rateTable[static_cast<size_t> (id - 1)]));
}

// Posts one value under the item's own key, so a newer choice replaces a queued one for the same
// setting but not for another. When given, taken hears true only for a result of 0.
void RatePanel::sendSet (uint32_t item, uint32_t value, std::function<void (bool)> taken)
{
    client.post (DriverParam::setKey (static_cast<DriverParam::Item> (item)),
                 [this, item, value, taken] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     const int result = link.set (item, {value});
                     // Without a callback, any result but failedResult needs no follow-up.
                     if (result != DriverChannel::failedResult && !taken)
                         return {};
                     return [this, result, taken]
                     {
                         // Refused: the box goes back to the driver's value.
                         if (result == DriverChannel::failedResult)
                             refresh();
                         if (taken)
                             taken (result == 0);
                     };
                 });
}

// Sets the switch from code. The box is changed silently, so comboBoxChanged doesn't run and its
// steps are repeated here: count the move, queue the value, then tell the listener.
void RatePanel::chooseDucking (bool on, std::function<void (bool taken)> sent)
{
    duckingBox.setSelectedId (on ? 2 : 1, juce::dontSendNotification);
    // Counted like a user's move, so an earlier refresh can't undo it.
    ++moves[ducking];
    sendSet (DriverParam::ducking, on ? 1u : 0u, std::move (sent));
    if (onDuckingChanged)
        onDuckingChanged();
}

void RatePanel::buttonClicked (juce::Button* button)
{
    if (button == &resetButton)
        askAsioReset();
}

// Posts the reset only after the first of the three answers; the other two end here without a
// request.
void RatePanel::askAsioReset()
{
    const DrawnAlertScope drawnBoxes; // the framework's box carries the custom button texts
    const int answer =
        Dialogs::get().askThreeWay (juce::MessageBoxIconType::QuestionIcon, utf8 ("提示"), utf8 ("你需要复位ASIO吗?"),
                                    utf8 ("复位"), utf8 ("不复位"), utf8 ("取消"));
    if (answer == 1)
        client.post ({},
                     [] (DriverRequests::Link& link) -> DriverRequests::Delivery
                     {
                         link.set (DriverParam::resetAsio);
                         return {};
                     });
}
