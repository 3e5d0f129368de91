// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/EffectServer.h"
#include "presets/HttpCancel.h"
#include "presets/HttpReply.h"
#include "presets/HttpTimeouts.h"

#include <optional>
#include <string>

// One GET of a path from an effect server over TLS: connect, handshake, send the request,
// read the whole reply. No state is kept between calls.
class HttpExchange
{
public:
    // The request exactly as the panel has always sent it.
    static std::string requestText (const std::string& path, const std::string& host);

    // The reply as received, or nothing when any step fails, `cancel` ends the exchange or
    // the reply was visibly cut short.
    static std::optional<HttpReply> run (const EffectServer& server, const std::string& path,
                                         const HttpTimeouts& timeouts = {}, HttpCancel* cancel = nullptr);
};
