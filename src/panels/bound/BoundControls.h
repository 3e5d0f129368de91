// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/bound/BoundControl.h"

#include <memory>
#include <vector>

// The bound controls of a page: refreshed together from their blocks in one call.
class BoundControls
{
public:
    template <typename Control, typename... Args> Control& add (Args&&... args)
    {
        auto control = std::make_unique<Control> (std::forward<Args> (args)...);
        auto& added = *control;
        controls.push_back (std::move (control));
        return added;
    }

    void refresh()
    {
        for (auto& control : controls)
            control->refresh();
    }

    void setEnabled (bool enabled)
    {
        for (auto& control : controls)
            control->setEnabled (enabled);
    }

private:
    std::vector<std::unique_ptr<BoundControl>> controls;
};
