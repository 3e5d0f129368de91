// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/CategoryRead.h"

namespace
{
// Puts the outcome of reading a category into words: describe builds the reason for a refusal from
// the fields that belong to its kind, and listedName builds the name under which an accepted
// category is listed. The preset form decides how keys are spelled and which suffix is used.
std::string rangeText (const EffectParameter& p)
{
    return std::to_string (p.minimum) + "…" + std::to_string (p.maximum);
}
} // namespace

std::string CategoryRead::Problem::describe (PresetForm form) const
{
    const auto& params = EffectParameters::all();
    switch (kind)
    {
        case Kind::none:
            return {};
        case Kind::notCategory:
            return "element <" + tag + "> is not a category";
        case Kind::childCount:
            return "has " + std::to_string (children) + " items; a preset has 67, a microphone-only preset 17";
        case Kind::outOfRange:
        {
            const auto& p = params[static_cast<std::size_t> (parameter)];
            // A numbered key such as para6 does not tell what it controls, so mic:modeEQ0:eqGain
            // follows in brackets; in the named form that would only repeat the key.
            return "item " + std::to_string (child) + ": " + key + "=\"" + valueText + "\" is outside " +
                   rangeText (p) + (form == PresetForm::numbered ? " (" + std::string (p.namedKey) + ")" : "");
        }
        case Kind::missing:
        {
            const auto& p = params[static_cast<std::size_t> (parameter)];
            return "item " + std::string (p.key (form)) + " is missing" +
                   (form == PresetForm::numbered ? " (" + std::string (p.namedKey) + ")" : "");
        }
    }
    // Each kind returns from the switch, so only a value outside the enumeration gets here.
    return {};
}

std::string CategoryRead::listedName (PresetForm form) const
{
    if (!valid)
        return {};
    return name + std::string (form == PresetForm::numbered ? importedSuffix : onlineSuffix);
}
