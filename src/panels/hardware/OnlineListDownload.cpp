// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/OnlineListDownload.h"

#include "panels/hardware/PageNotice.h"
#include "presets/HttpFetch.h"
#include "presets/OnlineListReader.h"

// Fetches a card's effect list off the message thread, stores it and reports back to the page.
// start() prepares the shared fields while no thread runs; run() then fetches, parses and stores,
// and takes the message lock for each visible step. Once stop() has signalled, run() leaves early.
OnlineListDownload::OnlineListDownload (PresetStore& store, Host& pageHost)
    : juce::Thread ("download thread"), presets (store), host (pageHost)
{
}

OnlineListDownload::~OnlineListDownload()
{
    stop();
}

void OnlineListDownload::start (const VersionState& versions)
{
    // The last download clears its flag just before its thread returns.
    waitForThreadToExit (-1);
    path = versions.onlineListPath();
    files = versions.presetFiles();
    cancel.reset();
    // Set before the thread starts: a fast thread could otherwise clear the flag first and leave
    // it stuck at true.
    downloading = true;
    startThread();
}

void OnlineListDownload::stop()
{
    // Signalled before the cancel, so run() sees the exit request when the broken-off fetch
    // returns and shows no failure notice.
    signalThreadShouldExit();
    cancel.cancel();
    stopThread (-1);
}

bool OnlineListDownload::underMessageLock (const std::function<void()>& work)
{
    const juce::MessageManagerLock lock (this);
    if (!lock.lockWasGained())
        return false;
    work();
    return true;
}

void OnlineListDownload::run()
{
    const auto document = FetchXml (path, EffectServer::primary(), EffectServer::fallback(), timeouts, &cancel);
    if (threadShouldExit())
        return;

    if (document == nullptr)
    {
        if (!underMessageLock (
                [] { showPageNotice (utf8 ("获取网络音效列表失败!"), juce::MessageBoxIconType::WarningIcon); }))
            return;
    }
    else if (auto entries = OnlineListReader::read (*document))
    {
        // Cached in the files of the card it was fetched for; shown only while that card's
        // generation is still the connected one.
        const auto stored = presets.storeDownload (std::move (*entries), files);
        if (!underMessageLock (
                [&]
                {
                    if (stored.installed)
                        host.onlineListChanged();
                }))
            return;
    }

    underMessageLock (
        [this]
        {
            // The host is told while isDownloading() is still true.
            host.downloadEnded();
            downloading = false;
        });
}
