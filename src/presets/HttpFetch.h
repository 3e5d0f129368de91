// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/EffectServer.h"
#include "presets/HttpCancel.h"
#include "presets/HttpTimeouts.h"
#include "presets/PresetXmlDocument.h"

#include <juce_core/juce_core.h>

#include <memory>

// Fetches a list document from an effect server over HTTPS and parses it with the strict
// reader of the preset files; null on any failure: no connection, a status other than 2xx,
// a body that is no well-formed document or one nested deeper than a list. Blocks for up
// to the time-outs, so it belongs on a worker thread.
std::unique_ptr<PresetXmlDocument> HttpFetch (const juce::String& path, const EffectServer& server,
                                              const HttpTimeouts& timeouts = {}, HttpCancel* cancel = nullptr);

// Asks the primary effect server and, if that yields nothing, the fallback server once.
// A cancelled fetch asks no further server.
std::unique_ptr<PresetXmlDocument> FetchXml (const juce::String& path, const EffectServer& primary,
                                             const EffectServer& fallback, const HttpTimeouts& timeouts = {},
                                             HttpCancel* cancel = nullptr);

// The same with the configured servers (EffectServer::primary() and fallback()).
std::unique_ptr<PresetXmlDocument> FetchXml (const juce::String& path);
