// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a full list file (2048 presets) and a full save file (1024) and building the
// combined list, beside xmllint --noout on the same two files; and writing a full save
// file. Peak memory is measured in child processes, one load each.
#include "PairedSamples.h"
#include "presets/PresetFileText.h"
#include "presets/PresetStore.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
const auto card = PresetFileSet::forCard (300, false);

EffectRecord record (int seed)
{
    EffectRecord r;
    for (const auto& p : EffectParameters::all())
        r.setValue (p, p.minimum + (seed + p.number * 7) % (p.maximum - p.minimum + 1));
    return r;
}

std::vector<PresetEntry> presets (int count, const std::string& suffix)
{
    std::vector<PresetEntry> list;
    for (int i = 0; i < count; ++i)
        list.push_back ({"效果 \"" + std::to_string (i) + "\" & more" + suffix, record (i)});
    return list;
}

// The program folder with a full list file and a full save file, made once.
const std::filesystem::path& folder()
{
    static const auto path = []
    {
        const auto dir = std::filesystem::path (SORELL_TEST_ARTIFACTS_DIR) / "bench-presets";
        std::filesystem::remove_all (dir);
        std::filesystem::create_directories (dir / "setting");
        std::ofstream (card.listPath (dir), std::ios::binary) << PresetFileText::file (presets (2048, "_在线"));
        std::ofstream (card.savePath (dir), std::ios::binary) << PresetFileText::file (presets (1024, ""));
        return dir;
    }();
    return path;
}

bool loadAll (PresetStore& store)
{
    store.loadListFile (card);
    store.loadSaveFile (card);
    store.buildCombinedList (card);
    return store.combinedList().size() == 10 + 2048 + 1024;
}

// Runs xmllint --noout on both files; its exit status, and its resource use in `usage`.
int xmllint (struct rusage* usage = nullptr)
{
    const auto list = card.listPath (folder()).string();
    const auto save = card.savePath (folder()).string();
    char* argv[] = {const_cast<char*> ("xmllint"), const_cast<char*> ("--noout"), const_cast<char*> (list.c_str()),
                    const_cast<char*> (save.c_str()), nullptr};
    pid_t pid = 0;
    if (posix_spawnp (&pid, "xmllint", nullptr, nullptr, argv, environ) != 0)
        return -1;
    int status = 0;
    struct rusage own
    {
    };
    ::wait4 (pid, &status, 0, usage ? usage : &own);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

// Peak resident memory (kB) of a child that runs `work` once.
long childPeakKb (void (*work)())
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        work();
        ::_exit (0);
    }
    int status = 0;
    struct rusage usage
    {
    };
    ::wait4 (pid, &status, 0, &usage);
    return usage.ru_maxrss;
}

// The load and xmllint in each iteration, so that the ratio compares like with like on a
// busy machine. xmllint's figure includes starting the program, as a user running it pays.
void BM_LoadVersusXmllint (benchmark::State& state)
{
    folder();
    PairedSamples samples;
    const auto lint = [] { return xmllint() == 0 ? nullptr : "xmllint failed or is missing"; };
    for (auto _ : state)
    {
        PresetStore store (folder()); // only keeps the folder: the loading is what is timed
        const auto load = [&] { return loadAll (store) ? nullptr : "the files did not load whole"; };
        if (!samples.measure (state, load, lint))
            break;
    }
    samples.publish (state);
}

void BM_PeakMemory (benchmark::State& state)
{
    folder();
    long baseline = 0, load = 0, lint = 0;
    for (auto _ : state)
    {
        baseline = childPeakKb ([] {});
        load = childPeakKb (
            []
            {
                PresetStore store (folder());
                loadAll (store);
            });
        struct rusage usage
        {
        };
        xmllint (&usage);
        lint = usage.ru_maxrss;
    }
    state.counters["load_peak_kB"] = static_cast<double> (load - baseline);
    state.counters["process_peak_kB"] = static_cast<double> (load);
    state.counters["xmllint_peak_kB"] = static_cast<double> (lint);
}

void BM_WriteFullSaveFile (benchmark::State& state)
{
    PresetStore store (folder());
    store.loadSaveFile (card);
    if (store.savedCount() != 1024)
        state.SkipWithError ("the save file did not load whole");
    for (auto _ : state)
        if (!store.writeSaveFile (card))
            state.SkipWithError ("the save file was not written");
}
} // namespace

BENCHMARK (BM_LoadVersusXmllint)->Unit (benchmark::kMillisecond)->UseManualTime()->Iterations (21);
BENCHMARK (BM_PeakMemory)->Iterations (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_WriteFullSaveFile)->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
