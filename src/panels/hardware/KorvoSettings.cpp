// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/KorvoSettings.h"

#include "device/DriverFrame.h"

namespace
{
// Words 0, 3 and 6 are not looked at: a record may carry a mode and a microphone volume
// and still be empty.
constexpr size_t comparedWords[] = {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 13};
// The part of word 0 that a choice of items 1 to 5 replaces, software rack bit included.
constexpr int32_t lowFourBits = 0xf;
} // namespace

KorvoSettings::KorvoSettings (Sender sendRecord) : sendToCard (std::move (sendRecord)) {}

void KorvoSettings::write (size_t offset, const uint8_t* bytes, size_t count)
{
    // Working on a copy lets a write of several bytes reach the card as one record, or not at all
    // when nothing differs.
    Bytes copy = record;
    // Bytes that would fall past the end of the record are dropped.
    for (size_t i = 0; i < count && offset + i < copy.size(); ++i)
        copy[offset + i] = bytes[i];
    if (copy != record)
        send (copy);
}

void KorvoSettings::send (const Bytes& newRecord)
{
    if (isEmpty (newRecord))
        return;
    record = newRecord;
    sendToCard (record);
}

bool KorvoSettings::takeRead (const Bytes& read)
{
    // The test is on the held record, not on the one read. An empty read is therefore taken, and
    // after it further reads are refused until send keeps a record again.
    if (isEmpty (record))
        return false;
    record = read;
    return true;
}

bool KorvoSettings::isEmpty (const Bytes& record)
{
    for (const size_t index : comparedWords)
        if (wordOf (record, index) != 0)
            return false;
    return true;
}

KorvoSettings::Bytes KorvoSettings::defaults()
{
    Bytes record{};
    // Pairs of word index and value. Word 0 is 11, which has bit 3 set, so the mode list shows
    // item 6.
    const int32_t words[][2] = {{0, 11}, {1, 15}, {2, 11}, {3, 15}, {9, 7}, {10, 13}};
    for (const auto& [index, value] : words)
        setWord (record, static_cast<size_t> (index), value);
    return record;
}

int32_t KorvoSettings::wordOf (const Bytes& record, size_t index)
{
    return static_cast<int32_t> (DriverFrame::getWord (record.data() + 4 * index));
}

void KorvoSettings::setWord (Bytes& record, size_t index, int32_t value)
{
    DriverFrame::putWord (record.data() + 4 * index, static_cast<uint32_t> (value));
}

int KorvoSettings::modeItem (int32_t mode)
{
    // Tested first, since the bit outranks the mode number below it: 11 gives item 6, 3 gives item
    // 4, and 5 gives 0.
    if ((mode & softwareRackBit) != 0)
        return softwareRackItem;
    if (mode >= 0 && mode < modeItems)
        return mode + 1;
    return 0;
}

int32_t KorvoSettings::withModeItem (int32_t mode, int item)
{
    if (item == softwareRackItem)
        return mode | softwareRackBit;
    // Expects an item from 1 to 5. From 11, item 2 gives 1, and from 0x1B, item 3 gives 0x12.
    return (mode & ~lowFourBits) | (item - 1);
}
