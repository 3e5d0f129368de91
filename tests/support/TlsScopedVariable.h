// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// Sets (or, with nullptr, removes) an environment variable such as SORELL_CA_FILE or a
// server override for one scope, and restores the old value after it.
class TlsScopedVariable
{
public:
    TlsScopedVariable (const char* name, const char* value);
    TlsScopedVariable (const char* name, const std::string& value) : TlsScopedVariable (name, value.c_str()) {}
    ~TlsScopedVariable();

    TlsScopedVariable (const TlsScopedVariable&) = delete;
    TlsScopedVariable& operator= (const TlsScopedVariable&) = delete;

private:
    const std::string name;
    std::optional<std::string> previous;
};
