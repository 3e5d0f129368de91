// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as a preset file in both key forms. Each input is read twice: as a
// whole file, and spliced into the name and values of a valid microphone-only category so
// that small changes reach the category and value rules. Every category that reads as
// valid must survive writing and reading again unchanged.
#include "presets/PresetFileReader.h"
#include "presets/PresetFileText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const char* const defaults[] = {"-3", "50", "1",    "4", "100", "-20", "1000", "0",    "5",
                                "70", "3",  "2000", "1", "6",   "707", "150",  "20000"};

void expectRoundTrip (const CategoryRead& category, PresetForm form)
{
    if (!category.valid)
        return;
    PresetFileReader again;
    if (again.parse (PresetFileText::file ({{category.name, category.record}}, form)) != PresetFileReader::Status::ok)
        std::abort();
    bool same = false;
    again.forEachCategory (form,
                           [&] (CategoryRead&& read)
                           {
                               same = read.valid && read.name == category.name && read.record == category.record;
                               return false;
                           });
    if (!same)
        std::abort();
}

void readAll (std::string text)
{
    PresetFileReader reader;
    reader.parse (std::move (text));
    (void)reader.describe();
    for (const auto form : {PresetForm::numbered, PresetForm::named})
        reader.forEachCategory (form,
                                [&] (CategoryRead&& category)
                                {
                                    (void)category.problem.describe (form);
                                    expectRoundTrip (category, form);
                                    return true;
                                });
}

// The input cut at '|' gives the name and then the values of para1 … para17.
std::string spliced (const std::string& input)
{
    std::string pieces[18];
    std::size_t next = 0;
    for (std::size_t i = 0; i < 18; ++i)
    {
        const auto end = input.find ('|', next);
        if (next <= input.size())
            pieces[i] = input.substr (next, end == std::string::npos ? std::string::npos : end - next);
        if (i > 0 && pieces[i].empty())
            pieces[i] = defaults[i - 1];
        next = end == std::string::npos ? input.size() + 1 : end + 1;
    }
    std::string text (PresetFileText::header);
    text += PresetFileText::rootOpen;
    text += "<category description=\"" + pieces[0] + "\">\r\n";
    for (std::size_t i = 1; i < 18; ++i)
        text += "<item para" + std::to_string (i) + "=\"" + pieces[i] + "\"/>\r\n";
    text += "</category>\r\n";
    text += PresetFileText::rootClose;
    return text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string input (reinterpret_cast<const char*> (data), size);
    readAll (input);
    readAll (spliced (input));
    return 0;
}
