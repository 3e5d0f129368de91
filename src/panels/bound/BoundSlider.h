// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BlockField.h"
#include "panels/bound/BoundControl.h"
#include "panels/bound/ValueMapping.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A slider of the page (of any slider class) bound to one field of a block.
class BoundSlider : public BoundControl, private juce::Slider::Listener
{
public:
    BoundSlider (juce::Slider& slider, ByteBlock& block, BlockField field,
                 ValueMapping mapping = ValueMapping::identity());
    ~BoundSlider() override;

    void refresh() override;
    void setEnabled (bool enabled) override { slider.setEnabled (enabled); }

private:
    void sliderValueChanged (juce::Slider*) override;

    juce::Slider& slider;
    ByteBlock& block;
    const BlockField field;
    const ValueMapping mapping;
};
