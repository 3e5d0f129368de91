// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTestData.h"

#include "presets/CategoryReader.h"
#include "presets/PresetXmlDocument.h"

using namespace PresetTestData;

namespace
{
// Parses and reads in one step. The document ends with this call, so the returned result must not
// refer back into it.
CategoryRead readText (const std::string& text, PresetForm form = PresetForm::numbered)
{
    PresetXmlDocument doc;
    EXPECT_TRUE (doc.parse (text)) << doc.error();
    return CategoryReader::read (doc.root(), form);
}

// Works on its own copy, so the caller's items stay as they were. A key that is not found changes
// nothing, and the test would then run on the unmodified value.
Items withValue (Items items, const std::string& key, const std::string& value)
{
    for (auto& item : items)
        if (item.first == key)
            item.second = value;
    return items;
}
} // namespace

// Each case changes one value of an otherwise valid preset, so that value alone decides the
// result.
TEST (PresetCategory, ValueRangesDecideValidity)
{
    struct Case
    {
        const char* key;
        const char* value;
        bool valid;
    };
    // Most rows come as neighbours on both sides of a limit: para4 accepts 4 to 6 and refuses 3
    // and 7. Reading stops at the first character that is not a digit, so " 1e5" is 1 and fits
    // para2, whereas 100000 would not. The twenty-digit value is 2 to the power of 64, which would
    // wrap to 0 in 64 bits and wrongly pass.
    const Case cases[] = {
        {"para1", "-128", false},
        {"para1", "-127", true},
        {"para1", "127", true},
        {"para1", "128", false},
        {"para2", "101", false},
        {"para2", "100", true},
        {"para4", "3", false},
        {"para4", "4", true},
        {"para4", "6", true},
        {"para4", "7", false},
        {"para7", "19", false},
        {"para7", "20", true},
        {"para38", "19", false},
        {"para65", "20001", false},
        {"para65", "20000", true},
        {"para33", "-48", true},
        {"para33", "-49", false},
        {"para33", "1", false},
        {"para33", "0", true},
        {"para5", "0", false},
        {"para5", "12801", false},
        {"para6", "-151", false},
        {"para6", "-150", true},
        {"para49", "251", false},
        // Text without digits reads as 0: fine where 0 is in range, not elsewhere.
        {"para3", "abc", true},
        {"para4", "abc", false},
        {"para2", "", true},
        // Blanks, a sign and trailing text around the digits.
        {"para2", "  +42xyz", true},
        {"para2", " 1e5", true},
        {"para2", "- 5", true},
        // Far too many digits stay out of range instead of wrapping around.
        {"para2", "18446744073709551616", false},
        {"para1", "-99999999999999999999999", false},
    };
    for (const auto& c : cases)
    {
        const auto items = withValue (itemsOf (sampleRecord()), c.key, c.value);
        const auto read = readText (categoryText ("n", items));
        EXPECT_EQ (read.valid, c.valid) << c.key << "=\"" << c.value << "\"";
        if (!c.valid)
        {
            EXPECT_EQ (read.problem.kind, CategoryRead::Problem::Kind::outOfRange) << c.key;
            EXPECT_EQ (read.problem.key, c.key);
            // The text is reported as written in the file, not as the number read from it, so the
            // user can find it.
            EXPECT_EQ (read.problem.valueText, c.value);
            // One bad value discards the whole preset: the record stays as newly constructed, with
            // none of the values that were fine.
            EXPECT_EQ (read.record, EffectRecord());
        }
    }
}

TEST (PresetCategory, ParsedValuesLandAtTheirOffsets)
{
    auto items = withValue (itemsOf (sampleRecord()), "para2", "  +42xyz");
    items = withValue (items, "para1", " -5");
    items = withValue (items, "para3", "abc");
    const auto read = readText (categoryText ("n", items));
    ASSERT_TRUE (read.valid);
    // The list counts from 0 and the keys from 1, so p[1] is para2.
    const auto& p = EffectParameters::all();
    EXPECT_EQ (read.record.value (p[1]), 42);
    // -5 is stored in one byte as two's complement: 256 - 5 = 251, or 0xfb.
    EXPECT_EQ (read.record.bytes()[0], 0xfb);
    EXPECT_EQ (read.record.value (p[2]), 0);
    // Everything else as written.
    auto expected = sampleRecord();
    expected.setValue (p[0], -5);
    expected.setValue (p[1], 42);
    expected.setValue (p[2], 0);
    // Comparing whole records also catches a value written over its neighbour.
    EXPECT_EQ (read.record, expected);
}

