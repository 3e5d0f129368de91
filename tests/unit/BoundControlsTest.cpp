// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/BoundControls.h"
#include "panels/bound/BoundComboBox.h"
#include "panels/bound/BoundSlider.h"
#include "panels/bound/BoundSwitch.h"
#include "panels/bound/BoundToggleGroup.h"
#include "panels/bound/SentBlock.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using Block = SentBlock<8>;

// A block that records its sends, and one control of each kind to bind to it.
struct Bed
{
    // Holds a copy of the whole block for each send, so tests can check how often it was sent and
    // what it contained.
    std::vector<Block::Bytes> sends;
    Block block{[this] (const Block::Bytes& bytes) { sends.push_back (bytes); }};

    juce::Slider slider;
    juce::ComboBox combo;
    juce::ToggleButton a, b, c, single;
    // Declared last and so destroyed first, before the widgets and the block that its bindings
    // were given.
    BoundControls controls;

    Bed()
    {
        // The half step lets a test set values such as 17.5, which a whole-number field has to
        // truncate.
        slider.setRange (-100.0, 100.0, 0.5);
        // Ids start at 1 because JUCE uses 0 for "nothing selected".
        for (int id = 1; id <= 5; ++id)
            combo.addItem (juce::String (id), id);
    }
};

// A user's change writes its field (little-endian, signed where asked) with the rest of the
// block as it was, and sends the block once.
TEST (BoundControls, AChangeWritesItsFieldAndSendsTheBlockOnce)
{
    struct Case
    {
        const char* what;
        // Binding and change are functions because each case gets its Bed only inside the loop.
        std::function<void (Bed&)> bind;
        std::function<void (Bed&)> change;
        Block::Bytes expected;
    };
    const std::vector<Case> cases{
        {"slider on a byte",
         [] (Bed& f) { f.controls.add<BoundSlider> (f.slider, f.block, BlockField::byte (2)); },
         [] (Bed& f) { f.slider.setValue (17.5, juce::sendNotificationSync); },
         {9, 9, 17, 9, 9, 9, 9, 9}},
        {"slider on a signed word, scaled",
         [] (Bed& f) {
             // With a scale of 0.5, -3.0 is stored as -6, which is 0xfffa as a signed word; the
             // low byte goes first, giving 0xfa, 0xff at offsets 4 and 5.
             f.controls.add<BoundSlider> (f.slider, f.block, BlockField::word16 (4, true),
                                          ValueMapping::linear (0.5, 0));
         },
         [] (Bed& f) { f.slider.setValue (-3.0, juce::sendNotificationSync); },
         {9, 9, 9, 9, 0xfa, 0xff, 9, 9}},
        {"combo id on a byte",
         [] (Bed& f) { f.controls.add<BoundComboBox> (f.combo, f.block, BlockField::byte (0)); },
         [] (Bed& f) { f.combo.setSelectedId (4, juce::sendNotificationSync); },
         {4, 9, 9, 9, 9, 9, 9, 9}},
        {"toggle group member",
         [] (Bed& f)
         {
             // Each member stands for one number in the shared byte: turning on c writes its 2 at
             // offset 7.
             auto& group = f.controls.add<BoundToggleGroup> (f.block, BlockField::byte (7));
             group.add (f.a, 0);
             group.add (f.b, 1);
             group.add (f.c, 2);
         },
         [] (Bed& f) { f.c.setToggleState (true, juce::sendNotificationSync); },
         {9, 9, 9, 9, 9, 9, 9, 2}},
        {"switch on a 32-bit word",
         [] (Bed& f) { f.controls.add<BoundSwitch> (f.single, f.block, BlockField::word32 (0), 0x01020304, 0); },
         [] (Bed& f) { f.single.setToggleState (true, juce::sendNotificationSync); },
         {4, 3, 2, 1, 9, 9, 9, 9}},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.what);
        // A fresh Bed keeps one case's bindings and recorded sends out of the next.
        Bed f;
        // A filler of 9 makes a write outside the bound field show up in the comparison.
        f.block.readTarget().fill (9);
        each.bind (f);
        each.change (f);
        // Stops here on a wrong count, since the next check reads the first send.
        ASSERT_EQ (f.sends.size(), 1u);
        EXPECT_EQ (f.sends[0], each.expected);
        // The block must also keep the new bytes, not just send them.
        EXPECT_EQ (f.block.stored().bytes(), each.expected);
    }
}

TEST (BoundControls, ARefreshShowsTheBlockWithoutSending)
{
    Bed f;
    // These names are tied to Bed's members by position, so they must follow its declaration
    // order; they refer to f itself, not to copies.
    auto& [sends, block, slider, combo, a, b, c, single, controls] = f;
    controls.add<BoundSlider> (slider, block, BlockField::word16 (0, true));
    controls.add<BoundComboBox> (combo, block, BlockField::byte (2));
    auto& group = controls.add<BoundToggleGroup> (block, BlockField::byte (3));
    group.add (a, 0);
    group.add (b, 1);
    group.add (c, 2);
    controls.add<BoundSwitch> (single, block, BlockField::byte (4));

    // The first two bytes form 0xffb5, low byte first: 65461 - 65536 = -75.
    block.readTarget() = {0xb5, 0xff, 3, 7, 1, 0, 0, 0}; // -75, id 3, group above its last value, on
    controls.refresh();
    EXPECT_EQ (slider.getValue(), -75.0);
    EXPECT_EQ (combo.getSelectedId(), 3);
    EXPECT_TRUE (c.getToggleState()) << "a number above the group's values shows its last member";
    EXPECT_FALSE (a.getToggleState() || b.getToggleState());
    EXPECT_TRUE (single.getToggleState());

    // This second pattern moves each control away from its first state, so the refresh must also
    // clear a selection and turn toggles off.
    block.readTarget() = {0, 0, 26, 1, 0, 0, 0, 0}; // no item 26
    controls.refresh();
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_EQ (combo.getSelectedId(), 0) << "a number that names no item leaves no selection";
    EXPECT_TRUE (b.getToggleState());
    EXPECT_FALSE (single.getToggleState());
    // Checked once at the end, so it covers both refreshes.
    EXPECT_TRUE (sends.empty());
}

TEST (BoundControls, ChangesThatLeaveTheBlockAsItWasSendNothing)
{
    Bed f;
    auto& [sends, block, slider, combo, a, b, c, single, controls] = f;
    controls.add<BoundSlider> (slider, block, BlockField::byte (1));
    auto& group = controls.add<BoundToggleGroup> (block, BlockField::byte (3));
    group.add (a, 0);
    group.add (b, 1);
    // Only byte 1 is filled in; byte 3 is left at its initial 0, the number of member a, which the
    // steps below count on.
    block.readTarget()[1] = 20;
    controls.refresh();

    // The slider's half step first snaps 20.4 to 20.5, so rounding up would have stored 21 and
    // caused a send.
    slider.setValue (20.4, juce::sendNotificationSync);  // truncates to the stored 20
    a.setToggleState (true, juce::sendNotificationSync); // the member already stored
    EXPECT_TRUE (sends.empty());

    // A click that turns the group's member off turns it on again and changes nothing.
    a.setToggleState (false, juce::sendNotificationSync);
    // The group must undo the click on screen as well, or no member would be shown for the stored
    // 0.
    EXPECT_TRUE (a.getToggleState());
    EXPECT_TRUE (sends.empty());
}
} // namespace
