// SPDX-License-Identifier: GPL-3.0-or-later
#include "Mp3Player.h"

#include "DebugLine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Decodes one mp3 file on a worker thread and writes the samples to a sound output. load opens the
// file and fixes its format, play opens an output and hands it to a new worker, and run uses both
// until the file ends or stopRequested is seen. The worker must not take the lock, since
// stopLocked joins it while the caller holds the lock.
constexpr int32_t quietestLevel = -12000; // -120 dB, as good as silent
constexpr int encoding = MPG123_ENC_SIGNED_16;

// The desktop's sound servers, in the order a desktop offers them. The environment may
// name others, e.g. "test" (no output) or "wav" with SORELL_AUDIO_DEVICE naming the file.
const char* drivers()
{
    const char* chosen = std::getenv ("SORELL_AUDIO_OUTPUT");
    return chosen != nullptr && *chosen != '\0' ? chosen : "pulse,alsa";
}

// Returns a started output that the caller then owns, or nullptr after deleting the failed handle,
// whose error text has to be read first.
out123_handle* openOutput (long rate, int channels)
{
    out123_handle* output = out123_new();
    if (output == nullptr)
        return nullptr;
    out123_param_int (output, OUT123_FLAGS, OUT123_QUIET);
    if (out123_open (output, drivers(), std::getenv ("SORELL_AUDIO_DEVICE")) == OUT123_OK &&
        out123_start (output, rate, channels, encoding) == OUT123_OK)
        return output;
    debugLine (std::string ("no sound output (") + out123_strerror (output) + ")");
    out123_del (output);
    return nullptr;
}
} // namespace

Mp3Player::Mp3Player()
{
    mpg123_init();
}

Mp3Player::~Mp3Player()
{
    const std::lock_guard<std::mutex> guard (lock);
    stopLocked();
    closeLocked();
    if (decoder != nullptr)
        mpg123_delete (decoder);
}

int Mp3Player::load (const std::string& utf8Path)
{
    const std::lock_guard<std::mutex> guard (lock);
    stopLocked();
    closeLocked();
    if (decoder == nullptr)
    {
        decoder = mpg123_new (nullptr, nullptr);
        if (decoder == nullptr)
        {
            debugLine ("no decoder");
            return -1;
        }
        mpg123_param (decoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    }

    int fileEncoding = 0;
    if (mpg123_open (decoder, utf8Path.c_str()) != MPG123_OK ||
        mpg123_getformat (decoder, &rate, &channels, &fileEncoding) != MPG123_OK)
    {
        debugLine ("cannot open " + utf8Path);
        // loaded is still false here, so closeLocked would skip this decoder; it is closed on the
        // spot.
        mpg123_close (decoder);
        return -1;
    }
    // One output format for the whole file: 16-bit samples at the file's own rate.
    mpg123_format_none (decoder);
    mpg123_format (decoder, rate, channels, encoding);
    loaded = true;
    return 0;
}

int Mp3Player::play()
{
    const std::lock_guard<std::mutex> guard (lock);
    stopLocked();
    if (!loaded)
        return -1;
    out123_handle* output = openOutput (rate, channels);
    if (output == nullptr)
        return -2;
    mpg123_seek (decoder, 0, SEEK_SET);
    mpg123_volume (decoder, gain);
    gainChanged = false;
    stopRequested = false;
    // Set before the thread starts: a very short file could otherwise end and clear it first, and
    // it would then stay true.
    playing = true;
    worker = std::thread ([this, output] { run (output); });
    return 0;
}

int Mp3Player::stop()
{
    const std::lock_guard<std::mutex> guard (lock);
    stopLocked();
    return 0;
}

int Mp3Player::setVolume (int32_t level)
{
    gain = gainFor (level);
    gainChanged = true;
    return 0;
}

double Mp3Player::gainFor (int32_t level)
{
    // Levels above 0 are cut to 0: 500 gives 1.0, while -2000 gives 10^-1 = 0.1.
    const int32_t clamped = std::clamp (level, quietestLevel, int32_t{0});
    return std::pow (10.0, clamped / 2000.0);
}

void Mp3Player::stopLocked()
{
    stopRequested = true;
    // A worker that ended by itself is still joinable, and assigning a new thread over it in play
    // would terminate the program.
    if (worker.joinable())
        worker.join();
    playing = false;
}

void Mp3Player::closeLocked()
{
    if (decoder != nullptr && loaded)
        mpg123_close (decoder);
    loaded = false;
}

void Mp3Player::run (out123_handle* output)
{
    std::vector<unsigned char> buffer (mpg123_outblock (decoder));
    while (!stopRequested)
    {
        // The flag is cleared before the gain is read, so a level set in between raises it again
        // for the next round.
        if (gainChanged.exchange (false))
            mpg123_volume (decoder, gain);
        size_t done = 0;
        const int result = mpg123_read (decoder, buffer.data(), buffer.size(), &done);
        if (done > 0)
            out123_play (output, buffer.data(), done);
        // Checked after the output call, so samples that arrive together with the end of the file
        // are still played.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
    }
    // A stop drops what the output still holds; the end of the file lets it play out.
    if (stopRequested)
        out123_drop (output);
    else
        out123_drain (output);
    out123_del (output);
    playing = false;
}
