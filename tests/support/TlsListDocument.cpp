// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsListDocument.h"

std::string TlsListDocument::make (int categories)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n";
    for (int c = 0; c < categories; ++c)
    {
        text += "<category description=\"预设 " + std::to_string (c + 1) + "_在线\">\r\n";
        for (int item = 1; item <= 67; ++item)
            text += "<item para" + std::to_string (item) + "=\"" + std::to_string ((c * 31 + item * 7) % 200 - 100) +
                    "\"/>\r\n";
        text += "</category>\r\n";
    }
    return text + "</effect_verinpro_list>\r\n";
}
