// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SongTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Where Debian's package of the face puts it.
constexpr const char* songFontFile = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf";

// FreeType reads the file through this stream, a few bytes at a time, instead of mapping it.
unsigned long readFontFile (FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    // For a count of zero FreeType takes the result as an error code, 0 meaning success; otherwise
    // as the number of bytes read.
    if (count == 0) // a seek: reads say where they start
        return offset <= stream->size ? 0 : 1;
    const auto got = ::pread (static_cast<int> (stream->descriptor.value), buffer, count, static_cast<off_t> (offset));
    // A -1 cast to unsigned would pass for a huge count; 0 is a short read, which FreeType treats
    // as a failure.
    return got < 0 ? 0 : static_cast<unsigned long> (got);
}

// The framework's conversion of a glyph outline, kept point for point so that the panel's
// text is drawn exactly as the framework would draw it from the same face.
bool outlineToPath (juce::Path& shape, const FT_Outline& outline, float scaleX)
{
    // Font coordinates grow upwards and the path's grow downwards, so y is flipped.
    const auto scaleY = -scaleX;
    const auto* contours = outline.contours;
    const auto* tags = outline.tags;
    const auto* points = outline.points;
    const auto at = [&] (int index)
    {
        return juce::Point<float> (scaleX * static_cast<float> (points[index].x),
                                   scaleY * static_cast<float> (points[index].y));
    };

    for (int c = 0; c < outline.n_contours; ++c)
    {
        // contours holds the index of each contour's last point: with {3, 7} the second contour
        // runs from 4 to 7.
        const int startPoint = c == 0 ? 0 : contours[c - 1] + 1;
        const int endPoint = contours[c];

        for (int p = startPoint; p <= endPoint; ++p)
        {
            const auto point = at (p);
            if (p == startPoint)
            {
                // The curve does not pass through a conic control point, so a contour beginning
                // with one starts at its last point if that is on the curve, else halfway between
                // the two: (0, 0) and (10, 0) give (5, 0).
                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    auto start = at (endPoint);
                    if (FT_CURVE_TAG (tags[endPoint]) != FT_CURVE_TAG_ON)
                        start = (point + start) * 0.5f;
                    shape.startNewSubPath (start);
                }
                else
                {
                    shape.startNewSubPath (point);
                }
            }

            if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
            {
                if (p != startPoint)
                    shape.lineTo (point);
            }
            else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
            {
                // Two conic control points in a row imply a curve point midway, and the second is
                // left for the next turn. An on-curve end is stepped over, or it would get a line
                // as well. The last point wraps round to the first.
                const int nextIndex = p == endPoint ? startPoint : p + 1;
                auto end = at (nextIndex);
                if (FT_CURVE_TAG (tags[nextIndex]) == FT_CURVE_TAG_CONIC)
                    end = (point + end) * 0.5f;
                else
                    ++p;
                shape.quadraticTo (point, end);
            }
            else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
            {
                // A cubic needs two control points and an end on the curve; a pair that closes the
                // contour ends at its start point. The range test comes first, so no tag beyond
                // the contour is read.
                const int next1 = p + 1;
                const int next2 = p == endPoint - 1 ? startPoint : p + 2;
                if (p >= endPoint || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC ||
                    FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                    return false;
                shape.cubicTo (point, at (next1), at (next2));
                p += 2;
            }
        }
        shape.closeSubPath();
    }
    return true;
}

// Glyphs are loaded when first drawn, on the message thread, as the framework's are.
class StreamedTypeface : public juce::CustomTypeface
{
public:
    bool openFile (const char* path, const juce::String& familyName)
    {
        descriptor = ::open (path, O_RDONLY | O_CLOEXEC);
        struct stat status
        {
        };
        if (descriptor < 0 || ::fstat (descriptor, &status) != 0 || FT_Init_FreeType (&library) != 0)
            return false;
        stream.descriptor.value = descriptor;
        stream.size = static_cast<unsigned long> (status.st_size);
        stream.read = readFontFile;
        FT_Open_Args arguments{};
        arguments.flags = FT_OPEN_STREAM;
        arguments.stream = &stream;
        // A face with kerning pairs is left to the framework, which adds them to each glyph.
        if (FT_Open_Face (library, &arguments, 0, &face) != 0 || face->family_name != familyName ||
            (face->face_flags & FT_FACE_FLAG_KERNING) != 0 || FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
            return false;
        // The descender is normally negative, so this is the full height: 880 and -120 give 1000,
        // and an ascent of 0.88.
        const auto height = static_cast<float> (face->ascender - face->descender);
        setCharacteristics (familyName, face->style_name, static_cast<float> (face->ascender) / height, L' ');
        return true;
    }

    ~StreamedTypeface() override
    {
        // The face goes before the library that owns it, and the descriptor it reads through goes
        // last. The tests cover an openFile that stopped half-way.
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
        if (descriptor >= 0)
            ::close (descriptor);
    }

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        const auto index = FT_Get_Char_Index (face, static_cast<FT_ULong> (character));
        // openFile sets no size on the face: outlines come in font units, and scale alone brings
        // them to a height of 1.
        constexpr auto unscaledOutline =
            FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;
        if (FT_Load_Glyph (face, index, unscaledOutline) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;
        const auto scale = 1.0f / static_cast<float> (face->ascender - face->descender);
        juce::Path shape;
        if (!outlineToPath (shape, face->glyph->outline, scale))
            return false;
        // The advance shares the outline's scale: 500 units at a height of 1000 become 0.5.
        addGlyph (character, shape, static_cast<float> (face->glyph->metrics.horiAdvance) * scale);
        return true;
    }

private:
    int descriptor = -1;
    // The open face reads through this stream, so it must stay in place as long as the face lives.
    FT_StreamRec stream{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};
} // namespace

juce::Typeface::Ptr SongTypeface::open (const juce::String& familyName)
{
    auto typeface = new StreamedTypeface();
    // Owned before openFile runs, so a failed open deletes the typeface and releases whatever it
    // had opened.
    juce::Typeface::Ptr owner (typeface);
    if (!typeface->openFile (songFontFile, familyName))
        return {};
    return owner;
}
