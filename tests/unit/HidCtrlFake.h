// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A card and its device control library in memory, for the pages' unit tests: the entry
// points read the card's blocks and record every send. One fake at a time; all calls on
// the test's message thread.

#include "device/HidCtrlLibrary.h"

#include <cstring>
#include <string>
#include <vector>

// The entry points are lambdas without captures, so they reach the fake through the static pointer
// behind current(), which the constructor sets and the destructor clears. A test fills the public
// fields, hands library() or korvoLibrary() to a page, then reads the recorded sends. The fake
// must outlive every call made through its tables, as the entry points use the pointer without a
// null check.
class HidCtrlFake
{
public:
    // The two sizes also decide how many bytes each block read or send copies, since the entry
    // points receive only a pointer. The caller's buffers must be at least that long.
    explicit HidCtrlFake (size_t uiSize = HidCtrl::tamselUiSize, size_t userSize = HidCtrl::tamselUserSize)
        : ui (uiSize, 0), user (userSize, 0)
    {
        current() = this;
    }
    ~HidCtrlFake() { current() = nullptr; }

    // A copy would not register itself, yet destroying it would clear the pointer to the original.
    HidCtrlFake (const HidCtrlFake&) = delete;
    HidCtrlFake& operator= (const HidCtrlFake&) = delete;

    // The table holds no card data, so fields changed after it is made show up in the next call.
    HidCtrlEntryPoints table() const
    {
        HidCtrlEntryPoints e;
        e.initHIDCtrl = [] (HidCtrlCallback cb)
        {
            current()->callback = cb;
            return 0;
        };
        e.getDeviceInfo = [] (unsigned char* info)
        {
            std::memcpy (info, current()->deviceInfo.data(), HidCtrl::deviceInfoSize);
            return 0;
        };
        e.getUIPara = [] (unsigned char* block)
        {
            // Counted so that a test can tell whether a page read the block again.
            ++current()->uiReads;
            std::memcpy (block, current()->ui.data(), current()->ui.size());
            return 0;
        };
        e.SendUIPara = [] (const unsigned char* block)
        {
            auto& f = *current();
            f.uiSends.emplace_back (block, block + f.ui.size());
            // The sent block becomes the card's state, so the next getUIPara returns it, while
            // uiSends keeps the earlier ones.
            f.ui = f.uiSends.back();
            f.sends.push_back ({"SendUIPara", f.ui});
            return 0;
        };
        e.getUserPara = [] (unsigned char* block)
        {
            std::memcpy (block, current()->user.data(), current()->user.size());
            return 0;
        };
        e.SendUserPara = [] (const unsigned char* block)
        {
            auto& f = *current();
            f.userSends.emplace_back (block, block + f.user.size());
            f.user = f.userSends.back();
            f.sends.push_back ({"SendUserPara", f.user});
            return 0;
        };
        e.getUpdateInfo = [] (int32_t* status, char* version, char* spare, char* description)
        {
            auto& f = *current();
            *status = f.status;
            // At most size minus one bytes are written. A longer text is cut and the last byte
            // left as it was, so the caller's buffer should start zeroed.
            std::strncpy (version, f.newVersion.c_str(), HidCtrl::updateVersionSize - 1);
            std::strncpy (spare, "spare", HidCtrl::updateVersionSize - 1);
            std::strncpy (description, f.description.c_str(), HidCtrl::updateDescriptionSize - 1);
            return 0;
        };
        e.checkSpecUpdate = [] (const char* code)
        {
            current()->checks.emplace_back (code);
            return 0;
        };
        addVerinProEntries (e);
        return e;
    }

    // The Korvo library's entry points instead of the others.
    HidCtrlEntryPoints korvoTable() const
    {
        HidCtrlEntryPoints e;
        e.ExportedFunction = [] (HidCtrlCallback cb)
        {
            current()->callback = cb;
            return 0;
        };
        e.DeviceGetInfo = [] (unsigned char* info)
        {
            std::memcpy (info, current()->korvoInfo.data(), HidCtrl::korvoInfoSize);
            return 0;
        };
        e.DeviceGetSetting = [] (unsigned char* record)
        {
            std::memcpy (record, current()->korvoSettings.data(), HidCtrl::korvoSettingsSize);
            return 0;
        };
        // Takes a whole settings record and keeps it, so DeviceGetSetting then returns it. It is
        // logged in settingsSends, not in sends.
        e.ExportedFunction2 = [] (const unsigned char* record)
        {
            auto& f = *current();
            f.settingsSends.emplace_back (record, record + HidCtrl::korvoSettingsSize);
            std::memcpy (f.korvoSettings.data(), record, HidCtrl::korvoSettingsSize);
            return 0;
        };
        return e;
    }

    HidCtrlLibrary korvoLibrary() const { return HidCtrlLibrary (korvoTable()); }

    // One little-endian word of the Korvo card's settings record.
    void setKorvoWord (size_t index, int32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            korvoSettings[4 * index + i] = static_cast<uint8_t> ((static_cast<uint32_t> (value) >> (8 * i)) & 0xffu);
    }

