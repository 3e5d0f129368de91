// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the panel's own skin: every button, title-bar and background image of the "ui"
// folder and the program icon, at the sizes the controls use, and the program icon for the
// desktop's icon theme and for the Windows program. Run at build time:
//   sorell-artgen <program folder>
//   sorell-artgen --icons <icon theme folder> <icon name>
//   sorell-artgen --ico <icon file>

#include "skin/IconFile.h"
#include "skin/Skin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace
{
using juce::Colour;

// One palette for the whole skin: the four button states must be told apart at a glance.
struct StateColours
{
    Colour top, bottom, border, text;
};

const StateColours disabledState{Colour (0xff585b60), Colour (0xff45474b), Colour (0xff34363a), Colour (0xffa4a6a9)};
const StateColours normalState{Colour (0xff2f5d8c), Colour (0xff1c3c60), Colour (0xff12283f), Colour (0xffffffff)};
const StateColours overState{Colour (0xff4f86bf), Colour (0xff30608f), Colour (0xff1d4166), Colour (0xffffffff)};
const StateColours pressedState{Colour (0xfff0a032), Colour (0xffc46d12), Colour (0xff7a420a), Colour (0xffffffff)};

// States in file-digit order: 1 disabled, 2 normal, 3 mouse over, 4 pressed or on.
const StateColours* const states[] = {&disabledState, &normalState, &overState, &pressedState};

juce::Font captionFont (float height)
{
    return juce::Font (Skin::songTypefaceName, height, juce::Font::bold);
}

class Writer
{
public:
    explicit Writer (juce::File root) : root (std::move (root)) {}

    void write (const juce::String& relativePath, const juce::Image& image)
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.deleteFile();

        juce::FileOutputStream out (file);
        std::unique_ptr<juce::ImageFileFormat> format;
        if (file.hasFileExtension ("jpg"))
        {
            auto jpeg = std::make_unique<juce::JPEGImageFormat>();
            jpeg->setQuality (0.92f);
            format = std::move (jpeg);
        }
        else
        {
            format = std::make_unique<juce::PNGImageFormat>();
        }

        if (!out.openedOk() || !format->writeImageToStream (image, out))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            failed = true;
        }
    }

    void writeBytes (const juce::String& relativePath, const std::vector<std::uint8_t>& bytes)
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        if (bytes.empty() || !file.replaceWithData (bytes.data(), bytes.size()))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            failed = true;
        }
    }

    void writeText (const juce::String& relativePath, const juce::String& text)
    {
        const auto file = root.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        if (!file.replaceWithText (text, false, false, "\n"))
        {
            std::fprintf (stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            failed = true;
        }
    }

    bool failed = false;

private:
    juce::File root;
};

juce::Image makeImage (int w, int h, bool opaque)
{
    return juce::Image (opaque ? juce::Image::RGB : juce::Image::ARGB, w, h, true);
}

// A rounded, vertically shaded button face with an optional caption.
juce::Image buttonFace (int w, int h, const StateColours& c, float corner, const juce::String& caption,
                        float captionHeight, bool opaque)
{
    auto image = makeImage (w, h, opaque);
    juce::Graphics g (image);
    if (opaque)
        g.fillAll (Colour (0xff0f1722));

    const auto bounds = juce::Rectangle<float> (0.5f, 0.5f, (float)w - 1.0f, (float)h - 1.0f);
    g.setGradientFill (juce::ColourGradient::vertical (c.top, bounds.getY(), c.bottom, bounds.getBottom()));
    g.fillRoundedRectangle (bounds, corner);

    // A soft highlight across the upper half gives the face some depth.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (bounds.withHeight (bounds.getHeight() * 0.45f).reduced (2.0f, 1.0f), corner * 0.8f);

    g.setColour (c.border);
    g.drawRoundedRectangle (bounds, corner, 1.0f);

    if (caption.isNotEmpty())
    {
        g.setColour (c.text);
        g.setFont (captionFont (captionHeight));
        g.drawText (caption, 0, 0, w, h, juce::Justification::centred, false);
    }
    return image;
}

// An on/off switch: a pill with a small lamp at its left end, lit in state 4 (on). The
// pages write their caption across the middle, so nothing else is drawn there.
juce::Image switchFace (int w, int h, int state)
{
    auto image = makeImage (w, h, false);
    juce::Graphics g (image);
    const auto& c = *states[state - 1];

    const auto track = juce::Rectangle<float> (1.0f, 1.0f, (float)w - 2.0f, (float)h - 2.0f);
    g.setGradientFill (juce::ColourGradient::vertical (c.top, track.getY(), c.bottom, track.getBottom()));
    g.fillRoundedRectangle (track, track.getHeight() / 2.0f);
    g.setColour (c.border);
    g.drawRoundedRectangle (track, track.getHeight() / 2.0f, 1.0f);

    const float lamp = 6.0f;
    const auto lampColour = state == 4 ? Colour (0xfffff3c0) : state == 1 ? Colour (0xff9a9ca0) : Colour (0xff0b1a2a);
    g.setColour (lampColour);
    g.fillEllipse (track.getX() + 4.0f, track.getCentreY() - lamp / 2.0f, lamp, lamp);
    return image;
}

