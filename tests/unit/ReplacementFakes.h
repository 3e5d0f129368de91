// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the replacement window's unit tests put around it: a program folder of their own
// with effect files, a card library that records the uploads it is asked for, and a
// preview player that records its calls.

#include "device/HidCtrlLibrary.h"
#include "platform/ProgramFolder.h"
#include "replace/PreviewPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cstdlib>
#include <unistd.h>

// The card library's upload entry point; one at a time, called on the test's thread.
class UploadFake
{
public:
    struct Call
    {
        int slot;
        std::string path; // as the library got it: GBK
    };

    UploadFake() { current() = this; }
    ~UploadFake() { current() = nullptr; }
    UploadFake (const UploadFake&) = delete;
    UploadFake& operator= (const UploadFake&) = delete;

    HidCtrlLibrary library() const
    {
        HidCtrlEntryPoints e;
        e.updateTexiao = [] (int32_t slot, const char* path)
        {
            current()->calls.push_back ({slot, path});
            return current()->result;
        };
        return HidCtrlLibrary (e);
    }

    int result = 1;
    std::vector<Call> calls;

private:
    static UploadFake*& current()
    {
        static UploadFake* fake = nullptr;
        return fake;
    }
};

// Records every call as one line: "load <path>", "play", "stop", "volume <level>".
class RecordingPlayer : public PreviewPlayer
{
public:
    using Log = std::vector<juce::String>;

    explicit RecordingPlayer (std::shared_ptr<Log> calls) : log (std::move (calls)) {}

    void load (const juce::String& path) override { log->push_back ("load " + path); }
    void play() override { log->push_back ("play"); }
    void stop() override { log->push_back ("stop"); }
    void setVolume (int level) override { log->push_back ("volume " + juce::String (level)); }

private:
    std::shared_ptr<Log> log;
};

// A program folder of the test's own, with the effect folders the test writes into.
class EffectFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (root.createDirectory());
        ProgramFolder::overrideForTests (root);
        // The private copies of uploaded effects go to a runtime folder of the test's own.
        ::setenv ("SORELL_RUNTIME_DIR", runtime().getFullPathName().toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::unsetenv ("SORELL_RUNTIME_DIR");
        ProgramFolder::overrideForTests (juce::File (SORELL_TEST_PROGRAM_DIR));
        root.deleteRecursively();
    }

    juce::File runtime() const { return root.getChildFile ("runtime"); }

    // An effect file of the given size whose header starts with the two words.
    static juce::MemoryBlock effectBytes (size_t size, uint32_t word0, uint32_t word1)
    {
        juce::MemoryBlock bytes (size, true);
        const uint32_t words[] = {word0, word1};
        for (size_t i = 0; i < 8 && i < size; ++i)
            bytes[i] = static_cast<char> ((words[i / 4] >> (8 * (i % 4))) & 0xff);
        return bytes;
    }

    static constexpr uint32_t standardFormat = 0x1009000C;
    static constexpr uint32_t verinProFormat = 0x3000000C;

    // Writes folder/name.bin (and name.mp3 unless told not to).
    static void writeEffect (const juce::File& folder, const juce::String& name, const juce::MemoryBlock& bytes,
                             bool withPreview = true)
    {
        ASSERT_TRUE (folder.createDirectory());
        // replaceWithData would delete the file for no bytes; an empty effect file must exist.
        const auto bin = folder.getChildFile (name + ".bin");
        bin.deleteFile();
        ASSERT_TRUE (bin.create());
        ASSERT_TRUE (bytes.isEmpty() || bin.appendData (bytes.getData(), bytes.getSize()));
        if (withPreview)
        {
            ASSERT_TRUE (folder.getChildFile (name + ".mp3").replaceWithText ("preview"));
        }
    }

    juce::File standardFolder() const { return root.getChildFile ("repsound"); }
    juce::File verinProFolder() const { return root.getChildFile ("repsoundverinp"); }

    // Named after the process: ctest runs these tests side by side, and one test's clean-up
    // must not remove another's folder.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("sorell-effects-" + juce::String (::getpid()) + "-", "", false);
};
