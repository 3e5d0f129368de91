// SPDX-License-Identifier: GPL-3.0-or-later
#include "skin/IconFile.h"

#include <set>

namespace
{
using Bytes = std::vector<std::uint8_t>;

void append (Bytes& out, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i)
        out.push_back (static_cast<std::uint8_t> ((value >> (8 * i)) & 0xffu));
}

constexpr int directorySize = 6;
constexpr int entrySize = 16;
constexpr int bitmapHeaderSize = 40;

// Rows of the transparency mask are padded to whole 32-bit words.
int maskRowBytes (int width)
{
    return ((width + 31) / 32) * 4;
}
} // namespace

std::vector<std::uint8_t> IconFile::pack (const std::vector<juce::Image>& pictures)
{
    if (!acceptable (pictures))
        return {};

    std::vector<Bytes> images;
    for (const auto& picture : pictures)
    {
        images.push_back (picture.getWidth() >= largestSize ? png (picture) : bitmap (picture));
        if (images.back().empty())
            return {};
    }

    Bytes out;
    append (out, 0, 2); // reserved
    append (out, 1, 2); // an icon, not a cursor
    append (out, static_cast<std::uint32_t> (pictures.size()), 2);
    auto offset = static_cast<std::uint32_t> (directorySize + entrySize * pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i)
    {
        const int size = pictures[i].getWidth();
        // A width and height of 256 are written as 0: the field is one byte.
        append (out, static_cast<std::uint32_t> (size % largestSize), 1);
        append (out, static_cast<std::uint32_t> (size % largestSize), 1);
        append (out, 0, 1);  // no palette
        append (out, 0, 1);  // reserved
        append (out, 1, 2);  // colour planes
        append (out, 32, 2); // bits per pixel
        append (out, static_cast<std::uint32_t> (images[i].size()), 4);
        append (out, offset, 4);
        offset += static_cast<std::uint32_t> (images[i].size());
    }
    for (const auto& image : images)
        out.insert (out.end(), image.begin(), image.end());
    return out;
}

std::vector<std::uint8_t> IconFile::bitmap (const juce::Image& picture)
{
    const int size = picture.getWidth();
    const int maskRow = maskRowBytes (size);
    Bytes out;
    append (out, bitmapHeaderSize, 4);
    append (out, static_cast<std::uint32_t> (size), 4);
    // The height counts the colour rows and the mask rows together.
    append (out, static_cast<std::uint32_t> (size * 2), 4);
    append (out, 1, 2);  // planes
    append (out, 32, 2); // bits per pixel
    append (out, 0, 4);  // uncompressed
    append (out, static_cast<std::uint32_t> (size * size * 4 + maskRow * size), 4);
    for (int i = 0; i < 4; ++i)
        append (out, 0, 4); // resolution and palette: none

    // Rows run bottom-up, pixels as blue, green, red, alpha with straight (not premultiplied) alpha.
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
        {
            const auto colour = pixels.getPixelColour (x, y);
            out.push_back (colour.getBlue());
            out.push_back (colour.getGreen());
            out.push_back (colour.getRed());
            out.push_back (colour.getAlpha());
        }
    // The mask marks fully transparent pixels, for readers that ignore the alpha channel.
    for (int y = size - 1; y >= 0; --y)
    {
        Bytes row (static_cast<size_t> (maskRow), 0);
        for (int x = 0; x < size; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() == 0)
                row[static_cast<size_t> (x / 8)] |= static_cast<std::uint8_t> (0x80u >> (x % 8));
        out.insert (out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<std::uint8_t> IconFile::png (const juce::Image& picture)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat format;
    if (!format.writeImageToStream (picture, stream))
        return {};
    const auto* data = static_cast<const std::uint8_t*> (stream.getData());
    return Bytes (data, data + stream.getDataSize());
}

bool IconFile::acceptable (const std::vector<juce::Image>& pictures)
{
    if (pictures.empty())
        return false;
    std::set<int> sizes;
    for (const auto& picture : pictures)
    {
        const int size = picture.getWidth();
        if (!picture.isValid() || picture.getHeight() != size || size > largestSize || !sizes.insert (size).second)
            return false;
    }
    return true;
}