// The window title bar: a dark band with a thin accent line at its foot.
juce::Image titleBar()
{
    auto image = makeImage (920, 30, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient::horizontal (Colour (0xff0b1420), 0.0f, Colour (0xff1d3552), 920.0f));
    g.fillAll();
    g.setColour (pressedState.top.withAlpha (0.85f));
    g.fillRect (0, 28, 920, 2);
    return image;
}

// The page background: a deep blue gradient with a faint grid and a panel area.
juce::Image pageBackground()
{
    auto image = makeImage (920, 610, true);
    juce::Graphics g (image);
    g.setGradientFill (
        juce::ColourGradient (Colour (0xff14263b), 0.0f, 0.0f, Colour (0xff070d15), 920.0f, 610.0f, false));
    g.fillAll();

    g.setColour (juce::Colours::white.withAlpha (0.03f));
    for (int x = 0; x < 920; x += 23)
        g.drawVerticalLine (x, 0.0f, 610.0f);
    for (int y = 0; y < 610; y += 23)
        g.drawHorizontalLine (y, 0.0f, 920.0f);

    g.setColour (Colour (0xff0c1826).withAlpha (0.85f));
    g.fillRoundedRectangle (40.0f, 132.0f, 847.0f, 352.0f, 8.0f);
    g.setColour (normalState.top.withAlpha (0.6f));
    g.drawRoundedRectangle (40.0f, 132.0f, 847.0f, 352.0f, 8.0f, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawHorizontalLine (577, 20.0f, 900.0f);
    return image;
}

// The replacement window's background. The effect list covers (101, 20, 200, 30), so its
// caption stands left of it.
juce::Image replacementBackground()
{
    auto image = makeImage (322, 200, true);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient::vertical (Colour (0xff1d3552), 0.0f, Colour (0xff0b1420), 200.0f));
    g.fillAll();
    g.setColour (pressedState.top);
    g.fillRect (0, 0, 322, 3);
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (captionFont (15.0f));
    g.drawText (juce::String::fromUTF8 ("选择特效"), 10, 20, 86, 30, juce::Justification::centredLeft, false);
    return image;
}

enum class TitleGlyph
{
    close,
    minimise,
    upgrade
};

// Title-bar button icons; state 2 normal, 3 mouse over, 4 pressed.
juce::Image titleIcon (TitleGlyph glyph, int state)
{
    auto image = makeImage (24, 24, false);
    juce::Graphics g (image);
    const auto& c = *states[state - 1];
    if (state > 2)
    {
        g.setColour (glyph == TitleGlyph::close ? Colour (state == 3 ? 0xffd04848 : 0xff9c2a2a) : c.top);
        g.fillRoundedRectangle (1.0f, 1.0f, 22.0f, 22.0f, 4.0f);
    }

    g.setColour (juce::Colours::white);
    juce::Path path;
    switch (glyph)
    {
        case TitleGlyph::close:
            path.addLineSegment ({7.0f, 7.0f, 17.0f, 17.0f}, 2.0f);
            path.addLineSegment ({17.0f, 7.0f, 7.0f, 17.0f}, 2.0f);
            break;
        case TitleGlyph::minimise:
            path.addLineSegment ({6.0f, 16.0f, 18.0f, 16.0f}, 2.0f);
            break;
        case TitleGlyph::upgrade:
            path.addArrow ({12.0f, 19.0f, 12.0f, 5.0f}, 2.5f, 9.0f, 6.0f);
            break;
    }
    g.fillPath (path);
    return image;
}

// The program icon: a round badge with a microphone-like glyph, laid out on a 64-unit
// square. Every size of the picture and the SVG come from these shapes, so a large icon is
// drawn sharp rather than scaled up from a small one.
namespace programIconShape
{
constexpr float unit = 64.0f;
const juce::Rectangle<float> badge{2.0f, 2.0f, 60.0f, 60.0f};
constexpr float ringWidth = 3.0f;
const juce::Rectangle<float> capsule{25.0f, 13.0f, 14.0f, 24.0f};
constexpr float capsuleCorner = 7.0f;
const juce::Point<float> cradleCentre{32.0f, 29.0f};
constexpr float cradleRadius = 12.0f;
constexpr float cradleWidth = 2.5f;
const juce::Rectangle<float> stem{31.0f, 41.0f, 2.5f, 8.0f};
const juce::Rectangle<float> foot{24.0f, 49.0f, 16.0f, 2.5f};
const Colour badgeTop = overState.top;
const Colour badgeBottom = normalState.bottom;
const Colour ring = pressedState.top;
const Colour glyph = juce::Colours::white;
} // namespace programIconShape

