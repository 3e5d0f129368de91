// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/RecordingSoundSettings.h"

// Puts a recording object in place through SoundSettings::install, keeps a raw pointer for the
// test, and reinstalls the earlier settings on destruction.
ScopedRecordingSoundSettings::ScopedRecordingSoundSettings()
{
    auto settings = std::make_unique<RecordingSoundSettings>();
    recording = settings.get();
    previous = SoundSettings::install (std::move (settings));
}

ScopedRecordingSoundSettings::~ScopedRecordingSoundSettings()
{
    SoundSettings::install (std::move (previous));
}
