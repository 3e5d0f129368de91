// SPDX-License-Identifier: GPL-3.0-or-later
// Fetch of a 2048-category online list document from a local nginx over TLS, beside curl
// fetching the same URL in the same iteration: once as the panel fetches it (transfer, parse
// and the reading of every preset), once the transfer alone. scripts/bench.sh starts nginx with a self-signed
// certificate and names its document folder and ports here:
//   SORELL_BENCH_NGINX_ROOT        the folder nginx serves (the document is written into it)
//   SORELL_BENCH_NGINX_PLAIN_PORT  a port that sends the document as it is
//   SORELL_BENCH_NGINX_GZIP_PORT   a port that compresses XML with gzip
//   SORELL_CA_FILE                 the certificate, which the panel and curl both trust
#include "PairedSamples.h"
#include "presets/HttpExchange.h"
#include "presets/HttpFetch.h"
#include "presets/HttpTlsSession.h"
#include "presets/OnlineListReader.h"
#include "support/TlsListDocument.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
const std::string listPath = "/BrivelUploadFile/VerinPro/list_v320.xml";
constexpr int categories = 2048;

std::string variable (const char* name)
{
    const char* value = std::getenv (name);
    return value == nullptr ? std::string() : std::string (value);
}

// The document in nginx's folder, written once; false when the script named no server.
bool documentServed()
{
    static const bool served = []
    {
        const auto root = variable ("SORELL_BENCH_NGINX_ROOT");
        if (root.empty() || variable (HttpTlsSession::caFileVariable).empty())
            return false;
        const auto document = TlsListDocument::make (categories);
        const auto file = juce::File (root).getChildFile (juce::String (listPath).substring (1));
        return file.getParentDirectory().createDirectory().wasOk() &&
               file.replaceWithData (document.data(), document.size());
    }();
    return served;
}

int port (const benchmark::State& state)
{
    return std::atoi (
        variable (state.range (0) == 0 ? "SORELL_BENCH_NGINX_PLAIN_PORT" : "SORELL_BENCH_NGINX_GZIP_PORT").c_str());
}

// curl on the same URL; with gzip it asks for and undoes the compression as well.
std::vector<std::string> curlArguments (const benchmark::State& state)
{
    std::vector<std::string> arguments{"curl",      "-sf",      "-o",
                                       "/dev/null", "--cacert", variable (HttpTlsSession::caFileVariable)};
    if (state.range (0) == 1)
        arguments.push_back ("--compressed");
    arguments.push_back ("https://localhost:" + std::to_string (port (state)) + listPath);
    return arguments;
}

bool runCurl (const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);
    pid_t pid = 0;
    if (posix_spawnp (&pid, "curl", nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    waitpid (pid, &status, 0);
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

bool fetchAndParse (const EffectServer& server)
{
    const auto document = HttpFetch (listPath, server);
    const auto entries = document ? OnlineListReader::read (*document) : std::nullopt;
    return entries && entries->size() == static_cast<size_t> (categories);
}

// TLS, request, reply and (for gzip) the content decoding.
bool transfer (const EffectServer& server)
{
    auto reply = HttpExchange::run (server, listPath);
    return reply && reply->takePayload().has_value();
}

void versusCurl (benchmark::State& state, bool (*panelFetch) (const EffectServer&))
{
    state.SetLabel (state.range (0) == 0 ? "identity" : "gzip");
    if (!documentServed() || port (state) <= 0)
    {
        state.SkipWithError ("no nginx named (scripts/bench.sh starts one)");
        return;
    }
    const EffectServer server{"localhost", port (state)};
    const auto curl = curlArguments (state);
    PairedSamples samples;
    const auto fetch = [&] { return panelFetch (server) ? nullptr : "the panel's fetch failed"; };
    const auto curlFetch = [&] { return runCurl (curl) ? nullptr : "curl failed"; };
    for (auto _ : state)
        if (!samples.measure (state, fetch, curlFetch))
            break;
    samples.publish (state);
}

void FetchAndParseVersusCurl (benchmark::State& state)
{
    versusCurl (state, fetchAndParse);
}

void TransferVersusCurl (benchmark::State& state)
{
    versusCurl (state, transfer);
}
} // namespace

BENCHMARK (FetchAndParseVersusCurl)->Arg (0)->Arg (1)->Iterations (15)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (TransferVersusCurl)->Arg (0)->Arg (1)->Iterations (15)->UseManualTime()->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