juce::Image programIcon (int size)
{
    namespace shape = programIconShape;
    auto image = makeImage (size, size, false);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float)size / shape::unit));
    g.setGradientFill (juce::ColourGradient::vertical (shape::badgeTop, 0.0f, shape::badgeBottom, shape::unit));
    g.fillEllipse (shape::badge);
    g.setColour (shape::ring);
    g.drawEllipse (shape::badge, shape::ringWidth);

    g.setColour (shape::glyph);
    g.fillRoundedRectangle (shape::capsule, shape::capsuleCorner);
    // The cradle under the capsule: the lower half of a circle, from three o'clock round to nine.
    juce::Path cradle;
    cradle.addCentredArc (shape::cradleCentre.x, shape::cradleCentre.y, shape::cradleRadius, shape::cradleRadius, 0.0f,
                          juce::MathConstants<float>::halfPi, juce::MathConstants<float>::pi * 1.5f, true);
    g.strokePath (cradle, juce::PathStrokeType (shape::cradleWidth));
    g.fillRect (shape::stem);
    g.fillRect (shape::foot);
    return image;
}

juce::String svgColour (Colour c)
{
    return "#" + c.toDisplayString (false).toLowerCase();
}

// One attribute of an SVG element: ` name="value"`.
juce::String attribute (const char* name, const juce::String& value)
{
    return juce::String (" ") + name + "=\"" + value + "\"";
}

