// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTestData.h"

#include "presets/PresetFileReader.h"
#include "presets/PresetTool.h"

#include <sstream>

using namespace PresetTestData;

namespace
{
// Runs the preset command-line tool in-process and checks the exit status, output and error text
// of its commands. `tool` passes an argument list and two string streams to PresetTool::run and
// returns the results as a `Run`. The check, show and convert tests write the five categories of
// `mixedFile` into a scratch folder, so the category numbers and counts they expect depend on its
// order.
struct Run
{
    int status;
    std::string out;
    std::string err;
};

Run tool (const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    const int status = PresetTool::run (args, out, err);
    return {status, out.str(), err.str()};
}

bool contains (const std::string& text, const std::string& part)
{
    return text.find (part) != std::string::npos;
}

// Two valid numbered categories (the second microphone-only), one with a value out of range, a
// valid named one and one with too few items, in that order.
std::string mixedFile()
{
    auto bad = itemsOf (sampleRecord());
    // Index 11 is item 12, whose range is 20…20000, so 19 is one below the minimum.
    bad[11].second = "19";
    auto mic = itemsOf (sampleRecord());
    mic.resize (17);
    // The short category copies items 1 to 3, which leaves the bad item 12 out, so its count is
    // its one fault.
    return fileText ({PresetFileText::category (sampleRecord (1), "Hall & \"Room\""), categoryText ("Mic", mic),
                      categoryText ("Broken", bad),
                      PresetFileText::category (sampleRecord (2), "Server", PresetForm::named),
                      categoryText ("Short", Items (bad.begin(), bad.begin() + 3))});
}
} // namespace

// Two importable categories out of five are enough for success; Server is valid yet not counted,
// because the panel takes the numbered form only.
TEST (PresetTool, CheckExplainsEveryCategory)
{
    const auto folder = scratchFolder ("tool-check");
    writeFile (folder / "mixed.bin", mixedFile());

    const auto run = tool ({"check", (folder / "mixed.bin").string()});
    EXPECT_EQ (run.status, PresetTool::success);
    EXPECT_EQ (run.out, "category 1 \"Hall & \"Room\"\": valid, numbered form\n"
                        "category 2 \"Mic\": valid, numbered form, microphone only\n"
                        "category 3 \"Broken\": invalid (numbered form): item 12: para12=\"19\" is outside "
                        "20…20000 (mic:modeEQ1:eqFreq)\n"
                        "category 4 \"Server\": valid, named form (the panel imports only the numbered form)\n"
                        "category 5 \"Short\": invalid (numbered form): has 3 items; a preset has 67, a "
                        "microphone-only preset 17\n"
                        "2 of 5 categories can be imported\n");
}

// Here no category can be imported, so the status is refused even for named.bin, whose one
// category is valid.
TEST (PresetTool, CheckFailsWhenAnImportWouldBeRefused)
{
    const auto folder = scratchFolder ("tool-refused");
    auto named = itemsOf (sampleRecord(), PresetForm::named);
    named[32].second = "1";
    const std::pair<const char*, std::string> files[] = {
        {"named.bin", fileText ({PresetFileText::category (sampleRecord(), "S", PresetForm::named)})},
        {"bad-named.bin", fileText ({categoryText ("S", named)})},
        {"broken.bin", "<effect_verinpro_list>\n<category>\n"},
        {"root.bin", "<presets/>"},
    };
    for (const auto& [name, text] : files)
        writeFile (folder / name, text);

    EXPECT_EQ (tool ({"check", (folder / "named.bin").string()}).status, PresetTool::refused);
    const auto badNamed = tool ({"check", (folder / "bad-named.bin").string()});
    EXPECT_EQ (badNamed.status, PresetTool::refused);
    EXPECT_TRUE (contains (badNamed.out, "invalid (named form): item 33: rev:revHsGain=\"1\" is outside -48…0"))
        << badNamed.out;
    const auto broken = tool ({"check", (folder / "broken.bin").string()});
    EXPECT_EQ (broken.status, PresetTool::refused);
    EXPECT_TRUE (contains (broken.err, "is not an XML document: line 3: the document ends inside <category>"))
        << broken.err;
    EXPECT_TRUE (contains (tool ({"check", (folder / "root.bin").string()}).err, "the top element is <presets>"));
    EXPECT_TRUE (contains (tool ({"check", (folder / "none.bin").string()}).err, "cannot be read"));
}

