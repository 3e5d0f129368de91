// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpFetch.h"

#include "platform/DebugLog.h"
#include "presets/HttpExchange.h"
#include "presets/OnlineListReader.h"

// Fetches a list and parses it, with a second server to turn to. HttpFetch() takes one server
// through exchange, status check, payload and parsing, and gives null when a step fails.
// FetchXml() calls it for the primary server and then, unless the fetch was cancelled, for the
// fallback.
std::unique_ptr<PresetXmlDocument> HttpFetch (const juce::String& path, const EffectServer& server,
                                              const HttpTimeouts& timeouts, HttpCancel* cancel)
{
    auto reply = HttpExchange::run (server, path.toStdString(), timeouts, cancel);
    // An error page is no list, however well-formed its body.
    if (!reply || !reply->isSuccess())
        return nullptr;

    // Moves the body out and empties the reply, so the status has to be checked before this.
    auto body = reply->takePayload();
    auto document = std::make_unique<PresetXmlDocument>();
    if (!body || !OnlineListReader::parse (*document, std::move (*body)))
    {
        DebugLog::write ("parse fail");
        return nullptr;
    }
    return document;
}

std::unique_ptr<PresetXmlDocument> FetchXml (const juce::String& path, const EffectServer& primary,
                                             const EffectServer& fallback, const HttpTimeouts& timeouts,
                                             HttpCancel* cancel)
{
    if (auto document = HttpFetch (path, primary, timeouts, cancel))
        return document;
    // Null alone does not tell a cancelled fetch from a failed one, so the flag is asked.
    if (cancel != nullptr && cancel->isCancelled())
        return nullptr;
    return HttpFetch (path, fallback, timeouts, cancel);
}

std::unique_ptr<PresetXmlDocument> FetchXml (const juce::String& path)
{
    return FetchXml (path, EffectServer::primary(), EffectServer::fallback());
}
