// SPDX-License-Identifier: GPL-3.0-or-later
// The preview player library of the program folder playing the built sample effects: into
// the void, into a wave file that shows what was played, and on a machine without sound.
#include "platform/DebugLog.h"
#include "platform/ProgramFolder.h"
#include "platform/Utf8.h"
#include "replace/Mp3Library.h"
#include "support/MessagePump.h"
#include "support/TlsScopedVariable.h"

#include <gtest/gtest.h>
#include <libmp3.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// Loads the built libmp3.so at run time and calls it through its exported functions, so what is
// tested is the library file itself. Each test gets a fresh handle and scratch folder, names an
// output through scoped settings, then loads, plays and waits for quiet. Tests that need to know
// what was heard play into a wave file, parse it and compare sample counts and peaks. The last two
// tests go through Mp3Library instead, once with the library present and once without.
class PreviewPlayerLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test;
        // RTLD_LOCAL keeps names as general as "Load" and "Play" out of other libraries' symbol
        // lookup.
        handle = ::dlopen (ProgramFolder::child ("libmp3.so").getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << ::dlerror();
        load = reinterpret_cast<Mp3LoadFn> (::dlsym (handle, "Load"));
        play = reinterpret_cast<Mp3PlayFn> (::dlsym (handle, "Play"));
        stop = reinterpret_cast<Mp3StopFn> (::dlsym (handle, "Stop"));
        setVolume = reinterpret_cast<Mp3SetVolumeFn> (::dlsym (handle, "SetVolume"));
        isPlaying = reinterpret_cast<Mp3IsPlayingFn> (::dlsym (handle, "IsPlaying"));
        // A failed assertion here skips the test body but still runs TearDown, which is why
        // TearDown checks its pointers.
        ASSERT_TRUE (load && play && stop && setVolume && isPlaying);
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override
    {
        // A test that ended early may still be playing, so playback stops while the library's code
        // is still mapped.
        if (stop != nullptr)
            stop();
        if (handle != nullptr)
            ::dlclose (handle);
        folder.deleteRecursively();
    }

    static juce::File sample (const char* name)
    {
        return ProgramFolder::child ("repsound").getChildFile (utf8 (name) + ".mp3");
    }

    int loadFile (const juce::File& file)
    {
        // The UTF-16 pointer refers to storage held by this string, so the string needs a name
        // that outlives the call.
        const auto path = file.getFullPathName();
        return load (reinterpret_cast<const uint16_t*> (path.toUTF16().getAddress()));
    }

    bool waitUntilQuiet()
    {
        // Returns false if the limit runs out first, so callers check the result.
        return MessagePump::runUntil ([this] { return isPlaying() == 0; }, 20000);
    }

    // Plays a file at a level into a wave file and returns its samples.
    std::vector<int16_t> playIntoWave (const juce::File& file, int level, const juce::String& waveName)
    {
        const auto wave = folder.getChildFile (waveName);
        // Both settings last until the function returns, which covers load, play and the wait. The
        // wave file is read only after playback has ended.
        TlsScopedVariable output ("SORELL_AUDIO_OUTPUT", "wav");
        TlsScopedVariable device ("SORELL_AUDIO_DEVICE", wave.getFullPathName().toStdString());
        EXPECT_EQ (setVolume (level), 0);
        EXPECT_EQ (loadFile (file), 0);
        EXPECT_EQ (play(), 0);
        EXPECT_TRUE (waitUntilQuiet());
        return waveSamples (wave);
    }

    // The 16-bit samples of a RIFF wave file's data chunk.
    static std::vector<int16_t> waveSamples (const juce::File& wave)
    {
        juce::MemoryBlock bytes;
        // The RIFF header takes 12 bytes. A missing or shorter file gives no samples, which the
        // callers' size checks then report.
        if (!wave.loadFileAsData (bytes) || bytes.getSize() < 12)
            return {};
        const auto* data = static_cast<const uint8_t*> (bytes.getData());
        size_t at = 12;
        while (at + 8 <= bytes.getSize())
        {
            // The chunk size is little-endian: 00 7D 00 00 is 0x7D00, or 32000. The top byte is
            // widened to unsigned first, as shifting a value of 0x80 or more by 24 would overflow
            // an int.
            const auto size = static_cast<size_t> (data[at + 4] | data[at + 5] << 8 | data[at + 6] << 16 |
                                                   static_cast<uint32_t> (data[at + 7]) << 24);
            if (std::memcmp (data + at, "data", 4) == 0)
            {
                // Clipped to the bytes really present, so a header that claims too much cannot
                // cause a read past the end. An odd last byte is dropped.
                std::vector<int16_t> samples (std::min (size, bytes.getSize() - at - 8) / 2);
                // Low byte first: 18 FC becomes 0xFC18, which is -1000 as a signed sample.
                for (size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t> (data[at + 8 + 2 * i] | data[at + 9 + 2 * i] << 8);
                return samples;
            }
            // Chunks are padded to an even length, so one of 5 bytes moves the position by 8 + 5 +
            // 1 = 14.
            at += 8 + size + (size & 1);
        }
        return {};
    }

    // Samples are widened before abs because -32768 has no positive 16-bit counterpart. No samples
    // give 0, so a caller must rule that out before dividing.
    static double peak (const std::vector<int16_t>& samples)
    {
        int largest = 0;
        for (const auto s : samples)
            largest = std::max (largest, std::abs (static_cast<int> (s)));
        return largest;
    }

    void* handle = nullptr;
    Mp3LoadFn load = nullptr;
    Mp3PlayFn play = nullptr;
    Mp3StopFn stop = nullptr;
    Mp3SetVolumeFn setVolume = nullptr;
    Mp3IsPlayingFn isPlaying = nullptr;
    // Named after the process: ctest runs these tests side by side, and one test's clean-up
    // must not remove another's folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("sorell-player-" + juce::String (::getpid()) + "-", "", false);
};

TEST_F (PreviewPlayerLibrary, PlaysASampleEffectIntoTheVoidAndAgain)
{
    TlsScopedVariable output ("SORELL_AUDIO_OUTPUT", "test");
    ASSERT_TRUE (sample ("枪声").existsAsFile());
    EXPECT_EQ (loadFile (sample ("枪声")), 0);
    EXPECT_EQ (setVolume (-1200), 0);
    // The second round plays without another load: a file that has run to its end stays loaded.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ (play(), 0) << round;
        EXPECT_TRUE (waitUntilQuiet()) << round;
    }
    EXPECT_EQ (stop(), 0);
    EXPECT_EQ (isPlaying(), 0);
}

