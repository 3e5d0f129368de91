// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesizes the sample effects of the replacement window: for each card family's effect
// folder a handful of effects, each as a .bin file for the card (a 100-byte header, then
// 16-bit mono samples) and an .mp3 preview encoded with LAME. Run at build time:
//   sorell-effectgen <program folder>

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Samples = std::vector<float>;

constexpr int sampleRate = 16000;
constexpr double twoPi = 6.283185307179586;
constexpr size_t headerSize = 100;

// Word 1 of the header names the card family the effect is made for.
constexpr uint32_t standardFormat = 0x1009000C; // Tamsel, Verin, Marrow
constexpr uint32_t verinProFormat = 0x3000000C; // VerinP

// A fixed seed per effect, so every build writes the same bytes.
class Noise
{
public:
    explicit Noise (uint32_t seed) : state (seed) {}

    // Uniform in [-1, 1].
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (state) / 2147483648.0f - 1.0f;
    }

    // Uniform in [0, 1].
    float unit() { return 0.5f * (next() + 1.0f); }

private:
    uint32_t state;
};

size_t samplesFor (double seconds)
{
    return static_cast<size_t> (seconds * sampleRate);
}

double timeOf (size_t i)
{
    return static_cast<double> (i) / sampleRate;
}

// Adds a source into the signal from a start time on, as far as the signal reaches.
template <typename Source> void mix (Samples& out, double start, double length, Source&& source)
{
    const size_t from = samplesFor (start);
    const size_t to = std::min (out.size(), from + samplesFor (length));
    for (size_t i = from; i < to; ++i)
        out[i] += source (timeOf (i - from));
}

void fade (Samples& out, double in, double outSeconds)
{
    const double total = timeOf (out.size());
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = timeOf (i);
        const double gain = std::min ({1.0, t / in, (total - t) / outSeconds});
        out[i] *= static_cast<float> (std::max (gain, 0.0));
    }
}

void normalise (Samples& out, float peak)
{
    float largest = 0.0f;
    for (const float s : out)
        largest = std::max (largest, std::abs (s));
    if (largest <= 0.0f)
        return;
    for (float& s : out)
        s *= peak / largest;
}

// A burst of noise, `level` loud, dying away with the time constant `decay`; each sample less
// `thinning` times the one before takes off the low end, which makes the burst brighter.
auto noiseBurst (Noise& noise, float level, float thinning, double decay)
{
    return [&noise, level, thinning, decay, previous = 0.0f] (double t) mutable
    {
        const float n = noise.next();
        const float bright = n - thinning * previous;
        previous = n;
        return level * bright * static_cast<float> (std::exp (-t / decay));
    };
}

// A voiced tone: a few harmonics, weighted by a vowel-like formant around formantHz.
float voice (double phase, double pitchHz, double formantHz)
{
    float sum = 0.0f;
    for (int h = 1; h <= 8; ++h)
    {
        const double distance = (h * pitchHz - formantHz) / 400.0;
        sum += static_cast<float> (std::exp (-distance * distance) * std::sin (h * phase) / h);
    }
    return sum;
}

Samples applause (double seconds, uint32_t seed)
{
    Samples out (samplesFor (seconds));
    Noise noise (seed);
    const int claps = static_cast<int> (seconds * 28);
    for (int c = 0; c < claps; ++c)
    {
        const double start = noise.unit() * (seconds - 0.05);
        const float level = 0.4f + 0.6f * noise.unit();
        // A clap: a bright burst of noise that dies within a few milliseconds.
        mix (out, start, 0.04, noiseBurst (noise, level, 0.7f, 0.007));
    }
    fade (out, 0.2, 0.8);
    normalise (out, 0.8f);
    return out;
}

Samples cheer (double seconds, uint32_t seed)
{
    Samples out (samplesFor (seconds));
    Noise noise (seed);
    float low = 0.0f;
    mix (out, 0.0, seconds,
         [&] (double)
         {
             low += 0.08f * (noise.next() - low);
             return 2.5f * low;
         });
    for (int v = 0; v < 9; ++v)
    {
        const double start = noise.unit() * seconds * 0.4;
        const double base = 260.0 + 180.0 * noise.unit();
        const double length = seconds * 0.5 + noise.unit() * seconds * 0.4;
        double phase = 0.0;
        // "Woo": a voice gliding up and holding, with a little vibrato.
        mix (out, start, length,
             [&] (double t)
             {
                 const double pitch =
                     base * (1.0 + 0.5 * std::min (t / 0.4, 1.0)) * (1.0 + 0.02 * std::sin (twoPi * 5.5 * t));
                 phase += twoPi * pitch / sampleRate;
                 const double envelope = std::min (t / 0.1, 1.0) * std::min ((length - t) / 0.3, 1.0);
                 return static_cast<float> (0.3 * envelope) * voice (phase, pitch, 700.0);
             });
    }
    fade (out, 0.3, 1.0);
    normalise (out, 0.8f);
    return out;
}