juce::String svgNumber (float value)
{
    return juce::String (value, 2).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

juce::String attribute (const char* name, float value)
{
    return attribute (name, svgNumber (value));
}

juce::String rectElement (const juce::Rectangle<float>& r, const juce::String& more)
{
    return "  <rect" + attribute ("x", r.getX()) + attribute ("y", r.getY()) + attribute ("width", r.getWidth()) +
           attribute ("height", r.getHeight()) + more + "/>\n";
}

juce::String programIconSvg()
{
    namespace shape = programIconShape;
    const auto white = attribute ("fill", svgColour (shape::glyph));
    const auto& centre = shape::cradleCentre;
    const auto radius = svgNumber (shape::cradleRadius);
    // The lower half circle, clockwise from three o'clock to nine.
    const auto cradle = "M " + svgNumber (centre.x + shape::cradleRadius) + " " + svgNumber (centre.y) + " A " +
                        radius + " " + radius + " 0 0 1 " + svgNumber (centre.x - shape::cradleRadius) + " " +
                        svgNumber (centre.y);
    const auto unit = svgNumber (shape::unit);
    juce::String svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\"" << attribute ("width", shape::unit)
        << attribute ("height", shape::unit) << attribute ("viewBox", "0 0 " + unit + " " + unit) << ">\n"
        << "  <defs>\n"
        << "    <linearGradient id=\"badge\" gradientUnits=\"userSpaceOnUse\"" << attribute ("x1", 0.0f)
        << attribute ("y1", 0.0f) << attribute ("x2", 0.0f) << attribute ("y2", shape::unit) << ">\n"
        << "      <stop offset=\"0\"" << attribute ("stop-color", svgColour (shape::badgeTop)) << "/>\n"
        << "      <stop offset=\"1\"" << attribute ("stop-color", svgColour (shape::badgeBottom)) << "/>\n"
        << "    </linearGradient>\n"
        << "  </defs>\n"
        << "  <circle" << attribute ("cx", shape::badge.getCentreX()) << attribute ("cy", shape::badge.getCentreY())
        << attribute ("r", shape::badge.getWidth() / 2.0f) << attribute ("fill", "url(#badge)")
        << attribute ("stroke", svgColour (shape::ring)) << attribute ("stroke-width", shape::ringWidth) << "/>\n"
        << rectElement (shape::capsule, attribute ("rx", shape::capsuleCorner) + white) << "  <path"
        << attribute ("d", cradle) << attribute ("fill", "none") << attribute ("stroke", svgColour (shape::glyph))
        << attribute ("stroke-width", shape::cradleWidth) << "/>\n"
        << rectElement (shape::stem, white) << rectElement (shape::foot, white) << "</svg>\n";
    return svg;
}

struct ButtonSet
{
    const char* folder;
    int w, h;
    float corner;
    const char* extension;
};

void writeSkin (Writer& out)
{
    out.write ("ui/panel/bk.jpg", pageBackground());
    out.write ("ui/panel/title.jpg", titleBar());
    out.write (juce::String::fromUTF8 ("ui/panel/遥控特效替换322-200.jpg"), replacementBackground());

    const ButtonSet plainSets[] = {
        {"bt", 80, 26, 4.0f, "jpg"},
        {"hdbt", 400, 24, 3.0f, "jpg"},
        {"bigbt", 82, 58, 6.0f, "jpg"},
    };
    for (const auto& set : plainSets)
        for (int state = 1; state <= 4; ++state)
            out.write (juce::String ("ui/") + set.folder + "/" + juce::String (state) + "." + set.extension,
                       buttonFace (set.w, set.h, *states[state - 1], set.corner, {}, 0.0f, true));

    // The rate bar's ASIO reset button has no text of its own: its images carry the caption.
    const auto resetCaption = juce::String::fromUTF8 ("ASIO复位");
    for (int state = 1; state <= 4; ++state)
        out.write ("ui/setbt/" + juce::String (state) + ".jpg",
                   buttonFace (88, 26, *states[state - 1], 4.0f, resetCaption, 14.0f, true));

    for (int state = 1; state <= 4; ++state)
        out.write ("ui/switch68/" + juce::String (state) + ".png", switchFace (68, 26, state));

    const char* v1Names[] = {"114-46灰色状态1.png", "114-46正常状态2.png", "114-46鼠标经过背景3.png",
                             "114-46鼠标点击后背景4.png"};
    for (int state = 1; state <= 4; ++state)
        out.write ("ui/button_v1/" + juce::String::fromUTF8 (v1Names[state - 1]),
                   buttonFace (114, 46, *states[state - 1], 8.0f, {}, 0.0f, false));

    // The preview, stop and replace buttons carry their caption in the image.
    for (const char* caption : {"试听", "停止", "替换"})
    {
        const auto text = juce::String::fromUTF8 (caption);
        for (int state = 1; state <= 4; ++state)
            out.write ("ui/" + text + "86-46/" + juce::String (state) + text + ".png",
                       buttonFace (86, 46, *states[state - 1], 8.0f, text, 18.0f, false));
    }

    struct TitleSet
    {
        TitleGlyph glyph;
        const char* names[3];
    };
    const TitleSet titleSets[] = {
        {TitleGlyph::close, {"关闭图标.png", "关闭鼠标经过图标.png", "关闭鼠标点击图标.png"}},
        {TitleGlyph::minimise, {"最小化图标.png", "最小化鼠标经过图标.png", "最小化鼠标点击图标.png"}},
        {TitleGlyph::upgrade, {"升级图标.png", "升级鼠标经过图标.png", "升级点击图标.png"}},
    };
    for (const auto& set : titleSets)
        for (int i = 0; i < 3; ++i)
            out.write ("ui/title/" + juce::String::fromUTF8 (set.names[i]), titleIcon (set.glyph, i + 2));

    out.write ("icon.png", programIcon (64));
}

// The program icon for the desktop's icon theme: a picture at each size desktops ask for
// and the scalable drawing, in the folder layout of the theme.
void writeDesktopIcons (Writer& out, const juce::String& name)
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        out.write (juce::String (size) + "x" + juce::String (size) + "/apps/" + name + ".png", programIcon (size));
    out.writeText ("scalable/apps/" + name + ".svg", programIconSvg());
}

// The program icon of the Windows program: the sizes Windows shows at the usual display
// scales, from the taskbar's 16 pixels to the 256 of large tiles.
void writeWindowsIcon (Writer& out, const juce::String& fileName)
{
    std::vector<juce::Image> pictures;
    for (const int size : {16, 24, 32, 48, 64, IconFile::largestSize})
        pictures.push_back (programIcon (size));
    out.writeBytes (fileName, IconFile::pack (pictures));
}
} // namespace

int main (int argc, char* argv[])
{
    const bool icons = argc == 4 && juce::String (argv[1]) == "--icons";
    const bool ico = argc == 3 && juce::String (argv[1]) == "--ico";
    if (argc != 2 && !icons && !ico)
    {
        std::fprintf (stderr, "usage: sorell-artgen <program folder>\n"
                              "       sorell-artgen --icons <icon theme folder> <icon name>\n"
                              "       sorell-artgen --ico <icon file>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto here = juce::File::getCurrentWorkingDirectory();
    if (ico)
    {
        const auto file = here.getChildFile (juce::String::fromUTF8 (argv[2]));
        Writer writer (file.getParentDirectory());
        writeWindowsIcon (writer, file.getFileName());
        return writer.failed ? 1 : 0;
    }
    Writer writer (here.getChildFile (juce::String::fromUTF8 (argv[icons ? 2 : 1])));
    if (icons)
        writeDesktopIcons (writer, juce::String::fromUTF8 (argv[3]));
    else
        writeSkin (writer);
    return writer.failed ? 1 : 0;
}
