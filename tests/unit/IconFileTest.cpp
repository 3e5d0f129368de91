// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon's .ico file, read back as Windows reads it: the directory, each size's
// bitmap (bottom-up rows, straight alpha, transparency mask) and the 256-pixel PNG.
#include "skin/IconFile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Packs small test pictures with IconFile::pack and parses the resulting bytes independently,
// field by field. All numbers go through this little-endian reader, which throws if the file is
// too short. The directory is turned into entries first, and their offsets then lead the pixel and
// mask helpers to each image. The last test expects an empty result for pictures that cannot form
// an icon.
std::uint32_t read (const Bytes& bytes, size_t at, int byteCount)
{
    std::uint32_t value = 0;
    // Starts with the highest byte: for the bytes 00 01 the value becomes 1, then 256. More than
    // four bytes would overflow the result.
    for (int i = byteCount - 1; i >= 0; --i)
        value = (value << 8) | bytes.at (at + static_cast<size_t> (i));
    return value;
}

struct Entry
{
    // The file keeps width and height in one byte each, so 256 shows up here as 0.
    int width, height, planes, bitCount;
    size_t size, offset;
};

std::vector<Entry> entriesOf (const Bytes& file)
{
    std::vector<Entry> entries;
    for (size_t i = 0; i < read (file, 4, 2); ++i)
    {
        // Entries of 16 bytes follow a 6-byte header, so the third one starts at 38.
        const size_t at = 6 + 16 * i;
        entries.push_back ({static_cast<int> (read (file, at, 1)), static_cast<int> (read (file, at + 1, 1)),
                            static_cast<int> (read (file, at + 4, 2)), static_cast<int> (read (file, at + 6, 2)),
                            read (file, at + 8, 4), read (file, at + 12, 4)});
    }
    return entries;
}

// Three different channel values, so that swapped red and blue would show.
const juce::Colour opaque (0xff102030);
// Left premultiplied, the red would be about 128 instead of 255, far outside the tolerance of 8 in
// `nearly`.
const juce::Colour halfRed (0x80ff0000);

// Opaque at the top-left corner, half transparent at the top-right, clear elsewhere: rows
// stored upside down or alpha left premultiplied show at once.
juce::Image picture (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    // The two marked corners are distinct only if the size is at least 2.
    image.setPixelAt (0, 0, opaque);
    image.setPixelAt (size - 1, 0, halfRed);
    return image;
}

// Equal but for the rounding of the framework's premultiplied pixels; premultiplied alpha
// left in the file is far off.
bool nearly (juce::Colour a, juce::Colour b)
{
    const auto close = [] (int x, int y) { return std::abs (x - y) <= 8; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen()) && close (a.getBlue(), b.getBlue()) &&
           a.getAlpha() == b.getAlpha();
}

// The colour of one pixel of a bitmap entry, as blue, green, red, alpha.
juce::Colour bitmapPixel (const Bytes& file, const Entry& entry, int x, int y)
{
    const int size = static_cast<int> (read (file, entry.offset + 4, 4));
    // Skips the 40-byte header and counts rows from the bottom. For size 16, pixel (15, 0) lies
    // (15 * 16 + 15) * 4 = 1020 bytes into the colours.
    const size_t at = entry.offset + 40 + static_cast<size_t> (((size - 1 - y) * size + x) * 4);
    return juce::Colour (file.at (at + 2), file.at (at + 1), file.at (at), file.at (at + 3));
}

bool maskedAsTransparent (const Bytes& file, const Entry& entry, int x, int y)
{
    const int size = static_cast<int> (read (file, entry.offset + 4, 4));
    // Mask rows hold one bit per pixel and are padded to four bytes: 16 pixels take 4 bytes, and
    // 48 take 8 although 6 would hold them.
    const int rowBytes = ((size + 31) / 32) * 4;
    const size_t at = entry.offset + 40 + static_cast<size_t> (size * size * 4 + (size - 1 - y) * rowBytes + x / 8);
    // The leftmost pixel is the highest bit, so x = 0 tests 0x80 and x = 15 tests 0x01 of the
    // second byte.
    return (file.at (at) & (0x80 >> (x % 8))) != 0;
}
} // namespace

