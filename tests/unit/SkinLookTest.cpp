// SPDX-License-Identifier: GPL-3.0-or-later
// Which skin image each look draws in each state, read back from rendered pixels.
#include "skin/ButtonLook.h"
#include "skin/CardButtonLook.h"
#include "skin/ImageButtonLook.h"
#include "skin/PanelLook.h"
#include "skin/Skin.h"
#include "skin/ToggleLook.h"

#include <gtest/gtest.h>

namespace
{
// The colour at a point well inside the face, away from borders, highlight and caption.
juce::Colour sample (const juce::Image& image)
{
    // Six pixels in from the left and six up from the bottom: on a 58 pixel high button this is
    // the point (6, 52).
    return image.getPixelAt (6, image.getHeight() - 6);
}

bool sameColour (juce::Colour a, juce::Colour b)
{
    // Each colour channel may differ by up to 6, so 100 and 106 match while 100 and 107 do not.
    // Alpha is not compared.
    return std::abs (a.getRed() - b.getRed()) <= 6 && std::abs (a.getGreen() - b.getGreen()) <= 6 &&
           std::abs (a.getBlue() - b.getBlue()) <= 6;
}

template <typename Draw> juce::Image render (int w, int h, Draw&& draw)
{
    // The last argument clears the image to transparent, so a pixel the look does not paint keeps
    // alpha 0. The text test below depends on this.
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// Compares a single pixel, so it tells two skin images apart only if they differ at the sampled
// point; FourButtonStatesAreDistinct checks that for four of the sets. The ASSERT leaves only this
// helper, and the calling test goes on.
void expectShows (const juce::Image& drawn, const juce::String& skinPath)
{
    const auto expected = Skin::image (skinPath);
    ASSERT_TRUE (expected.isValid()) << skinPath;
    EXPECT_TRUE (sameColour (sample (drawn), sample (expected)))
        << skinPath << ": drew " << sample (drawn).toDisplayString (true) << ", image has "
        << sample (expected).toDisplayString (true);
}
} // namespace

TEST (SkinLook, EveryImageTheSkinNamesExists)
{
    // The names hold Chinese characters in UTF-8, so they must go through String::fromUTF8; the
    // plain const char* constructor of juce::String expects ASCII.
    const char* files[] = {"panel/bk.jpg",
                           "panel/title.jpg",
                           "panel/遥控特效替换322-200.jpg",
                           "bigbt/1.jpg",
                           "bt/4.jpg",
                           "setbt/2.jpg",
                           "hdbt/3.jpg",
                           "switch68/4.png",
                           "button_v1/114-46灰色状态1.png",
                           "button_v1/114-46正常状态2.png",
                           "button_v1/114-46鼠标经过背景3.png",
                           "button_v1/114-46鼠标点击后背景4.png",
                           "试听86-46/1试听.png",
                           "停止86-46/4停止.png",
                           "替换86-46/2替换.png",
                           "title/关闭图标.png",
                           "title/最小化鼠标点击图标.png",
                           "title/升级点击图标.png"};
    for (const char* file : files)
        EXPECT_TRUE (Skin::image (juce::String::fromUTF8 (file)).isValid()) << file;

    // The tests below render at these sizes, for example 82 by 58 for bigbt and 114 by 46 for
    // button_v1, so a look draws its image unscaled and the sampled points correspond.
    const struct
    {
        const char* file;
        int w, h;
    } sizes[] = {
        {"bigbt/2.jpg", 82, 58},         {"hdbt/2.jpg", 400, 24},
        {"switch68/2.png", 68, 26},      {"bt/2.jpg", 80, 26},
        {"setbt/2.jpg", 88, 26},         {"button_v1/114-46正常状态2.png", 114, 46},
        {"试听86-46/2试听.png", 86, 46}, {"panel/遥控特效替换322-200.jpg", 322, 200},
        {"panel/bk.jpg", 920, 610},
    };
    for (const auto& s : sizes)
    {
        const auto image = Skin::image (juce::String::fromUTF8 (s.file));
        EXPECT_EQ (image.getWidth(), s.w) << s.file;
        EXPECT_EQ (image.getHeight(), s.h) << s.file;
    }
}

TEST (SkinLook, FourButtonStatesAreDistinct)
{
    // Compares the six pairs of states in each set, from 1 and 2 up to 3 and 4. If two of them
    // matched at the sampled point, expectShows could not notice a look drawing the wrong one.
    for (const char* set : {"bt", "bigbt", "hdbt", "setbt"})
        for (int a = 1; a <= 4; ++a)
            for (int b = a + 1; b <= 4; ++b)
                EXPECT_FALSE (sameColour (sample (Skin::image (juce::String (set) + "/" + juce::String (a) + ".jpg")),
                                          sample (Skin::image (juce::String (set) + "/" + juce::String (b) + ".jpg"))))
                    << set << " " << a << " vs " << b;
}

TEST (SkinLook, ModeButtonImagePerState)
{
    ToggleLook look;
    // The order is normal, on or pressed, mouse over, disabled, as the cases below show. The paths
    // here use backslashes while the expected ones use forward slashes, so both spellings have to
    // reach the same image.
    look.setImages ("bigbt\\2.jpg", "bigbt\\4.jpg", "bigbt\\3.jpg", "bigbt\\1.jpg");

    juce::Component parent;
    juce::ToggleButton button;
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 82, 58);

