// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/StorableRecord.h"

std::optional<StorableRecord::Refusal> StorableRecord::firstRefused (const EffectRecord& record)
{
    // The same count the file writer uses for the record.
    const std::size_t items = record.isMicrophoneOnly() ? EffectParameters::microphoneCount : EffectParameters::count;
    for (std::size_t i = 0; i < items; ++i)
    {
        const auto& parameter = EffectParameters::all()[i];
        const int value = record.value (parameter);
        if (!parameter.accepts (value))
            return Refusal{&parameter, value};
    }
    return std::nullopt;
}
