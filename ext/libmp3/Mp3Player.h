// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types): the library is loaded into the panel at run time.

#include <atomic>
#include <cstdint>
#include <mpg123.h>
#include <mutex>
#include <out123.h>
#include <string>
#include <thread>

// Plays one mp3 file at a time: mpg123 decodes it, out123 writes the sound to the desktop's
// output on a thread of the player's own. Without an output every call fails quietly and
// leaves one debug line.
class Mp3Player
{
public:
    Mp3Player();
    ~Mp3Player();

    Mp3Player (const Mp3Player&) = delete;
    Mp3Player& operator= (const Mp3Player&) = delete;

    int load (const std::string& utf8Path);
    int play();
    int stop();
    // Hundredths of a decibel; 0 is full scale, louder is not offered.
    int setVolume (int32_t level);
    bool isPlaying() const { return playing; }

    // The linear factor of a level in hundredths of a decibel (-1200 is about 0.251).
    static double gainFor (int32_t level);

private:
    void stopLocked();
    void closeLocked();
    void run (out123_handle* output);

    // Guards the decoder and the worker between the callers; while the worker runs it alone
    // uses the decoder, and every caller stops it before touching the decoder again.
    std::mutex lock;
    mpg123_handle* decoder = nullptr;
    bool loaded = false;
    long rate = 0;
    int channels = 0;
    std::thread worker;

    std::atomic<bool> stopRequested{false};
    std::atomic<bool> playing{false};
    std::atomic<double> gain{1.0};
    std::atomic<bool> gainChanged{false};
};