// A preset has either all 67 parameters or just the first 17, the microphone's. The count is
// judged first, then whether each expected key is there.
TEST (PresetCategory, ChildrenDecideTheShapeOfAPreset)
{
    const auto full = itemsOf (sampleRecord());
    const Items mic (full.begin(), full.begin() + 17);
    auto micWithReverbKey = mic;
    // Replaces the last microphone key, so the count stays at 17 and the missing para17 is what
    // fails.
    micWithReverbKey[16] = {"para18", "0"};
    auto duplicate = full;
    // Overwrites the last item, so there are still 67 children but para67 is gone. A repeated key
    // therefore shows up as another one missing.
    duplicate[66] = {"para1", "0"};
    auto unknownKey = full;
    unknownKey[10] = {"para99", "0"};
    auto shuffled = full;
    // Swaps the first and last items. Values are found by key, so their position must not matter.
    std::swap (shuffled[0], shuffled[66]);

    struct Case
    {
        const char* what;
        Items items;
        bool valid;
        CategoryRead::Problem::Kind problem;
    };
    const Case cases[] = {
        {"all 67", full, true, CategoryRead::Problem::Kind::none},
        {"any order", shuffled, true, CategoryRead::Problem::Kind::none},
        {"microphone 17", mic, true, CategoryRead::Problem::Kind::none},
        {"17 with a reverb key", micWithReverbKey, false, CategoryRead::Problem::Kind::missing},
        {"16", Items (full.begin(), full.begin() + 16), false, CategoryRead::Problem::Kind::childCount},
        {"66", Items (full.begin(), full.begin() + 66), false, CategoryRead::Problem::Kind::childCount},
        {"a key twice", duplicate, false, CategoryRead::Problem::Kind::missing},
        {"an unknown key", unknownKey, false, CategoryRead::Problem::Kind::missing},
    };
    for (const auto& c : cases)
    {
        const auto read = readText (categoryText ("n", c.items));
        EXPECT_EQ (read.valid, c.valid) << c.what;
        EXPECT_EQ (read.problem.kind, c.problem) << c.what;
    }

    const auto micRead = readText (categoryText ("n", mic));
    EXPECT_EQ (micRead.parameters, 17u);
    EXPECT_TRUE (micRead.record.isMicrophoneOnly());
    // The short form must fill the microphone block exactly as the full preset does.
    EXPECT_EQ (micRead.record.micBlock(), sampleRecord().micBlock());
}

TEST (PresetCategory, OnlyTheFirstAttributeCounts)
{
    // The name is the first attribute, whatever it is called.
    const auto items = itemsOf (sampleRecord());
    auto text = categoryText ("x", items);
    // Replaces the opening tag up to its first attribute. The length is taken from the literal, so
    // it must match what categoryText writes for the name x.
    text.replace (0, std::string ("<category description=\"x\"").size(),
                  "<category title=\"first\" description=\"second\"");
    EXPECT_EQ (readText (text).name, "first");

    // A child whose first attribute is not a key is ignored, even with a key after it.
    text = categoryText ("n", items);
    const auto at = text.find ("<item para5=");
    // Only the five characters of "<item" are replaced, which puts the new attribute in front and
    // leaves para5 as the second one.
    text.replace (at, 5, "<item other=\"1\"");
    const auto read = readText (text);
    EXPECT_FALSE (read.valid);
    EXPECT_EQ (read.problem.kind, CategoryRead::Problem::Kind::missing);
    // Counted from 0, so 4 stands for para5.
    EXPECT_EQ (read.problem.parameter, 4);

    // Children without attributes and elements that are not categories.
    auto bare = items;
    bare.pop_back();
    auto withEmpty = categoryText ("n", bare);
    // The empty item takes the place of the removed one. The count is 67 again, so the problem is
    // a missing key rather than a wrong count.
    withEmpty.insert (withEmpty.find ("</category>"), "<item/>\r\n");
    EXPECT_EQ (readText (withEmpty).problem.kind, CategoryRead::Problem::Kind::missing);
    // The element name is compared with case, so Category is not accepted.
    EXPECT_EQ (readText (categoryText ("n", items, "Category")).problem.kind, CategoryRead::Problem::Kind::notCategory);
}

// The same record written in either form must read back identically, while the suffix of the
// listed name tells which form it came from.
TEST (PresetCategory, FormsReadTheirOwnKeysAndMarkTheName)
{
    const auto record = sampleRecord (7);
    const auto numbered = readText (categoryText ("A", itemsOf (record, PresetForm::numbered)), PresetForm::numbered);
    const auto named = readText (categoryText ("A", itemsOf (record, PresetForm::named)), PresetForm::named);
    ASSERT_TRUE (numbered.valid);
    ASSERT_TRUE (named.valid);
    EXPECT_EQ (numbered.record, record);
    EXPECT_EQ (named.record, record);
    EXPECT_EQ (numbered.listedName (PresetForm::numbered), "A_导入");
    EXPECT_EQ (named.listedName (PresetForm::named), "A_在线");

    // Each form ignores the other's keys.
    const auto crossed = readText (categoryText ("A", itemsOf (record, PresetForm::named)), PresetForm::numbered);
    EXPECT_FALSE (crossed.valid);
    // An invalid preset gets no listed name, not even the bare suffix.
    EXPECT_EQ (crossed.listedName (PresetForm::numbered), "");
}

TEST (PresetCategory, ProblemsNameChildKeyValueAndRange)
{
    const auto items = withValue (itemsOf (sampleRecord()), "para12", "19");
    const auto read = readText (categoryText ("n", items));
    // The item number counts from 1. The numbered form adds the named key in brackets, since
    // para12 alone says little; the named form has no need of it.
    EXPECT_EQ (read.problem.describe (PresetForm::numbered),
               "item 12: para12=\"19\" is outside 20…20000 (mic:modeEQ1:eqFreq)");

    const auto named = withValue (itemsOf (sampleRecord(), PresetForm::named), "rev:revHsGain", "1");
    EXPECT_EQ (readText (categoryText ("n", named), PresetForm::named).problem.describe (PresetForm::named),
               "item 33: rev:revHsGain=\"1\" is outside -48…0");
}
