// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/SoundSettings.h"

#include <atomic>

// Sound settings for tests: counts the requests to open them and starts nothing.
class RecordingSoundSettings : public SoundSettings
{
public:
    bool open() override
    {
        ++opened;
        return true;
    }

    std::atomic<int> opened{0};
};

// Installs RecordingSoundSettings for the life of a test and puts the previous ones back.
class ScopedRecordingSoundSettings
{
public:
    ScopedRecordingSoundSettings();
    ~ScopedRecordingSoundSettings();
    RecordingSoundSettings* operator->() { return recording; }

private:
    RecordingSoundSettings* recording;
    std::unique_ptr<SoundSettings> previous;
};