Samples laughter (double seconds, uint32_t seed)
{
    Samples out (samplesFor (seconds));
    Noise noise (seed);
    const double syllable = 0.19;
    const int count = static_cast<int> (seconds / syllable) - 1;
    for (int s = 0; s < count; ++s)
    {
        const double pitch = 330.0 - 110.0 * s / count;
        double phase = 0.0;
        // "Ha": a breathy onset, then the voiced vowel, each a little lower than the last.
        mix (out, s * syllable, 0.13,
             [&] (double t)
             {
                 phase += twoPi * pitch / sampleRate;
                 const double envelope = std::sin (3.14159 * t / 0.13);
                 const float breath = 0.25f * noise.next() * static_cast<float> (std::exp (-t / 0.02));
                 return static_cast<float> (envelope) * (voice (phase, pitch, 900.0) + breath);
             });
    }
    normalise (out, 0.8f);
    return out;
}

Samples gunshot (double seconds, uint32_t seed)
{
    Samples out (samplesFor (seconds));
    Noise noise (seed);
    double phase = 0.0;
    const auto shot = [&] (double t)
    {
        phase += twoPi * (55.0 + 60.0 * std::exp (-t / 0.03)) / sampleRate;
        const double crack = noise.next() * std::exp (-t / 0.05);
        const double thump = 0.8 * std::sin (phase) * std::exp (-t / 0.12);
        return static_cast<float> (crack + thump);
    };
    mix (out, 0.0, 0.8, shot);
    // The echo from a far wall.
    phase = 0.0;
    mix (out, 0.28, 0.8, [&] (double t) { return 0.3f * shot (t); });
    fade (out, 0.001, 0.3);
    normalise (out, 0.9f);
    return out;
}

Samples drumRoll (double seconds, uint32_t seed)
{
    Samples out (samplesFor (seconds));
    Noise noise (seed);
    const double crash = 1.6;
    const double rollEnd = seconds - crash;
    double t = 0.0;
    while (t < rollEnd)
    {
        const double progress = t / rollEnd;
        const float level = static_cast<float> (0.25 + 0.75 * progress);
        double phase = 0.0;
        // A drum stroke: a falling tone with a short rattle of the snares.
        mix (out, t, 0.12,
             [&] (double u)
             {
                 phase += twoPi * (70.0 + 130.0 * std::exp (-u / 0.02)) / sampleRate;
                 const double body = std::sin (phase) * std::exp (-u / 0.05);
                 const double snare = 0.4 * noise.next() * std::exp (-u / 0.03);
                 return level * static_cast<float> (body + snare);
             });
        t += 1.0 / (6.0 + 10.0 * progress);
    }
    mix (out, rollEnd, crash, noiseBurst (noise, 0.9f, 0.9f, 0.5));
    fade (out, 0.5, 0.2);
    normalise (out, 0.85f);
    return out;
}

Samples kiss (double seconds, uint32_t seed)
{
    Samples out (samplesFor (seconds));
    Noise noise (seed);
    double phase = 0.0;
    // A squeak rising in pitch, then the pop of the lips parting.
    mix (out, 0.05, 0.09,
         [&] (double t)
         {
             phase += twoPi * (1400.0 + 16000.0 * t) / sampleRate;
             return static_cast<float> (std::sin (phase) * std::sin (3.14159 * t / 0.09));
         });
    mix (out, 0.15, 0.03, noiseBurst (noise, 1.0f, 0.0f, 0.004));
    normalise (out, 0.8f);
    return out;
}

Samples awkward (double seconds, uint32_t)
{
    Samples out (samplesFor (seconds));
    const double notes[] = {196.0, 185.0, 174.6, 164.8};
    double start = 0.1;
    for (int n = 0; n < 4; ++n)
    {
        const bool last = n == 3;
        const double length = last ? seconds - start - 0.1 : 0.45;
        double phase = 0.0;
        // "Wah": a brassy note whose mute opens and closes; the last one sags and wobbles.
        mix (out, start, length,
             [&] (double t)
             {
                 const double sag = last ? 1.0 - 0.04 * t / length : 1.0;
                 const double wobble = last ? 1.0 + 0.015 * std::sin (twoPi * 6.0 * t) : 1.0;
                 const double pitch = notes[n] * sag * wobble;
                 phase += twoPi * pitch / sampleRate;
                 const double open = 500.0 + 900.0 * std::sin (3.14159 * std::min (t / 0.35, 1.0));
                 const double envelope = std::min (t / 0.03, 1.0) * std::min ((length - t) / 0.08, 1.0);
                 return static_cast<float> (envelope) * voice (phase, pitch, open);
             });
        start += 0.55;
    }
    normalise (out, 0.8f);
    return out;
}

