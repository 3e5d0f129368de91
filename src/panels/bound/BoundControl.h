// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A control that writes one field of a block and shows it again when the block changes.
class BoundControl
{
public:
    virtual ~BoundControl() = default;

    // Shows the field's stored value without notifying anyone, so nothing is sent.
    virtual void refresh() = 0;

    virtual void setEnabled (bool enabled) = 0;
};
