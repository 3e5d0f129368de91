// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Plain C++ (no framework types) so the preset tool and the fuzzer can use it as well.

#include "presets/PresetEntry.h"

#include <string>
#include <string_view>
#include <vector>

// The text of a preset file: UTF-8 without byte-order mark, CR LF line ends, nothing
// indented, one category per preset with its items in parameter order.
class PresetFileText
{
public:
    static constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    static constexpr std::string_view rootOpen = "<effect_verinpro_list>\r\n";
    static constexpr std::string_view rootClose = "</effect_verinpro_list>\r\n";

    // One category: the description line, 67 item lines (17 for a microphone-only record)
    // and the closing line.
    static std::string category (const EffectRecord& record, std::string_view name,
                                 PresetForm form = PresetForm::numbered);

    // A whole file holding `entries` in order, under their names as given.
    static std::string file (const std::vector<PresetEntry>& entries, PresetForm form = PresetForm::numbered);

    // The name as a double-quoted attribute value. '&', '<' and '"' become character
    // references; so do tab, line feed and carriage return, which a reader would otherwise
    // turn into spaces. Characters no XML document may hold (other control characters,
    // broken UTF-8) become U+FFFD, so the file always stays readable.
    static std::string escapeName (std::string_view name);

private:
    static void appendCategory (std::string& out, const EffectRecord& record, std::string_view name, PresetForm form);
};
