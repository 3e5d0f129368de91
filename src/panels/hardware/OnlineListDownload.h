// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/hardware/VersionState.h"
#include "presets/HttpCancel.h"
#include "presets/HttpTimeouts.h"
#include "presets/PresetEntry.h"
#include "presets/PresetStore.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

// The download of the online effect list on the VerinPro page's own thread: the card's
// generation picks the list on the effect server, its presets replace the online list and
// are cached in that generation's list file. Everything the user sees is done under the
// message-thread lock, which the thread gives up waiting for when the page goes; the page
// also ends a fetch in progress then, so its going never waits for the network.
class OnlineListDownload : private juce::Thread
{
public:
    // What the download asks of its page; called with the message-thread lock held.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void onlineListChanged() = 0;
        virtual void downloadEnded() = 0;
    };

    OnlineListDownload (PresetStore& presets, Host& host);
    ~OnlineListDownload() override;

    // Set from the start until the thread has re-enabled the refresh button.
    bool isDownloading() const { return downloading.load(); }

    // Starts the download for the card of these versions; the caller has checked that none
    // runs.
    void start (const VersionState& versions);

    // Ends a running download at once and waits for its thread.
    void stop();

    // Tests make the fetch wait longer than any test runs.
    void setTimeouts (const HttpTimeouts& limits) { timeouts = limits; }

private:
    void run() override;
    // Runs `work` under the message-thread lock; false when the page went first.
    bool underMessageLock (const std::function<void()>& work);

    PresetStore& presets;
    Host& host;
    HttpTimeouts timeouts;
    HttpCancel cancel;
    std::atomic<bool> downloading{false};

    // Set by start() before the thread runs, read only by the thread.
    juce::String path;
    PresetFileSet files = PresetFileSet::forCard (100, false);
};