TEST_F (PreviewPlayerLibrary, MinusTwelveHundredPlaysTwelveDecibelsBelowFullScale)
{
    const auto full = playIntoWave (sample ("笑声"), 0, "full.wav");
    const auto quieter = playIntoWave (sample ("笑声"), -1200, "quieter.wav");

    // 2.5 s at 16 kHz, plus what the encoder adds at both ends.
    EXPECT_GE (full.size(), 40000u);
    EXPECT_LE (full.size(), 40000u + 3000u);
    ASSERT_EQ (quieter.size(), full.size());
    // Rules out a zero divisor and a sample too quiet for the ratio to mean much.
    ASSERT_GT (peak (full), 10000.0);
    // The level counts hundredths of a decibel: -1200 is -12 dB, a factor of about 0.251. A full
    // peak of 20000 should come out near 5024.
    EXPECT_NEAR (peak (quieter) / peak (full), std::pow (10.0, -12.0 / 20.0), 0.01);
}

TEST_F (PreviewPlayerLibrary, AFileThatCannotBeOpenedPlaysNothing)
{
    TlsScopedVariable output ("SORELL_AUDIO_OUTPUT", "test");
    // The failed load must also make play fail, while stop still succeeds with nothing playing.
    EXPECT_LT (loadFile (folder.getChildFile ("missing.mp3")), 0);
    EXPECT_LT (play(), 0);
    EXPECT_EQ (isPlaying(), 0);
    EXPECT_EQ (stop(), 0);
}