std::vector<int16_t> pcm (const Samples& samples)
{
    std::vector<int16_t> out (samples.size());
    std::transform (samples.begin(), samples.end(), out.begin(),
                    [] (float s)
                    { return static_cast<int16_t> (std::lround (std::clamp (s, -1.0f, 1.0f) * 32767.0f)); });
    return out;
}

void putWord (std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        bytes[offset + static_cast<size_t> (b)] = static_cast<uint8_t> (value >> (8 * b));
}

// Header words: 0 the version 1, 1 the family's format, 2 the sample bytes that follow,
// 3 the sample rate, 4 the channels, 5 the bits per sample; the rest is zero.
std::vector<uint8_t> cardFile (const std::vector<int16_t>& samples, uint32_t format)
{
    std::vector<uint8_t> bytes (headerSize + samples.size() * 2, 0);
    putWord (bytes, 0, 1);
    putWord (bytes, 4, format);
    putWord (bytes, 8, static_cast<uint32_t> (samples.size() * 2));
    putWord (bytes, 12, sampleRate);
    putWord (bytes, 16, 1);
    putWord (bytes, 20, 16);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto s = static_cast<uint16_t> (samples[i]);
        bytes[headerSize + 2 * i] = static_cast<uint8_t> (s & 0xff);
        bytes[headerSize + 2 * i + 1] = static_cast<uint8_t> (s >> 8);
    }
    return bytes;
}

std::vector<uint8_t> mp3 (std::vector<int16_t> samples)
{
    lame_global_flags* lame = lame_init();
    lame_set_in_samplerate (lame, sampleRate);
    lame_set_num_channels (lame, 1);
    lame_set_mode (lame, MONO);
    lame_set_brate (lame, 32);
    lame_set_quality (lame, 5);
    lame_set_write_id3tag_automatic (lame, 0);
    // No info frame: it would have to be written back into the file's first frame.
    lame_set_bWriteVbrTag (lame, 0);
    std::vector<uint8_t> out;
    if (lame_init_params (lame) < 0)
    {
        lame_close (lame);
        return out;
    }
    out.resize (samples.size() * 5 / 4 + 7200 + 7200);
    const int n = static_cast<int> (samples.size());
    const int written =
        lame_encode_buffer (lame, samples.data(), samples.data(), n, out.data(), static_cast<int> (out.size()));
    const int flushed =
        written < 0 ? -1 : lame_encode_flush (lame, out.data() + written, static_cast<int> (out.size()) - written);
    lame_close (lame);
    out.resize (written < 0 || flushed < 0 ? 0 : static_cast<size_t> (written + flushed));
    return out;
}

bool writeFile (const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out.write (reinterpret_cast<const char*> (bytes.data()), static_cast<std::streamsize> (bytes.size()));
    return !bytes.empty() && out.good();
}

struct Effect
{
    const char* name; // UTF-8; the file names and the list's item text
    Samples (*make) (double seconds, uint32_t seed);
    double seconds;
};

bool writeFolder (const std::filesystem::path& folder, uint32_t format, const std::vector<Effect>& effects)
{
    std::filesystem::create_directories (folder);
    uint32_t seed = format;
    for (const auto& effect : effects)
    {
        const auto samples = pcm (effect.make (effect.seconds, ++seed));
        const auto base = folder / std::filesystem::u8path (effect.name);
        if (!writeFile (base.string() + ".bin", cardFile (samples, format)) ||
            !writeFile (base.string() + ".mp3", mp3 (samples)))
        {
            std::fprintf (stderr, "cannot write %s\n", base.string().c_str());
            return false;
        }
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: sorell-effectgen <program folder>\n");
        return 2;
    }
    const std::filesystem::path root (argv[1]);

    // The long drum roll is sized between the families' limits: 15 s gives 480100 bytes,
    // more than a Verin key takes and less than a Tamsel key; 12.5 s gives 400100 bytes,
    // more than the VerinP's fourth and later keys take and less than its first three.
    const std::vector<Effect> standard{{"掌声", applause, 3.0},
                                       {"欢呼", cheer, 4.0},
                                       {"笑声", laughter, 2.5},
                                       {"枪声", gunshot, 1.5},
                                       {"长鼓点", drumRoll, 15.0}};
    const std::vector<Effect> verinPro{{"掌声", applause, 3.0},
                                       {"欢呼", cheer, 4.0},
                                       {"亲亲", kiss, 0.8},
                                       {"尴尬", awkward, 3.0},
                                       {"长鼓点", drumRoll, 12.5}};

    const bool written = writeFolder (root / "repsound", standardFormat, standard) &&
                         writeFolder (root / "repsoundverinp", verinProFormat, verinPro);
    return written ? 0 : 1;
}