    // The Korvo card's serial number as its library writes it: UTF-16, little-endian.
    void setSerial (const std::u16string& serial)
    {
        korvoInfo.fill (0);
        for (size_t i = 0; i < serial.size() && 2 * i + 1 < korvoInfo.size(); ++i)
        {
            korvoInfo[2 * i] = static_cast<uint8_t> (serial[i] & 0xff);
            korvoInfo[2 * i + 1] = static_cast<uint8_t> (serial[i] >> 8);
        }
    }

    HidCtrlLibrary library() const { return HidCtrlLibrary (table()); }

    // The card's device info: model, software and hardware version texts (GBK).
    void describe (const std::string& model, const std::string& software, const std::string& hardware)
    {
        deviceInfo.fill (0);
        std::memcpy (deviceInfo.data() + HidCtrl::modelOffset, model.data(), model.size());
        std::memcpy (deviceInfo.data() + HidCtrl::softwareVersionOffset, software.data(), software.size());
        std::memcpy (deviceInfo.data() + HidCtrl::hardwareVersionOffset, hardware.data(), hardware.size());
    }

    // Calls the callback the page handed to init, as the library's thread would.
    void event (int8_t code) const
    {
        if (callback != nullptr)
            callback (code);
    }

    HidCtrlLibrary::DeviceInfo deviceInfo{};
    std::vector<uint8_t> ui, user;
    HidCtrlLibrary::KorvoInfo korvoInfo{};
    HidCtrlLibrary::KorvoSettings korvoSettings{};
    std::vector<std::vector<uint8_t>> settingsSends;
    int32_t status = 0;
    std::string newVersion, description;

    HidCtrlCallback callback = nullptr;
    std::vector<std::vector<uint8_t>> uiSends, userSends;
    std::vector<std::string> checks;
    int uiReads = 0;

    // The VerinPro card's effect record, and every send in order with its bytes (SetEnv
    // logs its operation and scene as two bytes).
    struct Send
    {
        std::string entry;
        std::vector<uint8_t> bytes;
    };
    // Parentheses matter here: braces would make a vector of listed elements instead of a zeroed
    // record of this size.
    std::vector<uint8_t> record = std::vector<uint8_t> (HidCtrl::effectRecordSize, 0);
    // Keeps the order across different entry points, which the separate lists cannot show. Saves,
    // update checks and Korvo settings are not logged here.
    std::vector<Send> sends;
    int effectSaves = 0;

    std::vector<std::string> sentEntries() const
    {
        std::vector<std::string> names;
        for (const auto& send : sends)
            names.push_back (send.entry);
        return names;
    }

private:
    // The bytes pointer starts at the part itself, and the offset says where it belongs in the
    // record. After a mic send, getUIParaF10 returns the new mic block with the rest unchanged.
    static void logRecordPart (const char* entry, const unsigned char* bytes, size_t offset, size_t size)
    {
        auto& f = *current();
        std::memcpy (f.record.data() + offset, bytes, size);
        f.sends.push_back ({entry, std::vector<uint8_t> (bytes, bytes + size)});
    }

    static void addVerinProEntries (HidCtrlEntryPoints& e)
    {
        e.getUIParaF10 = [] (unsigned char* record)
        {
            std::memcpy (record, current()->record.data(), HidCtrl::effectRecordSize);
            return 0;
        };
        e.SendUIParaF10MIC = [] (const unsigned char* block)
        {
            logRecordPart ("SendUIParaF10MIC", block, HidCtrl::micBlockOffset, HidCtrl::micBlockSize);
            return 0;
        };
        e.SendUIParaF10REB = [] (const unsigned char* block)
        {
            logRecordPart ("SendUIParaF10REB", block, HidCtrl::reverbBlockOffset, HidCtrl::reverbBlockSize);
            return 0;
        };
        e.SendUIParaF10ECHO = [] (const unsigned char* block)
        {
            logRecordPart ("SendUIParaF10ECHO", block, HidCtrl::echoBlockOffset, HidCtrl::echoBlockSize);
            return 0;
        };
        e.SendUIParaF10Setting = [] (const unsigned char* record)
        {
            logRecordPart ("SendUIParaF10Setting", record, 0, HidCtrl::effectRecordSize);
            return 0;
        };
        // Only counts the save: the record already holds whatever was sent.
        e.SaveF10Setting = []
        {
            ++current()->effectSaves;
            return 0;
        };
        e.SetEnv = [] (int32_t operation, int32_t scene)
        {
            // Only the low byte of each value is logged, so a scene of 256 would read as 0.
            current()->sends.push_back ({"SetEnv", {static_cast<uint8_t> (operation), static_cast<uint8_t> (scene)}});
            return 0;
        };
    }

    // Returns a reference so that the constructor and destructor can assign the pointer. The
    // function-local static gives the header one shared pointer without a separate definition.
    static HidCtrlFake*& current()
    {
        static HidCtrlFake* fake = nullptr;
        return fake;
    }
};
