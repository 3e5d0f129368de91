// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// The desktop's sound settings, which the panel offers when the card's driver is held by
// another device. Tests install their own.
class SoundSettings
{
public:
    virtual ~SoundSettings() = default;

    // Starts the desktop's sound settings program; false when the desktop has none.
    virtual bool open() = 0;

    // The program-wide instance; the desktop's own unless a test installed another.
    static SoundSettings& get();

    // Installs another implementation and returns the previous one.
    static std::unique_ptr<SoundSettings> install (std::unique_ptr<SoundSettings> settings);
};
