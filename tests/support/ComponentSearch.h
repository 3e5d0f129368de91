// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <stdexcept>

// A component anywhere below `root` with the id, or null.
inline juce::Component* findDeep (juce::Component& root, const juce::String& id)
{
    if (root.getComponentID() == id)
        return &root;
    for (auto* c : root.getChildren())
        if (auto* found = findDeep (*c, id))
            return found;
    return nullptr;
}

// The same, of the type asked for; a missing component fails the test that asked.
template <typename T = juce::Component> T& deep (juce::Component& root, const juce::String& id)
{
    auto* found = dynamic_cast<T*> (findDeep (root, id));
    if (found == nullptr)
        throw std::runtime_error (("no component " + id).toStdString());
    return *found;
}