    struct Case
    {
        // enabled and on are set on the button itself, while over and pressed are handed straight
        // to the draw call, so no window or real mouse is needed.
        bool enabled, on, over, pressed;
        const char* image;
    };
    // Disabled comes first, then on or pressed, then mouse over, then normal. For instance on with
    // the mouse over draws image 4, not 3, and disabled with the mouse over draws image 1.
    const Case cases[] = {
        {true, false, false, false, "bigbt/2.jpg"}, {true, false, true, false, "bigbt/3.jpg"},
        {true, false, false, true, "bigbt/4.jpg"},  {true, true, false, false, "bigbt/4.jpg"},
        {true, true, true, false, "bigbt/4.jpg"},   // on stays on under the mouse
        {false, true, false, false, "bigbt/1.jpg"}, // disabled wins over on
        {false, false, true, false, "bigbt/1.jpg"},
    };
    for (const auto& c : cases)
    {
        button.setEnabled (c.enabled);
        button.setToggleState (c.on, juce::dontSendNotification);
        const auto drawn =
            render (82, 58, [&] (juce::Graphics& g) { look.drawToggleButton (g, button, c.over, c.pressed); });
        // expectShows reports the same source line for each row, so the trace is what identifies
        // the failing combination.
        SCOPED_TRACE (testing::Message() << "enabled " << c.enabled << " on " << c.on << " over " << c.over
                                         << " pressed " << c.pressed);
        expectShows (drawn, c.image);
    }
}

TEST (SkinLook, ButtonLookInsideDisabledParentShowsDisabledImage)
{
    ButtonLook look;
    look.setImages ("bt\\2.jpg", "bt\\4.jpg", "bt\\3.jpg", "bt\\1.jpg");

    juce::Component parent;
    juce::TextButton button;
    parent.addAndMakeVisible (button);
    button.setBounds (0, 0, 80, 26);
    const auto draw = [&] (bool over, bool pressed)
    {
        return render (80, 26,
                       [&] (juce::Graphics& g)
                       { look.drawButtonBackground (g, button, juce::Colours::black, over, pressed); });
    };

    expectShows (draw (false, false), "bt/2.jpg");
    expectShows (draw (true, false), "bt/3.jpg");
    expectShows (draw (true, true), "bt/4.jpg");
    // Only the parent is disabled. isEnabled() of a JUCE component also asks its parents, so the
    // button counts as disabled although its own flag is untouched, and this wins over the mouse
    // being over and pressed.
    parent.setEnabled (false);
    expectShows (draw (true, true), "bt/1.jpg");
}

TEST (SkinLook, HardSetLookDrawsImageButNoText)
{
    ImageButtonLook look;
    look.setImages (juce::String::fromUTF8 ("试听86-46\\2试听.png"), juce::String::fromUTF8 ("试听86-46\\3试听.png"),
                    juce::String::fromUTF8 ("试听86-46\\4试听.png"), juce::String::fromUTF8 ("试听86-46\\1试听.png"));

    juce::ToggleButton withText ("SOME LONG CAPTION");
    juce::ToggleButton withoutText;
    for (auto* b : {&withText, &withoutText})
    {
        b->setBounds (0, 0, 86, 46);
        // Red makes a caption stand out against the image, so any text drawn for the first button
        // would change pixels in the comparison below.
        b->setColour (juce::ToggleButton::textColourId, juce::Colours::red);
    }

    const auto a = render (86, 46, [&] (juce::Graphics& g) { look.drawToggleButton (g, withText, false, false); });
    const auto b = render (86, 46, [&] (juce::Graphics& g) { look.drawToggleButton (g, withoutText, false, false); });
    // The whole face is compared exactly, not one sampled pixel, because a caption could lie
    // anywhere on it. Equal pictures with and without a caption mean the text was not drawn.
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 86; ++x)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << "," << y;

    expectShows (a, juce::String::fromUTF8 ("试听86-46/2试听.png"));
    withText.setEnabled (false);
    // Drawn as over and pressed although disabled, to show that the disabled image takes
    // precedence.
    expectShows (render (86, 46, [&] (juce::Graphics& g) { look.drawToggleButton (g, withText, true, true); }),
                 juce::String::fromUTF8 ("试听86-46/1试听.png"));
}

