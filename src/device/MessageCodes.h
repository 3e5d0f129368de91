// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the panel and the simulator share these codes.

#include <cstdint>

// Types of the messages that the main content receives.
namespace MsgType
{
inline constexpr int32_t driverOpened = 5;  // value 1 opened, 0 lost
inline constexpr int32_t cardReport = 6;    // value 1 present (text: description), 0 gone
inline constexpr int32_t driverStatus = 7;  // data: the status block
inline constexpr int32_t driverRefused = 8; // value 1 the driver refused a setting, 0 it takes them again
} // namespace MsgType

// Event codes of the device libraries, delivered to a card page as the type of a
// "hid_callback" message.
namespace HidEvent
{
inline constexpr int8_t gone = 1;
inline constexpr int8_t present = 2;
inline constexpr int8_t uiReady = 3;
inline constexpr int8_t uiChanged = 4;
inline constexpr int8_t progress = 5;
inline constexpr int8_t updateFound = 6;
inline constexpr int8_t linkActive = 7; // VerinPro: the library's link to the card is up
inline constexpr int8_t uiChangedByKey = 8;
inline constexpr int8_t timedOut = 10;
inline constexpr int8_t userReady = 11;
inline constexpr int8_t recordReady = 14;

// The Korvo library speaks codes of its own.
inline constexpr int8_t korvoUnavailable = 1;
inline constexpr int8_t korvoDisconnected = 2;
inline constexpr int8_t korvoSettingsReady = 3;
inline constexpr int8_t korvoPresent = 4;
} // namespace HidEvent

// Texts and values that mean "nothing" or name a message.
namespace Sentinel
{
inline constexpr const char* hidCallback = "hid_callback";              // text of a library event message
inline constexpr const char* progressMessage = "hard_have_new_process"; // upgrade progress to the replacement window
inline constexpr const char* playPath = "play_path";
inline constexpr const char* stopPlay = "stop_play";
inline constexpr const char* modeOff = "OFF";         // no card, or no driver
inline constexpr const char* modeOther = "OTHER";     // a card the panel does not know
inline constexpr const char* noCardModel = "default"; // model text and description of a gone card
inline constexpr int noProductId = 0xFFFF;            // no product id applied yet
} // namespace Sentinel

// Firmware upgrade status words reported by "getUpdateInfo".
namespace UpgradeStatus
{
inline constexpr int32_t full = 1000;   // scale of the progress
inline constexpr int32_t done = 999;    // at or above: the upgrade ended
inline constexpr int32_t failed = 2000; // the card reports an error
} // namespace UpgradeStatus
