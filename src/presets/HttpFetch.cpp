// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/HttpFetch.h"

#include "platform/DebugLog.h"
#include "presets/HttpExchange.h"
#include "presets/HttpReply.h"

namespace
{
std::unique_ptr<juce::XmlElement> parseDocument (const std::string& text)
{
    if (!juce::CharPointer_UTF8::isValidString (text.data(), static_cast<int> (text.size())))
        return nullptr;
    return juce::XmlDocument::parse (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
}
} // namespace

std::unique_ptr<juce::XmlElement> HttpFetch (const juce::String& path, const EffectServer& server,
                                             const HttpTimeouts& timeouts, HttpCancel* cancel)
{
    const auto reply = HttpExchange::run (server, path.toStdString(), timeouts, cancel);
    if (!reply)
        return nullptr;

    const auto body = HttpReply (*reply).payload();
    auto document = body ? parseDocument (*body) : nullptr;
    if (document == nullptr)
        DebugLog::write ("parse fail");
    return document;
}

std::unique_ptr<juce::XmlElement> FetchXml (const juce::String& path, const EffectServer& primary,
                                            const EffectServer& fallback, const HttpTimeouts& timeouts,
                                            HttpCancel* cancel)
{
    if (auto document = HttpFetch (path, primary, timeouts, cancel))
        return document;
    if (cancel != nullptr && cancel->isCancelled())
        return nullptr;
    return HttpFetch (path, fallback, timeouts, cancel);
}

std::unique_ptr<juce::XmlElement> FetchXml (const juce::String& path)
{
    return FetchXml (path, EffectServer::primary(), EffectServer::fallback());
}
