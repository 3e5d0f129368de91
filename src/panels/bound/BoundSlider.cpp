// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/bound/BoundSlider.h"

// Couples slider moves to field writes through the mapping, and refresh shows the stored number
// silently. The slider and block are held by reference and must outlive this object.
BoundSlider::BoundSlider (juce::Slider& s, ByteBlock& b, BlockField f, ValueMapping m)
    : slider (s), block (b), field (f), mapping (std::move (m))
{
    slider.addListener (this);
}

BoundSlider::~BoundSlider()
{
    slider.removeListener (this);
}

void BoundSlider::refresh()
{
    slider.setValue (mapping.toControl (field.read (block)), juce::dontSendNotification);
}

void BoundSlider::sliderValueChanged (juce::Slider*)
{
    field.write (block, mapping.toStored (slider.getValue()));
}
