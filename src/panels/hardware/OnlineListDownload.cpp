// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/hardware/OnlineListDownload.h"

#include "panels/hardware/PageNotice.h"
#include "platform/SafeFileWriter.h"
#include "presets/HttpFetch.h"
#include "presets/OnlineListReader.h"
#include "presets/PresetFileText.h"

OnlineListDownload::OnlineListDownload (PresetStore& store, juce::File settingFolder, Host& pageHost)
    : juce::Thread ("download thread"), presets (store), folder (std::move (settingFolder)), host (pageHost)
{
}

OnlineListDownload::~OnlineListDownload()
{
    stop();
}

void OnlineListDownload::start (const VersionState& versions, int session)
{
    // The last download clears its flag just before its thread returns.
    waitForThreadToExit (-1);
    path = versions.onlineListPath();
    files = versions.presetFiles();
    startedSession = session;
    cancel.reset();
    downloading = true;
    startThread();
}

void OnlineListDownload::stop()
{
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

void OnlineListDownload::cache (const std::vector<PresetEntry>& entries) const
{
    const auto target = files.listPath (folder.getFullPathName().toStdString());
    SafeFileWriter::write (target, PresetFileText::file (entries));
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
        if (!entries->empty())
            cache (*entries);
        if (!underMessageLock (
                [&]
                {
                    if (host.cardSession() != startedSession)
                        return;
                    presets.replaceOnlineList (std::move (*entries));
                    host.onlineListChanged();
                }))
            return;
    }

    underMessageLock (
        [this]
        {
            host.downloadEnded();
            downloading = false;
        });
}
