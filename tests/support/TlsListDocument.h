// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Online effect list documents of any size for the HTTPS tests and benchmarks.
namespace TlsListDocument
{
// An "effect_verinpro_list" root with the given number of valid presets of 67 items each in
// the server's named form, laid out like the preset files (UTF-8, CR LF), with "_在线" names.
std::string make (int categories);
} // namespace TlsListDocument