TEST (SkinLook, TexiaoLookPicksButtonV1FilePerState)
{
    // Unlike the other button looks here this one is given no image names: it picks the file from
    // the state by itself.
    CardButtonLook look;
    juce::TextButton button ("x");
    button.setBounds (0, 0, 114, 46);
    const auto draw = [&] (bool over, bool pressed)
    {
        return render (114, 46,
                       [&] (juce::Graphics& g)
                       { look.drawButtonBackground (g, button, juce::Colours::black, over, pressed); });
    };
    expectShows (draw (false, false), juce::String::fromUTF8 ("button_v1/114-46正常状态2.png"));
    expectShows (draw (true, false), juce::String::fromUTF8 ("button_v1/114-46鼠标经过背景3.png"));
    expectShows (draw (true, true), juce::String::fromUTF8 ("button_v1/114-46鼠标点击后背景4.png"));
    button.setEnabled (false);
    expectShows (draw (true, true), juce::String::fromUTF8 ("button_v1/114-46灰色状态1.png"));
}

TEST (SkinLook, TexiaoTextIsDimmedWhenDisabled)
{
    CardButtonLook look;
    juce::TextButton button (juce::String::fromUTF8 ("保存"));
    button.setBounds (0, 0, 114, 46);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    // Only the text is drawn, on a transparent image, so alpha measures how opaque the text is.
    // Glyph edges are blended and fainter, hence the maximum over the picture and not an average.
    const auto maxAlpha = [&]
    {
        const auto image = render (114, 46, [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
        juce::uint8 alpha = 0;
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < 114; ++x)
                alpha = std::max (alpha, image.getPixelAt (x, y).getAlpha());
        return alpha;
    };
    EXPECT_GT (maxAlpha(), 200);
    button.setEnabled (false);
    // The gap between 140 and 200 keeps the two states clearly apart without fixing an exact
    // opacity.
    EXPECT_LT (maxAlpha(), 140);
}

// Each title-bar button shows its own three pictures, each in its own state: a look that
// swapped two of them must fail here.
TEST (SkinLook, DialogLookMakesImageTitleButtons)
{
    // Exact comparison of size and of each pixel, without the tolerance of sameColour. An image
    // that did not load equals nothing, not even another such image, so a missing file cannot pass
    // the positive checks below.
    const auto samePicture = [] (const juce::Image& a, const juce::Image& b)
    {
        if (!a.isValid() || !b.isValid() || a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };
    const struct
    {
        // The maximise kind carries the upgrade pictures; the dialog look uses that slot for the
        // upgrade button.
        int kind;
        const char* normal;
        const char* over;
        const char* down;
    } buttons[] = {
        {juce::DocumentWindow::closeButton, "title/关闭图标.png", "title/关闭鼠标经过图标.png",
         "title/关闭鼠标点击图标.png"},
        {juce::DocumentWindow::minimiseButton, "title/最小化图标.png", "title/最小化鼠标经过图标.png",
         "title/最小化鼠标点击图标.png"},
        {juce::DocumentWindow::maximiseButton, "title/升级图标.png", "title/升级鼠标经过图标.png",
         "title/升级点击图标.png"},
    };
    PanelLook look;
    std::vector<juce::Image> normals;
    for (const auto& b : buttons)
    {
        const auto normal = Skin::image (juce::String::fromUTF8 (b.normal));
        const auto over = Skin::image (juce::String::fromUTF8 (b.over));
        const auto down = Skin::image (juce::String::fromUTF8 (b.down));
        // The three source pictures must differ among themselves first, otherwise a look that
        // exchanged two of them would still pass the checks below.
        ASSERT_FALSE (samePicture (normal, over) || samePicture (normal, down) || samePicture (over, down)) << b.normal;

        // The look returns a new button that the caller owns; the unique_ptr deletes it at the end
        // of each round.
        std::unique_ptr<juce::Button> button (look.createDocumentWindowButton (b.kind));
        auto* image = dynamic_cast<juce::ImageButton*> (button.get());
        ASSERT_NE (image, nullptr);
        EXPECT_TRUE (samePicture (image->getNormalImage(), normal)) << b.normal;
        EXPECT_TRUE (samePicture (image->getOverImage(), over)) << b.over;
        EXPECT_TRUE (samePicture (image->getDownImage(), down)) << b.down;
        // juce::Image shares its pixel data by reference count, so the picture remains valid after
        // its button is deleted.
        normals.push_back (image->getNormalImage());
    }
    // Compares what the buttons really hold, so one picture used for two neighbouring buttons is
    // caught as well.
    EXPECT_FALSE (samePicture (normals[0], normals[1])) << "close and minimise look alike";
    EXPECT_FALSE (samePicture (normals[1], normals[2])) << "minimise and upgrade look alike";
}
