// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsScopedVariable.h"

#include <cstdlib>

// Swaps an environment variable on construction and puts the earlier state back on destruction.
TlsScopedVariable::TlsScopedVariable (const char* variable, const char* value) : name (variable)
{
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* old = std::getenv (variable))
        previous = old;
    if (value != nullptr)
        setenv (variable, value, 1);
    else
        unsetenv (variable);
}

TlsScopedVariable::~TlsScopedVariable()
{
    if (previous)
        setenv (name.c_str(), previous->c_str(), 1);
    else
        unsetenv (name.c_str());
}