TEST (IconFile, EachSizeIsStoredAsWindowsReadsIt)
{
    const int sizes[] = {16, 32, 48, 256};
    std::vector<juce::Image> pictures;
    for (const int size : sizes)
        pictures.push_back (picture (size));
    const auto file = IconFile::pack (pictures);
    ASSERT_FALSE (file.empty());

    EXPECT_EQ (read (file, 0, 2), 0u);
    EXPECT_EQ (read (file, 2, 2), 1u) << "an icon, not a cursor";
    const auto entries = entriesOf (file);
    ASSERT_EQ (entries.size(), std::size (sizes));

    // With four pictures the first image must start at 6 + 64 = 70.
    size_t expectedOffset = 6 + 16 * entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const int size = sizes[i];
        const auto& entry = entries[i];
        SCOPED_TRACE (size);
        EXPECT_EQ (entry.width, size % 256) << "256 is written as 0";
        EXPECT_EQ (entry.height, size % 256);
        EXPECT_EQ (entry.planes, 1);
        EXPECT_EQ (entry.bitCount, 32);
        EXPECT_EQ (entry.offset, expectedOffset) << "images follow the directory without gaps";
        expectedOffset = entry.offset + entry.size;
        // Checked before the image is read, since the PNG branch hands a raw pointer and length to
        // the decoder.
        ASSERT_LE (expectedOffset, file.size());

        if (size == 256)
        {
            const juce::Image decoded = juce::ImageFileFormat::loadFrom (&file[entry.offset], entry.size);
            ASSERT_TRUE (decoded.isValid()) << "a PNG";
            EXPECT_EQ (decoded.getWidth(), 256);
            EXPECT_EQ (decoded.getPixelAt (0, 0), opaque);
            EXPECT_TRUE (nearly (decoded.getPixelAt (255, 0), halfRed))
                << decoded.getPixelAt (255, 0).toDisplayString (true);
            // The checks below are for the bitmap layout, which a PNG does not have.
            continue;
        }
        EXPECT_EQ (read (file, entry.offset, 4), 40u) << "a bitmap info header";
        EXPECT_EQ (read (file, entry.offset + 4, 4), static_cast<std::uint32_t> (size));
        // The header's height covers the colour rows plus the mask rows, so 16 becomes 32.
        EXPECT_EQ (read (file, entry.offset + 8, 4), static_cast<std::uint32_t> (size * 2)) << "colours and mask";
        EXPECT_EQ (read (file, entry.offset + 14, 2), 32u);
        // For size 16 this is 40 + 1024 + 64 = 1128 bytes.
        EXPECT_EQ (entry.size, static_cast<size_t> (40 + size * size * 4 + ((size + 31) / 32) * 4 * size));
        EXPECT_EQ (bitmapPixel (file, entry, 0, 0), opaque) << "the top row is stored last";
        EXPECT_TRUE (nearly (bitmapPixel (file, entry, size - 1, 0), halfRed))
            << "straight alpha: " << bitmapPixel (file, entry, size - 1, 0).toDisplayString (true);
        EXPECT_EQ (bitmapPixel (file, entry, 1, 1).getAlpha(), 0);
        EXPECT_FALSE (maskedAsTransparent (file, entry, 0, 0));
        EXPECT_FALSE (maskedAsTransparent (file, entry, size - 1, 0)) << "half transparent is not masked";
        EXPECT_TRUE (maskedAsTransparent (file, entry, 1, 0));
        // The bottom-left pixel is in the first mask row stored, which together with the top-row
        // checks shows that the mask is also bottom-up.
        EXPECT_TRUE (maskedAsTransparent (file, entry, 0, size - 1));
    }
    EXPECT_EQ (expectedOffset, file.size()) << "nothing after the last image";
}

TEST (IconFile, RefusesPicturesThatAreNoIcon)
{
    // An empty result is how pack refuses. The two equal sizes are kept apart by another one, so
    // comparing neighbours alone would not find them.
    const struct
    {
        const char* what;
        std::vector<juce::Image> pictures;
    } cases[] = {
        {"no picture", {}},
        {"an empty picture", {juce::Image()}},
        {"not square", {juce::Image (juce::Image::ARGB, 32, 16, true)}},
        {"larger than 256", {picture (257)}},
        {"two of one size", {picture (32), picture (16), picture (32)}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE (IconFile::pack (c.pictures).empty()) << c.what;
}
