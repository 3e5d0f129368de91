// SPDX-License-Identifier: GPL-3.0-or-later
// Fetch (and parse) of a 2048-preset list document from a local nginx over TLS, beside curl
// fetching the same URL in the same run.
#include "presets/HttpExchange.h"
#include "presets/HttpFetch.h"
#include "presets/HttpReply.h"
#include "presets/HttpTlsSession.h"
#include "support/TlsListDocument.h"
#include "support/TlsNginx.h"
#include "support/TlsScopedVariable.h"
#include "support/TlsTestCa.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Three benchmarks fetch one document from the same server: HttpFetch with parsing, HttpExchange
// with payload decoding, and a curl process. The argument picks the port and the label, 0 for
// plain and 1 for gzip. The first call of bed() builds the certificates, the document and the
// server; it falls in the preparation of a benchmark, ahead of the timed loop.
extern char** environ;

namespace
{
const std::string listPath = "/BrivelUploadFile/VerinPro/list_v320.xml";

// The CA, the document and nginx, made once and stopped when the program ends.
struct Bed
{
    Bed()
        : folder (juce::File (SORELL_TEST_ARTIFACTS_DIR)
                      .getChildFile ("bench-http-" + juce::String (static_cast<int> (getpid())))),
          ca (folder.getChildFile ("ca"), "Sorell Bench CA"),
          trust (HttpTlsSession::caFileVariable, ca.certificateFile().getFullPathName().toStdString())
    {
        const auto document = TlsListDocument::make (2048);
        const auto root = folder.getChildFile ("www");
        // The leading slash is dropped because getChildFile takes a path that starts with one as
        // absolute, which would lead out of the www folder.
        const auto file = root.getChildFile (juce::String (listPath).substring (1));
        file.getParentDirectory().createDirectory();
        file.replaceWithData (document.data(), document.size());
        nginx =
            std::make_unique<TlsNginx> (folder.getChildFile ("nginx"), root, ca.issue ("localhost", "DNS:localhost"));
    }

    ~Bed()
    {
        // The server goes first, as its folder lies in the one being deleted; left to the member
        // destructors it would go only after the deletion.
        nginx.reset();
        folder.deleteRecursively();
    }

    std::string url (int port) const { return "https://localhost:" + std::to_string (port) + listPath; }

    // Declaration order is initialisation order: ca needs folder, and trust needs the certificate
    // file of ca.
    juce::File folder;
    TlsTestCa ca;
    TlsScopedVariable trust;
    std::unique_ptr<TlsNginx> nginx;
};

Bed& bed()
{
    static Bed instance;
    return instance;
}

int port (const benchmark::State& state)
{
    return state.range (0) == 0 ? bed().nginx->plainPort() : bed().nginx->gzipPort();
}

void labelPort (benchmark::State& state)
{
    state.SetLabel (state.range (0) == 0 ? "identity" : "gzip");
}

bool runCurl (const std::vector<std::string>& arguments)
{
    // Holds pointers into the strings of arguments, which must stay unchanged until the spawn; the
    // closing null marks the end of the list.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);
    pid_t pid = 0;
    if (posix_spawnp (&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid (pid, &status, 0);
    // A curl ended by a signal counts as failed, as does a non-zero exit code, which -f gives for
    // HTTP errors.
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

void BM_FetchAndParse (benchmark::State& state)
{
    labelPort (state);
    const EffectServer server{"localhost", port (state)};
    for (auto _ : state)
    {
        auto document = HttpFetch (listPath, server);
        if (document == nullptr || document->getNumChildElements() != 2048)
            state.SkipWithError ("fetch failed");
        benchmark::DoNotOptimize (document);
    }
}

// The transfer alone: TLS, request, reply and (for gzip) the content decoding.
void BM_Transfer (benchmark::State& state)
{
    labelPort (state);
    const EffectServer server{"localhost", port (state)};
    for (auto _ : state)
    {
        const auto reply = HttpExchange::run (server, listPath);
        // No reply turns into an empty optional, so one test covers a failed exchange and a
        // missing payload.
        const auto body = reply ? HttpReply (*reply).payload() : std::nullopt;
        if (!body)
            state.SkipWithError ("transfer failed");
        benchmark::DoNotOptimize (body);
    }
}

// curl the same URL; with gzip it asks for and undoes the compression as well.
void BM_Curl (benchmark::State& state)
{
    labelPort (state);
    std::vector<std::string> arguments{
        "curl", "-sf", "-o", "/dev/null", "--cacert", bed().ca.certificateFile().getFullPathName().toStdString()};
    if (state.range (0) == 1)
        arguments.push_back ("--compressed");
    arguments.push_back (bed().url (port (state)));
    for (auto _ : state)
        if (!runCurl (arguments))
            state.SkipWithError ("curl failed");
}
} // namespace

BENCHMARK (BM_FetchAndParse)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (BM_Transfer)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();
// Wall time, because the CPU time of this process leaves out what the curl child spends; starting
// that child is part of each pass.
BENCHMARK (BM_Curl)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
