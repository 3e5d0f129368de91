// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/EffectServer.h"

#include "platform/DebugLog.h"

#include <cctype>
#include <cstdlib>

namespace
{
// Turns environment settings into a host and a port. primary() and fallback() both go through
// fromEnvironment(), which hands a non-empty variable to parse() and uses the built-in host on
// port 443 when the variable is unset, empty or refused. One bad character in the host or the port
// refuses the whole text.
bool isHostCharacter (unsigned char c)
{
    return std::isalnum (c) || c == '.' || c == '-' || c == '_';
}

std::optional<int> parsePort (std::string_view text)
{
    // Five digits at most keep the sum within int: 99999 is the largest value that can reach the
    // range check.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (unsigned char c : text)
    {
        if (!std::isdigit (c))
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}
} // namespace

EffectServer EffectServer::primary()
{
    return fromEnvironment (primaryVariable, primaryDefault);
}

EffectServer EffectServer::fallback()
{
    return fromEnvironment (fallbackVariable, fallbackDefault);
}

std::optional<EffectServer> EffectServer::parse (std::string_view text)
{
    EffectServer server;
    // The first colon splits the text, so "a:1:2" leaves "1:2" as the port and is refused.
    const size_t colon = text.find (':');
    if (colon != std::string_view::npos)
    {
        const auto port = parsePort (text.substr (colon + 1));
        if (!port)
            return std::nullopt;
        server.port = *port;
        text = text.substr (0, colon);
    }
    if (text.empty())
        return std::nullopt;
    for (unsigned char c : text)
        if (!isHostCharacter (c))
            return std::nullopt;
    server.host = std::string (text);
    return server;
}

EffectServer EffectServer::fromEnvironment (const char* variable, const char* builtIn)
{
    const char* value = std::getenv (variable);
    if (value == nullptr || *value == '\0')
        return {builtIn, defaultPort};
    if (auto server = parse (value))
        return *server;
    DebugLog::write (juce::String (variable) + " ignored: not host or host:port");
    return {builtIn, defaultPort};
}
