// SPDX-License-Identifier: GPL-3.0-or-later
#include "soak/SoakBudget.h"

#include <cstdio>
#include <cstdlib>
#include <string>

SoakBudget::SoakBudget() : length (secondsFromEnvironment()), seedValue (seedFromEnvironment())
{
    // Printed first, so that even a run that crashes or hangs can be replayed.
    std::printf ("soak: %d s, seed %u (replay with SORELL_SOAK_SEED=%u)\n", length, seedValue, seedValue);
    std::fflush (stdout);
}

int SoakBudget::secondsFromEnvironment()
{
    const char* text = std::getenv ("SORELL_SOAK_SECONDS");
    if (text == nullptr || *text == '\0')
        return defaultSeconds;
    char* end = nullptr;
    const long value = std::strtol (text, &end, 10);
    // A run needs a warm-up and something after it; a typo must not make it endless.
    if (*end != '\0' || value < 4 || value > 24 * 3600)
    {
        std::fprintf (stderr, "soak: SORELL_SOAK_SECONDS=%s ignored (4..86400)\n", text);
        return defaultSeconds;
    }
    return static_cast<int> (value);
}

uint32_t SoakBudget::seedFromEnvironment()
{
    if (const char* text = std::getenv ("SORELL_SOAK_SEED"); text != nullptr && *text != '\0')
        return static_cast<uint32_t> (std::strtoul (text, nullptr, 10));
    return std::random_device{}();
}

bool SoakBudget::warmedUp() const
{
    return elapsedSeconds() >= length / 4.0;
}

bool SoakBudget::over() const
{
    return elapsedSeconds() >= length;
}

double SoakBudget::elapsedSeconds() const
{
    return std::chrono::duration<double> (Clock::now() - started).count();
}

std::mt19937 SoakBudget::generator (uint32_t stream) const
{
    std::seed_seq sequence{seedValue, stream};
    return std::mt19937 (sequence);
}
