// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/EffectServer.h"
#include "support/TlsScopedVariable.h"

#include <gtest/gtest.h>

namespace
{
// Checks how a server setting is parsed into host and port, and how the primary and fallback
// servers are chosen from environment variables or defaults. The table drives one parameterised
// test, while the later tests set the variables through scoped objects before asking for a server.
struct SettingCase
{
    const char* text;
    std::optional<EffectServer> parsed;
};

// Names the case after its text in ctest's list, escaped as a string literal.
void PrintTo (const SettingCase& c, std::ostream* os)
{
    *os << ::testing::PrintToString (std::string (c.text));
}

// Port 443 is filled in only when there is no colon; an empty port is refused. The valid range is
// pinned at both ends: 1 and 65535 pass, 0 and 65536 do not. A host with a line break must fail,
// as it could otherwise add a header line to a request.
const SettingCase settingCases[] = {
    {"effects.example.org", EffectServer{"effects.example.org", 443}},
    {"localhost:8443", EffectServer{"localhost", 8443}},
    {"127.0.0.1:1", EffectServer{"127.0.0.1", 1}},
    {"my_host-2:65535", EffectServer{"my_host-2", 65535}},
    {"host:0", std::nullopt},
    {"host:65536", std::nullopt},
    {"host:", std::nullopt},
    {"host:44x", std::nullopt},
    {"host:-1", std::nullopt},
    {":443", std::nullopt},
    {"", std::nullopt},
    {"host name", std::nullopt},
    {"host\r\nX-Injected: 1", std::nullopt},
    {"user@host", std::nullopt},
    {"[::1]:443", std::nullopt},
};

class EffectServerSetting : public ::testing::TestWithParam<SettingCase>
{
};
} // namespace

TEST_P (EffectServerSetting, ParsesHostOrHostAndPort)
{
    const auto& c = GetParam();
    EXPECT_EQ (EffectServer::parse (c.text), c.parsed) << c.text;
}

INSTANTIATE_TEST_SUITE_P (Cases, EffectServerSetting, ::testing::ValuesIn (settingCases));

TEST (EffectServer, DefaultsAreOurOwnExampleHosts)
{
    const TlsScopedVariable primary (EffectServer::primaryVariable, nullptr);
    // An empty value must give the default, just as the null one does.
    const TlsScopedVariable fallback (EffectServer::fallbackVariable, "");
    EXPECT_EQ (EffectServer::primary(), (EffectServer{"effects.sorell.example", 443}));
    EXPECT_EQ (EffectServer::fallback(), (EffectServer{"effects-backup.sorell.example", 443}));
}

TEST (EffectServer, EnvironmentOverridesEachHost)
{
    const TlsScopedVariable primary (EffectServer::primaryVariable, "localhost:8443");
    // No port is given here, so the override must still end up with 443.
    const TlsScopedVariable fallback (EffectServer::fallbackVariable, "backup.test");
    EXPECT_EQ (EffectServer::primary(), (EffectServer{"localhost", 8443}));
    EXPECT_EQ (EffectServer::fallback(), (EffectServer{"backup.test", 443}));
}

TEST (EffectServer, MalformedOverrideKeepsTheDefault)
{
    // The bad port discards the whole value: the result is the default host, not localhost with
    // port 443.
    const TlsScopedVariable primary (EffectServer::primaryVariable, "localhost:http");
    EXPECT_EQ (EffectServer::primary(), (EffectServer{"effects.sorell.example", 443}));
}
