// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/EffectRecord.h"

#include <optional>

// The rule that keeps preset files readable: a record is stored in a list that is written to
// a file only when every parameter the file will hold (all 67, or the 17 of a
// microphone-only record) lies within the range the file reader accepts.
class StorableRecord
{
public:
    struct Refusal
    {
        const EffectParameter* parameter;
        int value;
    };

    // The first parameter the reader would refuse, or nothing when the record may be stored.
    static std::optional<Refusal> firstRefused (const EffectRecord& record);
};