// Runs the calls with stderr sent to a file; returns what they wrote there.
template <typename Calls> std::string capturedStderr (const juce::File& file, Calls&& calls)
{
    // Text buffered earlier would otherwise end up in the file along with the output of the calls.
    std::fflush (stderr);
    const int saved = ::dup (2);
    const int sink = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2 (sink, 2);
    calls();
    // Flushed before descriptor 2 is restored, or buffered text would miss the file.
    std::fflush (stderr);
    ::dup2 (saved, 2);
    ::close (sink);
    ::close (saved);
    return file.loadFileAsString().toStdString();
}

TEST_F (PreviewPlayerLibrary, WithoutASoundDeviceItFailsQuietlyWithOneDebugLine)
{
    // Listed sound cards show up as lines containing "]:", and a PulseAudio server as its socket
    // in the runtime folder. Either one could let play succeed.
    const auto cards = juce::File ("/proc/asound/cards").loadFileAsString();
    const auto* runtime = std::getenv ("XDG_RUNTIME_DIR");
    if (cards.containsIgnoreCase ("]:") ||
        (runtime != nullptr && juce::File (runtime).getChildFile ("pulse/native").exists()))
        GTEST_SKIP() << "this machine has a sound output";

    TlsScopedVariable output ("SORELL_AUDIO_OUTPUT", nullptr);
    TlsScopedVariable debug ("SORELL_DEBUG", "1");
    int played = 0;
    const auto text = capturedStderr (folder.getChildFile ("stderr.txt"),
                                      [&]
                                      {
                                          loadFile (sample ("枪声"));
                                          played = play();
                                      });
    EXPECT_LT (played, 0);
    EXPECT_EQ (isPlaying(), 0);
    EXPECT_NE (text.find ("libmp3: no sound output"), std::string::npos) << text;
    // Every line is the player's own debug line: the sound system's complaints too.
    for (const auto& line : juce::StringArray::fromLines (juce::String (text)))
        EXPECT_TRUE (line.isEmpty() || line.startsWith ("libmp3: ")) << line;
}

TEST_F (PreviewPlayerLibrary, ThePanelsBindingPlaysThroughTheLibraryAndLetsItGo)
{
    const auto wave = folder.getChildFile ("binding.wav");
    TlsScopedVariable output ("SORELL_AUDIO_OUTPUT", "wav");
    TlsScopedVariable device ("SORELL_AUDIO_DEVICE", wave.getFullPathName().toStdString());
    {
        auto player = Mp3Library::open();
        player->load (sample ("掌声").getFullPathName());
        player->setVolume (-1200);
        player->play();
        // This asks through the fixture's own handle. Opening an already loaded library yields the
        // same instance, so it sees the playback the binding started.
        EXPECT_TRUE (waitUntilQuiet());
        player->stop();
    }
    EXPECT_GE (waveSamples (wave).size(), 48000u) << "3 s at 16 kHz";
}

TEST (PreviewPlayerBinding, WithoutTheLibraryEveryCallIsSkipped)
{
    const auto empty = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("sorell-nolib-" + juce::String (::getpid()) + "-", "", false);
    ASSERT_TRUE (empty.createDirectory());
    ProgramFolder::overrideForTests (empty);
    // Capturing starts before open, so the line about the failed load is caught.
    DebugLog::Capture lines;
    {
        auto player = Mp3Library::open();
        player->load ("/nowhere.mp3");
        player->setVolume (-1200);
        player->play();
        player->stop();
    }
    // The override applies to the whole process, so later tests need the real folder back.
    ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
    empty.deleteRecursively();
    EXPECT_TRUE (lines.contains ("load libmp3 fail"));
}
} // namespace
