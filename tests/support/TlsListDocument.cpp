// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsListDocument.h"

#include "presets/EffectParameters.h"

// Builds the XML text in memory, one category per index and one item per effect parameter, from
// arithmetic alone, so equal counts give equal documents.
std::string TlsListDocument::make (int categories)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n";
    for (int c = 0; c < categories; ++c)
    {
        text += "<category description=\"预设 " + std::to_string (c + 1) + "_在线\">\r\n";
        for (const auto& p : EffectParameters::all())
        {
            // The modulus keeps values between minimum and maximum inclusive: with range 0 to 100,
            // c 2 and number 3, 83 % 101 gives 83.
            const int value = p.minimum + (c * 31 + p.number * 7) % (p.maximum - p.minimum + 1);
            text += "<item " + std::string (p.namedKey) + "=\"" + std::to_string (value) + "\"/>\r\n";
        }
        text += "</category>\r\n";
    }
    return text + "</effect_verinpro_list>\r\n";
}