TEST (PresetTool, ShowPrintsAllValuesByNamedKey)
{
    const auto folder = scratchFolder ("tool-show");
    writeFile (folder / "mixed.bin", mixedFile());
    const auto run = tool ({"show", (folder / "mixed.bin").string()});
    EXPECT_EQ (run.status, PresetTool::success);
    EXPECT_TRUE (contains (run.out, "\"Hall & \"Room\"\" (numbered form)\n  mic:fxVol = 0\n  mic:fxDirect = 1\n"));
    EXPECT_TRUE (contains (run.out, "\"Server\" (named form)\n"));
    EXPECT_TRUE (contains (run.out, "  rev:revHsGain = -6\n"));
    EXPECT_FALSE (contains (run.out, "Broken"));
    // Hall, Mic and Server each print one title line and 67 value lines, 3 * 68 = 204; the
    // microphone-only preset gets the full set too, though its category holds 17 items.
    EXPECT_EQ (std::count (run.out.begin(), run.out.end(), '\n'), 3 * 68);
}

// Converts mixed.bin to the named form and that result back to numbered, so the second call
// depends on the file the first one wrote. Invalid categories are dropped with a message and the
// status stays success.
TEST (PresetTool, ConvertRoundTripsBetweenForms)
{
    const auto folder = scratchFolder ("tool-convert");
    writeFile (folder / "mixed.bin", mixedFile());
    const auto toNamed =
        tool ({"convert", "--to", "named", (folder / "mixed.bin").string(), (folder / "named.xml").string()});
    EXPECT_EQ (toNamed.status, PresetTool::success);
    EXPECT_TRUE (contains (toNamed.err, "category 3 is invalid and left out"));
    EXPECT_TRUE (contains (toNamed.err, "category 5 is invalid and left out"));
    EXPECT_TRUE (xmllintAccepts (folder / "named.xml"));
    EXPECT_EQ (
        tool ({"convert", "--to", "numbered", (folder / "named.xml").string(), (folder / "back.bin").string()}).status,
        PresetTool::success);

    const auto back = readFile (folder / "back.bin");
    EXPECT_TRUE (xmllintAccepts (folder / "back.bin"));
    PresetFileReader reader;
    ASSERT_EQ (reader.parse (back), PresetFileReader::Status::ok);
    std::vector<PresetEntry> read;
    reader.forEachCategory (PresetForm::numbered,
                            [&] (CategoryRead&& c)
                            {
                                EXPECT_TRUE (c.valid) << c.name;
                                read.push_back ({c.name, c.record});
                                return true;
                            });
    // Five categories less the two invalid ones; stopping here keeps the indexing below within the
    // vector.
    ASSERT_EQ (read.size(), 3u);
    EXPECT_EQ (read[0], (PresetEntry{"Hall & \"Room\"", sampleRecord (1)}));
    EXPECT_TRUE (read[1].record.isMicrophoneOnly());
    EXPECT_EQ (read[2], (PresetEntry{"Server", sampleRecord (2)}));
}

TEST (PresetTool, UsageErrors)
{
    // In order: no command, a command without its file, an unknown command, an unknown target
    // form, and convert without --to.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"check"}, {"frobnicate", "x"}, {"convert", "--to", "xml", "a", "b"}, {"convert", "a", "b"}})
    {
        const auto run = tool (args);
        EXPECT_EQ (run.status, PresetTool::usageError);
        EXPECT_TRUE (contains (run.err, "usage: sorell-presets"));
    }
    EXPECT_EQ (tool ({"--help"}).status, PresetTool::success);
}
