// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/HidCtrlLibrary.h"
#include "panels/bound/ByteBlock.h"

#include <functional>

// The Korvo card's settings record as the page holds it: fourteen little-endian 32-bit
// words, the one last read from or sent to the card. Its send rule is the card's own: a
// record whose compared words are all 0 is "empty" and never kept nor sent, and a read is
// taken only while the held record is not empty.
class KorvoSettings : public ByteBlock
{
public:
    using Bytes = HidCtrlLibrary::KorvoSettings;
    using Sender = std::function<void (const Bytes&)>;

    static constexpr size_t wordCount = HidCtrl::korvoSettingsSize / 4;
    static constexpr size_t modeWord = 0;
    static constexpr size_t monitorWord = 1;
    static constexpr size_t microphoneWord = 3;
    static constexpr int32_t softwareRackBit = 8;
    static constexpr int softwareRackItem = 6;
    static constexpr int modeItems = 5; // items 1 to 5: modes 0 to 4

    explicit KorvoSettings (Sender sendRecord);

    size_t size() const override { return HidCtrl::korvoSettingsSize; }
    uint8_t at (size_t index) const override { return record[index]; }
    // Changes a copy; a copy that differs from the held record goes through send().
    void write (size_t offset, const uint8_t* bytes, size_t count) override;

    // The send rule: an empty record is dropped; any other is kept and handed to the card.
    void send (const Bytes& newRecord);
    // Takes a record read from the card, unless the held one is empty; true when taken.
    bool takeRead (const Bytes& read);

    const Bytes& bytes() const { return record; }
    int32_t word (size_t index) const { return wordOf (record, index); }

    static bool isEmpty (const Bytes& record);
    // What the page installs when the card reports itself present.
    static Bytes defaults();
    static int32_t wordOf (const Bytes& record, size_t index);
    static void setWord (Bytes& record, size_t index, int32_t value);

    // The mode combo's item for word 0: 6 (software rack) when bit 3 is set, 1 to 5 for the
    // modes 0 to 4, 0 (keep what is shown) for anything else.
    static int modeItem (int32_t mode);
    // Word 0 after choosing an item: 6 sets bit 3 and keeps the rest; 1 to 5 replace the
    // low four bits by item - 1, which clears bit 3.
    static int32_t withModeItem (int32_t mode, int item);

private:
    Bytes record{};
    Sender sendToCard;
};
