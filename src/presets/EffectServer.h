// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// One effect server the online list is fetched from: host name and TLS port. The primary
// and fallback servers have built-in defaults that the environment can override with
// "host" or "host:port".
class EffectServer
{
public:
    static constexpr int defaultPort = 443;
    static constexpr const char* primaryDefault = "effects.sorell.example";
    static constexpr const char* fallbackDefault = "effects-backup.sorell.example";
    static constexpr const char* primaryVariable = "SORELL_EFFECT_SERVER";
    static constexpr const char* fallbackVariable = "SORELL_EFFECT_SERVER_FALLBACK";

    std::string host;
    int port = defaultPort;

    static EffectServer primary();
    static EffectServer fallback();

    // Reads "host" or "host:port" (port 1 to 65535). A host is made of letters, digits,
    // dots, hyphens and underscores, so a setting can never add lines to a request.
    static std::optional<EffectServer> parse (std::string_view text);

    bool operator== (const EffectServer& other) const { return host == other.host && port == other.port; }

private:
    static EffectServer fromEnvironment (const char* variable, const char* builtIn);
};
