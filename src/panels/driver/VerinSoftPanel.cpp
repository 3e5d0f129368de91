// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/driver/VerinSoftPanel.h"

#include "platform/Utf8.h"

namespace
{
constexpr float captionHeight = 15.0f;
constexpr int gap = 20;
} // namespace

// Rows are destination channels, columns source channels: WIN IN 0-11 and WIN OUT 0-11
// from 0, ASIO IN and ASIO OUT from 12, DEVICE OUT and DEVICE IN from 20.
const std::array<VerinSoftPanel::RoutePair, VerinSoftPanel::switchCount> VerinSoftPanel::routePairs{{
    {.caption = "  伴奏内放:", .row0 = 0, .column0 = 0, .row1 = 1, .column1 = 1},
    {.caption = "伴奏去连麦:", .row0 = 2, .column0 = 0, .row1 = 3, .column1 = 1},
    {.caption = "连麦去直播:", .row0 = 0, .column0 = 2, .row1 = 1, .column1 = 3},
    {.caption = "  连麦内放:", .row0 = 2, .column0 = 2, .row1 = 3, .column1 = 3},
    {.caption = "ASIO录声卡:", .row0 = 12, .column0 = 20, .row1 = 13, .column1 = 21},
    {.caption = "声卡听ASIO:", .row0 = 20, .column0 = 12, .row1 = 21, .column1 = 13},
    {.caption = "ASIO录电脑:", .row0 = 12, .column0 = 0, .row1 = 13, .column1 = 1},
    {.caption = "电脑录ASIO:", .row0 = 0, .column0 = 12, .row1 = 1, .column1 = 13},
}};

VerinSoftPanel::VerinSoftPanel (DriverRequests* requests) : client (requests), ducking (requests, captionHeight)
{
    ducking.attach (*this, *this);
    int x = 20;
    for (auto& row : ducking.rows())
    {
        row.caption.setBounds (x, 30, 80, 24);
        row.slider->setBounds (x + 80, 30, 160, 24);
        x += 80 + 160 + gap;
    }
    buildSwitches();
}

VerinSoftPanel::~VerinSoftPanel()
{
    for (auto& box : switches)
        box.removeListener (this);
}

void VerinSoftPanel::buildSwitches()
{
    for (size_t i = 0; i < switchCount; ++i)
    {
        const int column = static_cast<int> (i % 4);
        const int y = i < 4 ? 84 : 138;
        const int x = 20 + column * (95 + 80 + gap);

        auto& caption = switchCaptions[i];
        caption.setText (utf8 (routePairs[i].caption), juce::dontSendNotification);
        caption.setFont (juce::Font (captionHeight));
        caption.setColour (juce::Label::textColourId, juce::Colours::white);
        caption.setBounds (x, y, 95, 24);
        addAndMakeVisible (caption);

        auto& box = switches[i];
        box.setComponentID ("routeSwitch" + juce::String (i + 1));
        box.addItem (utf8 ("关闭"), itemOff);
        box.addItem (utf8 ("打开"), itemOn);
        box.setAlpha (0.7f);
        box.setBounds (x + 95, y, 80, 26);
        // No notification: a switch writes the driver only when the user moves it.
        box.setSelectedId (itemOff, juce::dontSendNotification);
        box.addListener (this);
        addAndMakeVisible (box);
    }
}

void VerinSoftPanel::sliderValueChanged (juce::Slider* slider)
{
    if (ducking.owns (slider))
        ducking.send();
}

void VerinSoftPanel::comboBoxChanged (juce::ComboBox* box)
{
    for (size_t i = 0; i < switchCount; ++i)
        if (box == &switches[i])
            sendSwitch (i);
}

void VerinSoftPanel::sendSwitch (size_t index)
{
    ++switchMoves[index];
    const int32_t value = switches[index].getSelectedId() == itemOn ? 1 : 0;
    const auto& pair = routePairs[index];
    const auto cell0 = static_cast<size_t> (pair.cell0()), cell1 = static_cast<size_t> (pair.cell1());
    // Read-modify-write as one job: every cell but the switch's own pair stays as the
    // driver has it, and no other routing write can come between the read and the write.
    client.post ("route-switch-" + std::to_string (index),
                 [this, value, cell0, cell1] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     auto matrix = link.readRoutes();
                     if (!matrix)
                     {
                         link.noteRefused();
                         return [this] { refreshSwitches(); };
                     }
                     matrix->cells[cell0] = value;
                     matrix->cells[cell1] = value;
                     if (link.writeRoutes (*matrix) == 0)
                         return {};
                     return [this] { refreshSwitches(); };
                 });
}

void VerinSoftPanel::refresh()
{
    ducking.refresh();
    refreshSwitches();
}

void VerinSoftPanel::refreshSwitches()
{
    const auto asked = switchMoves;
    client.post ({},
                 [this, asked] (DriverRequests::Link& link) -> DriverRequests::Delivery
                 {
                     const auto matrix = link.readRoutes();
                     if (!matrix)
                         return {};
                     return [this, asked, read = *matrix] { showSwitches (read, asked); };
                 });
}

void VerinSoftPanel::showSwitches (const RouteMatrix& matrix, const std::array<unsigned, switchCount>& asked)
{
    for (size_t i = 0; i < switchCount; ++i)
    {
        // A switch the user moved after the read was asked for keeps what the user chose.
        if (asked[i] != switchMoves[i])
            continue;
        const auto& pair = routePairs[i];
        // Any non-zero cell connects, as the routing page reads it. A half-set pair shows
        // off without being written: its one set cell is the user's routing.
        const bool on = matrix.cells[static_cast<size_t> (pair.cell0())] != 0 &&
                        matrix.cells[static_cast<size_t> (pair.cell1())] != 0;
        switches[i].setSelectedId (on ? itemOn : itemOff, juce::dontSendNotification);
    }
}
