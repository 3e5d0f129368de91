// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTestData.h"

#include "presets/FactoryPresets.h"
#include "presets/OnlineListReader.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetNotices.h"
#include "presets/PresetStore.h"

#include <atomic>
#include <thread>
#include <unistd.h>

using namespace PresetTestData;

namespace
{
// Checks preset storage from text to disk: the XML layout of written files, the choice of files by
// card version and AI flag, the store's online, saved and combined lists, and the reading of a
// server's list. The store tests run in a scratch folder of their own: they put files there by
// hand or through the store, load them, and compare names, records and file bytes. A second store
// on the same folder shows what really reached the disk. The store remembers the file set it last
// loaded or built for, so a load or buildCombinedList for another card decides which later writes
// are refused and which downloads are shown.
const auto oldCard = PresetFileSet::forCard (300, false);

// Gives one category in the paraN form that preset files use. A default EffectRecord passed here
// makes a category that readers drop, which is how the tests below produce their "bad" entries.
std::string numbered (const std::string& name, const EffectRecord& record)
{
    return PresetFileText::category (record, name);
}

// Entry i is named "p" + i + suffix and holds sampleRecord (seed + i): entries (2, "_在线", 5) gives
// p0_在线 with record 5 and p1_在线 with record 6. Lists with different seeds share names but differ
// in their records.
std::vector<PresetEntry> entries (std::size_t count, const std::string& suffix = "", int seed = 0)
{
    std::vector<PresetEntry> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back ({"p" + std::to_string (i) + suffix, sampleRecord (seed + static_cast<int> (i))});
    return list;
}

// Keeps order and duplicates, so comparing the result checks the position of entries as well as
// their presence.
std::vector<std::string> names (const std::vector<PresetEntry>& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back (e.name);
    return out;
}

// GoogleTest builds a new fixture for each test, so no test sees another's store. The members
// initialise in declaration order and each needs the one before it: info names the folder, and the
// folder is handed to the store.
struct PresetStoreTest : ::testing::Test
{
    // The dereference holds because a fixture is constructed while its test is the current one;
    // outside a running test the pointer would be null.
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = scratchFolder (std::string (info.test_suite_name()) + "." + info.name());
    PresetStore store{folder};

    // Both paths are those of oldCard. A test that works with another card has to ask that card's
    // file set for its paths.
    std::filesystem::path listFile() const { return oldCard.listPath (folder); }
    std::filesystem::path saveFile() const { return oldCard.savePath (folder); }
};
} // namespace

// Compares whole texts, so a change in item order, line ending or escaping fails here. The
// parameters are at their maximum except the first, which is negative to show its sign.
TEST (PresetFileText, LayoutIsExact)
{
    EffectRecord record;
    for (const auto& p : EffectParameters::all())
        record.setValue (p, p.maximum);
    record.setValue (EffectParameters::all()[0], -127);
    const auto text = PresetFileText::file ({{"a\"b&c<d>", record}});

    // Lines end in CRLF. Inside the quoted attribute the quote, the ampersand and the less-than
    // sign are escaped, while the greater-than sign stays as it is, which XML allows there.
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n"
                           "<category description=\"a&quot;b&amp;c&lt;d>\">\r\n";
    // Follows the table's order, so the items must be written in that order too. Number 1 is index
    // 0 of the table, the parameter set to -127 above.
    for (const auto& p : EffectParameters::all())
        expected += "<item " + std::string (p.numberedKey) + "=\"" + std::to_string (p.number == 1 ? -127 : p.maximum) +
                    "\"/>\r\n";
    expected += "</category>\r\n</effect_verinpro_list>\r\n";
    EXPECT_EQ (text, expected);

    // An empty list still gives a complete document: the root keeps separate opening and closing
    // tags and is not shortened to a self-closing one.
    EXPECT_EQ (PresetFileText::file ({}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n"
                                          "</effect_verinpro_list>\r\n");
    // Signed fields are written signed, unsigned ones never are.
    EffectRecord negative;
    // Indexes count from 0 and keys from 1, so index 5 is para6 and index 6 is para7. 65535 would
    // come out as -1 if the field passed through a signed 16-bit type.
    negative.setValue (EffectParameters::all()[5], -150);
    negative.setValue (EffectParameters::all()[6], 65535);
    const auto category = PresetFileText::category (negative, "n");
    EXPECT_NE (category.find ("<item para6=\"-150\"/>"), std::string::npos);
    EXPECT_NE (category.find ("<item para7=\"65535\"/>"), std::string::npos);
}

// The record's other blocks stay zero, and the writer then leaves their items out instead of
// writing zeros, so a reader can tell the short form from a full record.
TEST (PresetFileText, MicrophoneOnlyRecordsKeepTheirShape)
{
    EffectRecord mic;
    mic.setMicBlock (sampleRecord().micBlock());
    const auto text = PresetFileText::category (mic, "m");
    // 19 lines are the opening tag, the 17 microphone items and the closing tag. para18 would be
    // the first item past the microphone block.
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), 19);
    EXPECT_EQ (text.find ("para18"), std::string::npos);
}

TEST (PresetFileText, NamesThatXmlCannotHoldStayReadable)
{
    // An XML parser turns a raw tab or line break in an attribute into a space. As character
    // references they survive the way back.
    EXPECT_EQ (PresetFileText::escapeName ("tab\there\nnew\rret"), "tab&#9;here&#10;new&#13;ret");
    // The characters are listed one by one because a hex escape in a string literal takes in the
    // hex digits that follow: "\x01b" would be a single escape. XML 1.0 has no place for 0x01 and
    // 0x1f, even as references, and the byte 0xff never occurs in UTF-8, so each becomes the
    // replacement character.
    const std::string controls = {'a', '\x01', 'b', '\x1f', 'c', '\xff', 'd'};
    EXPECT_EQ (PresetFileText::escapeName (controls), "a\uFFFDb\uFFFDc\uFFFDd");
    // The apostrophe needs no escape because the attribute is quoted with double quotes, and 0x7f
    // is a character XML 1.0 accepts.
    EXPECT_EQ (PresetFileText::escapeName ("中'>\x7f"), "中'>\x7f");
}

TEST (PresetFileSet, GenerationsByHardwareVersionAndAiFlag)
{
    struct Case
    {
        int version;
        bool ai;
        const char* list;
        const char* save;
        bool factory;
    };
    // The versions sit on both sides of each boundary: 300 still uses list.xml, 301 to 310 use
    // list_new.xml, and 311 moves to list_new_v320.xml. The AI flag overrides the version: 305
    // alone would fall in the middle group but goes to the last one with it. Factory presets come
    // with the first group only.
    const Case cases[] = {
        {100, false, "\\setting\\list.xml", "\\setting\\save.xml", true},
        {300, false, "\\setting\\list.xml", "\\setting\\save.xml", true},
        {301, false, "\\setting\\list_new.xml", "\\setting\\save_new.xml", false},
        {310, false, "\\setting\\list_new.xml", "\\setting\\save_new.xml", false},
        {311, false, "\\setting\\list_new_v320.xml", "\\setting\\save_new_v320.xml", false},
        {100, true, "\\setting\\list_new_v320.xml", "\\setting\\save_new_v320.xml", false},
        {305, true, "\\setting\\list_new_v320.xml", "\\setting\\save_new_v320.xml", false},
    };
    for (const auto& c : cases)
    {
        const auto set = PresetFileSet::forCard (c.version, c.ai);
        EXPECT_EQ (set.listFile(), c.list) << c.version;
        EXPECT_EQ (set.saveFile(), c.save) << c.version;
        EXPECT_EQ (set.offersFactoryPresets(), c.factory) << c.version;
    }
    // The file names carry backslashes, so savePath has to turn them into real folder levels;
    // otherwise this platform would take the whole string as one file name.
    EXPECT_EQ (PresetFileSet::forCard (320, false).savePath ("/opt/panel"),
               std::filesystem::path ("/opt/panel/setting/save_new_v320.xml"));
}

TEST_F (PresetStoreTest, ListFileKeepsOnlyOnlineEntriesAndSaveFileKeepsAll)
{
    // The same four categories go into both files. The list file keeps the two that carry the
    // online mark, whether at the end or in the middle of the name; the save file keeps the three
    // with a valid record.
    const auto text = fileText ({numbered ("a_在线", sampleRecord (1)), numbered ("plain", sampleRecord (2)),
                                 numbered ("bad", EffectRecord()), numbered ("x_在线_y", sampleRecord (3))});
    writeFile (listFile(), text);
    writeFile (saveFile(), text);

    EXPECT_TRUE (store.loadListFile (oldCard));
    EXPECT_EQ (names (store.onlineList()), (std::vector<std::string>{"a_在线", "x_在线_y"}));
    EXPECT_EQ (store.onlineList()[0].record, sampleRecord (1));

    // rebuilt says that the saved list was replaced by what the file holds. It is true even though
    // one of the categories had to be dropped.
    EXPECT_TRUE (store.loadSaveFile (oldCard).rebuilt);
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"a_在线", "plain", "x_在线_y"}));
}

// Each file holds one entry more than its list takes. The first ones win: of o0 to o2048 the last
// kept is o2047, and of s0 to s1024 it is s1023.
TEST_F (PresetStoreTest, ListsStopAtTheirLimits)
{
    std::vector<std::string> online, saved;
    for (int i = 0; i < 2049; ++i)
        online.push_back (numbered ("o" + std::to_string (i) + "_在线", sampleRecord (i)));
    for (int i = 0; i < 1025; ++i)
        saved.push_back (numbered ("s" + std::to_string (i), sampleRecord (i)));
    writeFile (listFile(), fileText (online));
    writeFile (saveFile(), fileText (saved));

    store.loadListFile (oldCard);
    store.loadSaveFile (oldCard);
    ASSERT_EQ (store.onlineList().size(), 2048u);
    EXPECT_EQ (store.onlineList().back().name, "o2047_在线");
    ASSERT_EQ (store.savedList().size(), 1024u);
    EXPECT_EQ (store.savedList().back().name, "s1023");
    // The 10 factory presets come on top of both limits, 3082 entries in all. Loading alone brings
    // the combined list up to date; no separate build is needed.
    EXPECT_EQ (store.combinedList().size(), 10u + 2048 + 1024);
}

// Unusable list files (a cache of the server's list) and save files that hold nothing to
// lose leave the lists as they were; save files that do hold something are tested below.
TEST_F (PresetStoreTest, UnusableFilesChangeNothing)
{
    // The third root differs from the right one just in the case of its last letter, so the root
    // name must match exactly. The fourth has the right root but holds nothing except white space.
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"not XML", "<effect_verinpro_list><category>"},
        {"other root", "<effect_verinpro_lisT>" + numbered ("a", sampleRecord()) + "</effect_verinpro_lisT>"},
        {"no children", "<effect_verinpro_list> </effect_verinpro_list>"},
    };
    store.buildCombinedList (oldCard);
    store.storeDownload (entries (2, "_在线"), oldCard);
    // storeDownload also writes the list file. Without this removal the "missing" check below
    // would find a readable file and succeed.
    std::filesystem::remove (listFile()); // the download's cache
    store.addSaved ({"kept", sampleRecord()});
    const auto online = store.onlineList();
    const auto saved = store.savedList();

    EXPECT_FALSE (store.loadListFile (oldCard)) << "missing";
    EXPECT_FALSE (store.loadSaveFile (oldCard).rebuilt) << "missing";
    // A folder at the file's path exists but cannot be read as a file, so a test for existence
    // alone would not be enough.
    std::filesystem::create_directories (listFile());
    std::filesystem::create_directories (saveFile());
    EXPECT_FALSE (store.loadListFile (oldCard)) << "a folder";
    EXPECT_FALSE (store.loadSaveFile (oldCard).rebuilt) << "a folder";
    std::filesystem::remove (listFile());
    std::filesystem::remove (saveFile());
    for (const auto& [what, text] : files)
    {
        writeFile (listFile(), text);
        EXPECT_FALSE (store.loadListFile (oldCard)) << what;
        EXPECT_EQ (store.onlineList(), online) << what;
    }
    // The other two texts hold something a user could lose, so a save file with them would be
    // moved aside instead of ignored. An empty file and an empty root have nothing worth keeping.
    for (const auto& [what, text] : {files[0], files[3]})
    {
        writeFile (saveFile(), text);
        const auto load = store.loadSaveFile (oldCard);
        EXPECT_FALSE (load.rebuilt) << what;
        EXPECT_TRUE (load.setAside.empty()) << what;
        EXPECT_EQ (store.savedList(), saved) << what;
    }
    // The two are the list file and the save file written in the loops; a copy set aside would be
    // a third.
    EXPECT_EQ (filesIn (folder / "setting").size(), 2u) << "nothing was moved aside";
}

TEST_F (PresetStoreTest, WrittenFilesParseElsewhereAndReadBackTheSame)
{
    auto online = entries (5, "_在线");
    // The names carry the characters that break a careless writer: quotes, ampersand, angle
    // brackets, tab and line break. The equality at the end needs them back unchanged.
    online[1].name = "Say \"hi\" & <bye>_在线";
    online[2].name = "tab\tand\r\nbreak_在线";
    online[3].record = EffectRecord();
    online[3].record.setMicBlock (sampleRecord (9).micBlock()); // microphone only
    auto saved = entries (4, "", 50);
    saved[0].name = "A&B \"quoted\" <x>";
    // An entry without a name is still an entry: it is written and read back in its place, so
    // those after it do not move up.
    saved[2].name = "";
    store.buildCombinedList (oldCard);
    store.storeDownload (online, oldCard);
    for (const auto& e : saved)
        store.addSaved (e);

    ASSERT_TRUE (store.writeListFile (oldCard));
    ASSERT_TRUE (store.writeSaveFile (oldCard));
    EXPECT_TRUE (xmllintAccepts (listFile()));
    EXPECT_TRUE (xmllintAccepts (saveFile()));
    // The declaration starts at the first byte, so no byte order mark comes before it.
    EXPECT_EQ (readFile (saveFile()).substr (0, 5), "<?xml");

    // The lists are compared in a new store, which can know them from the files alone. Asking the
    // first store would prove just that its memory is intact.
    PresetStore reader (folder);
    reader.loadListFile (oldCard);
    reader.loadSaveFile (oldCard);
    EXPECT_EQ (reader.onlineList(), online);
    EXPECT_EQ (reader.savedList(), saved);
}

// A write with nothing to write reports false and leaves the disk as it was: no list file appears
// and the old save file keeps its content.
TEST_F (PresetStoreTest, EmptyListsWriteNothing)
{
    writeFile (saveFile(), "old");
    EXPECT_FALSE (store.writeListFile (oldCard));
    EXPECT_FALSE (store.writeSaveFile (oldCard));
    EXPECT_FALSE (std::filesystem::exists (listFile()));
    EXPECT_EQ (readFile (saveFile()), "old");
}

TEST_F (PresetStoreTest, ImportMarksEntriesUntilTheSaveFileIsReadAgain)
{
    const auto importFile = folder / "shared.bin";
    writeFile (importFile, fileText ({numbered ("Hall", sampleRecord (1)), numbered ("bad", EffectRecord()),
                                      numbered ("Room", sampleRecord (2))}));
    store.loadSaveFile (oldCard);
    store.addSaved ({"Mine", sampleRecord (3)});

    EXPECT_EQ (store.importFile (importFile).status, PresetStore::imported);
    // Imports are appended after what is already saved, and the import mark is added to their
    // names. The invalid category between the two good ones is skipped without failing the import.
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"Mine", "Hall_导入", "Room_导入"}));
    EXPECT_EQ (store.combinedList().all().back().name, "Room_导入");

    ASSERT_TRUE (store.writeSaveFile (oldCard));
    EXPECT_EQ (names (store.savedList()).back(), "Room_导入") << "still marked until read again";
    store.loadSaveFile (oldCard);
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"Mine", "Hall", "Room"}));
    // Losing the mark changes the name alone; the record behind it comes back as it was imported.
    EXPECT_EQ (store.savedList()[1].record, sampleRecord (1));
}

// The checks build on each other: the list grows from 0 to 2, to 1023 and to the limit of 1024,
// and the same good file gives a different result at each stage. Changing one count shifts those
// after it.
TEST_F (PresetStoreTest, ImportResults)
{
    const auto good = folder / "good.bin";
    const auto nothingValid = folder / "nothing.bin";
    const auto notXml = folder / "broken.bin";
    writeFile (good, fileText ({numbered ("a", sampleRecord (1)), numbered ("b", sampleRecord (2))}));
    writeFile (nothingValid, fileText ({numbered ("bad", EffectRecord())}));
    writeFile (notXml, "<effect_verinpro_list>");

    EXPECT_EQ (store.importFile (folder / "missing.bin").status, PresetStore::badFile);
    EXPECT_EQ (store.importFile (notXml).status, PresetStore::badFile);
    EXPECT_EQ (store.importFile (nothingValid).status, PresetStore::badFile);
    EXPECT_EQ (store.importFile (good).status, PresetStore::imported);
    // Nothing valid stays a failure once the list holds entries.
    EXPECT_EQ (store.importFile (nothingValid).status, PresetStore::badFile);
    EXPECT_EQ (store.savedCount(), 2u);

    // The two imported entries and these 1021 make 1023, which leaves exactly one free place for a
    // file with two presets.
    for (const auto& e : entries (1021))
        ASSERT_EQ (store.addSaved (e).kind, PresetStore::SaveResult::Kind::saved);
    // 1023 held: the import stops at 1024 and counts what did not fit.
    const auto filling = store.importFile (good);
    EXPECT_EQ (filling.status, PresetStore::imported);
    EXPECT_EQ (filling.added, 1u);
    EXPECT_EQ (filling.leftOut, 1u);
    EXPECT_EQ (PresetNotices::importFilledList (filling),
               "已导入 1 个效果，列表已满（最多 1024 个），其余 1 个效果没有导入。");
    EXPECT_EQ (store.savedCount(), 1024u);
    // This is the second "a_导入" in the list, as the first import brought one too. Names need not
    // be unique, and an import does not merge equal ones.
    EXPECT_EQ (store.savedList().back().name, "a_导入");
    // A full list has a status of its own, so that a good file is not reported as a bad one.
    EXPECT_EQ (store.importFile (good).status, PresetStore::savedListFull);
    EXPECT_EQ (store.addSaved ({"one more", sampleRecord()}).kind, PresetStore::SaveResult::Kind::listFull);
    EXPECT_EQ (store.savedCount(), 1024u);
}

// Ids count from 1 through factory presets, online list and saved list, in that order. With
// factory presets the online entries are 11 and 12 and the saved ones 13 to 15; without them the
// same five are 1 to 5.
TEST_F (PresetStoreTest, CombinedListOrderAndIds)
{
    auto saved = entries (3, "", 20);
    saved[1].name = ""; // a nameless category of the save file
    store.buildCombinedList (oldCard);
    store.storeDownload (entries (2, "_在线"), oldCard);
    for (const auto& e : saved)
        store.addSaved (e);

    struct Case
    {
        int version;
        bool ai;
        std::size_t factory;
    };
    for (const auto& c : {Case{300, false, 10}, Case{301, false, 0}, Case{200, true, 0}})
    {
        // Building for another card adds or removes the factory presets and leaves the online and
        // saved lists as they are, so nothing has to be loaded again between the cases.
        store.buildCombinedList (PresetFileSet::forCard (c.version, c.ai));
        const auto combined = store.combinedList();
        ASSERT_EQ (combined.size(), c.factory + 5) << c.version;
        if (c.factory > 0)
        {
            EXPECT_EQ (combined.entry (1)->name, "出厂云效果");
            EXPECT_EQ (combined.entry (10)->record, FactoryPresets::all()[9].record);
        }
        const int first = static_cast<int> (c.factory) + 1;
        EXPECT_EQ (combined.entry (first)->name, "p0_在线");
        EXPECT_EQ (combined.entry (first + 2)->name, "p0");
        EXPECT_EQ (combined.entry (first + 3)->name, "") << "keeps its id";
        EXPECT_EQ (combined.entry (first + 4)->name, "p2");
        EXPECT_EQ (combined.entry (first + 4)->record, saved[2].record);
        // The ids end with the last saved entry, and 0 belongs to no entry. Both give a null
        // pointer, so callers must test the result before using it.
        EXPECT_EQ (combined.entry (first + 5), nullptr);
        EXPECT_EQ (combined.entry (0), nullptr);
        EXPECT_EQ (store.combinedEntry (first + 4)->name, "p2");
    }

    store.clear();
    EXPECT_TRUE (store.onlineList().empty());
    EXPECT_TRUE (store.savedList().empty());
    // clear empties the factory part as well, so no id is valid afterwards. combinedEntry then
    // gives a result that tests false.
    EXPECT_TRUE (store.combinedList().empty());
    EXPECT_FALSE (store.combinedEntry (1));
}

// The import mark goes when it ends the name. In the middle of a name it belongs to the text, and
// the online mark stays even at the end.
TEST_F (PresetStoreTest, SaveFileLosesOnlyAnEndingImportMark)
{
    store.addSaved ({"a_导入", sampleRecord (1)});
    store.addSaved ({"b_导入c", sampleRecord (2)});
    store.addSaved ({"d_在线", sampleRecord (3)});
    ASSERT_TRUE (store.writeSaveFile (oldCard));
    store.loadSaveFile (oldCard);
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"a", "b_导入c", "d_在线"}));
}

// The folder for the save file cannot be created while a file has its name. The write has to fail
// without deleting that file or leaving another one beside it.
TEST_F (PresetStoreTest, SettingFolderThatIsAFileLeavesEverythingAlone)
{
    writeFile (folder / "setting", "not a folder");
    store.addSaved ({"a", sampleRecord()});
    EXPECT_FALSE (store.writeSaveFile (oldCard));
    EXPECT_EQ (readFile (folder / "setting"), "not a folder");
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"setting"}));
}

// A record the card holds may carry values no preset file may: saving it would write a
// preset that the next read drops, and the write after that loses it for good.
TEST_F (PresetStoreTest, SavingRefusesWhatTheReaderWouldRefuse)
{
    const auto& parameters = EffectParameters::all();
    struct Case
    {
        const char* what;
        std::size_t parameter; // index into the table
        int value;
        bool microphoneOnly;
    };
    // Each value lies just outside its range. The parameter column is an index from 0, so the
    // first row means para1, whose lowest value is -127.
    const Case cases[] = {
        {"wet volume below its range", 0, -128, false},
        {"microphone band type 3", 3, 3, true},
        {"reverb high-shelf gain above 0", 32, 1, false},
        {"echo band Q 0", 60, 0, false},
    };
    store.buildCombinedList (oldCard);
    for (const auto& c : cases)
    {
        EffectRecord record = sampleRecord (7);
        // The microphone-only row shows that the short form is checked too. Its parameter must lie
        // in the microphone block, or setting it would turn the record into a full one.
        if (c.microphoneOnly)
        {
            record = EffectRecord();
            record.setMicBlock (sampleRecord (7).micBlock());
        }
        record.setValue (parameters[c.parameter], c.value);
        const auto result = store.addSaved ({c.what, record});
        EXPECT_EQ (result.kind, PresetStore::SaveResult::Kind::outOfRange) << c.what;
        // The result carries the table index and the refused value, from which the notice names
        // the parameter and shows the number to the user.
        EXPECT_EQ (result.parameter, c.parameter) << c.what;
        EXPECT_EQ (result.value, c.value) << c.what;
        const auto notice = PresetNotices::outOfRange (result);
        EXPECT_NE (notice.find (std::string (parameters[c.parameter].namedKey)), std::string::npos) << notice;
        EXPECT_NE (notice.find (std::to_string (c.value)), std::string::npos) << notice;
    }
    EXPECT_EQ (store.savedCount(), 0u);

    // Only what is written counts: the zero reverb and echo blocks of a microphone-only
    // record are not written, but a zero echo block beside a reverb block is (Q 0).
    EffectRecord micOnly;
    micOnly.setMicBlock (sampleRecord (7).micBlock());
    EXPECT_EQ (store.addSaved ({"mic", micOnly}).kind, PresetStore::SaveResult::Kind::saved);
    EffectRecord noEcho = sampleRecord (7);
    noEcho.setEchoBlock ({});
    EXPECT_EQ (store.addSaved ({"no echo", noEcho}).kind, PresetStore::SaveResult::Kind::outOfRange);

    // What was saved reads back whole.
    ASSERT_TRUE (store.writeSaveFile (oldCard));
    PresetStore reader (folder);
    reader.loadSaveFile (oldCard);
    EXPECT_EQ (reader.savedList(), store.savedList());
}

// A save file the user edited by hand (one broken character, one value out of range) must
// not be replaced by the next save: it is kept under a name that says so, the user is told
// once, and a new file is started.
TEST_F (PresetStoreTest, SaveFileThatCannotBeReadWholeIsKeptAside)
{
    const auto good = numbered ("good", sampleRecord (1));
    auto outOfRange = numbered ("edited", sampleRecord (2));
    // The nine characters replaced are the whole of para2="2", the value sampleRecord (2) gives
    // it. If the sample data changed, find would return npos and replace would throw, so the case
    // cannot pass unnoticed.
    outOfRange.replace (outOfRange.find ("para2=\"2\""), 9, "para2=\"101\"");
    auto broken = fileText ({good});
    // Replacing the equals sign leaves the length as it was but makes the document as a whole
    // unparsable, so even the good category in it is lost to the reader.
    broken.replace (broken.find ("para5="), 6, "para5<");
    // unreadable counts the categories dropped from a document that could be parsed. When the
    // document itself is refused there are no categories to count, so it is 0 although nothing was
    // kept.
    const struct
    {
        const char* what;
        std::string text;
        std::vector<std::string> kept;
        std::size_t unreadable;
    } cases[] = {
        {"a broken character", broken, {}, 0},
        {"a value out of range", fileText ({good, outOfRange}), {"good"}, 1},
        {"another top element", "<effect_list>" + good + "</effect_list>", {}, 0},
    };
    for (const auto& c : cases)
    {
        // Removes the files of the case before; its save file and its copy set aside would
        // otherwise mix with this one.
        std::filesystem::remove_all (folder / "setting");
        writeFile (saveFile(), c.text);
        PresetStore fresh (folder);

        const auto load = fresh.loadSaveFile (oldCard);
        ASSERT_FALSE (load.setAside.empty()) << c.what;
        EXPECT_FALSE (load.keptInPlace);
        EXPECT_EQ (load.setAside.parent_path(), saveFile().parent_path());
        EXPECT_NE (load.setAside.filename().string().find ("save.unreadable-"), std::string::npos);
        EXPECT_EQ (readFile (load.setAside), c.text) << c.what << ": kept byte for byte";
        EXPECT_NE (PresetNotices::setAside (load).find (load.setAside.filename().string()), std::string::npos);
        EXPECT_EQ (names (fresh.savedList()), c.kept) << c.what;
        EXPECT_EQ (load.unreadable, c.unreadable) << c.what;
        EXPECT_EQ (load.kept, c.kept.size()) << c.what;
        EXPECT_EQ (load.rewritten, !c.kept.empty()) << c.what;
        if (c.unreadable > 0)
        {
            EXPECT_EQ (PresetNotices::setAside (load), "效果保存文件中有 1 个效果无法读取，原文件已改名为 " +
                                                           load.setAside.filename().string() +
                                                           " 保留在原文件夹中；能读取的 1 个效果已写入新的保存文件。");
        }

        // What could be read is in a new save file at once, so the next plug-in still has it.
        EXPECT_EQ (std::filesystem::exists (saveFile()), !c.kept.empty()) << c.what;
        // A new store on the same folder stands for the card being plugged in again. It finds
        // either the rewritten file, which is whole, or no file, so it sets nothing aside.
        PresetStore replugged (folder);
        const auto reload = replugged.loadSaveFile (oldCard);
        EXPECT_TRUE (reload.setAside.empty()) << c.what;
        EXPECT_EQ (names (replugged.savedList()), c.kept) << c.what;

        ASSERT_EQ (fresh.addSaved ({"new", sampleRecord (3)}).kind, PresetStore::SaveResult::Kind::saved);
        ASSERT_TRUE (fresh.writeSaveFile (oldCard));
        EXPECT_EQ (readFile (load.setAside), c.text) << c.what << ": the next save leaves it alone";

        // The save file now holds the kept entries and "new": one entry in the first and last
        // case, two in the middle one.
        const auto again = fresh.loadSaveFile (oldCard);
        EXPECT_TRUE (again.setAside.empty()) << c.what << ": told once";
        auto expected = c.kept;
        expected.push_back ("new");
        EXPECT_EQ (names (fresh.savedList()), expected) << c.what;
    }
}

TEST_F (PresetStoreTest, SaveFileThatCannotBeMovedAsideIsNeverWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write into a read-only folder";
    auto text = fileText ({numbered ("good", sampleRecord (1))});
    text.replace (text.find ("para5="), 6, "para5<");
    writeFile (saveFile(), text);
    // Renaming needs write permission on the folder, not on the file. The save file therefore
    // stays readable, its damage is noticed, and the move aside then fails.
    std::filesystem::permissions (saveFile().parent_path(), std::filesystem::perms::owner_write,
                                  std::filesystem::perm_options::remove);
    const auto load = store.loadSaveFile (oldCard);
    // Restored before the write below, so that the refusal there comes from what the store
    // remembers of the load and not from the folder's permissions.
    std::filesystem::permissions (saveFile().parent_path(), std::filesystem::perms::owner_write,
                                  std::filesystem::perm_options::add);
    EXPECT_TRUE (load.keptInPlace);
    EXPECT_TRUE (load.setAside.empty());
    store.addSaved ({"new", sampleRecord (3)});
    EXPECT_FALSE (store.writeSaveFile (oldCard));
    // Keeping the damaged file outweighs saving the new entry, which stays in memory alone.
    EXPECT_EQ (readFile (saveFile()), text);
}

TEST_F (PresetStoreTest, ImportRefusesFilesAboveTheLimitUnread)
{
    store.addSaved ({"held", sampleRecord (1)});
    const auto held = store.savedList();
    // Creates an empty file and stretches it to the wanted size, so it reads as zero bytes and
    // takes hardly any disk space where sparse files are supported.
    const auto sized = [&] (const char* name, std::uintmax_t size)
    {
        const auto file = folder / name;
        writeFile (file, "");
        std::filesystem::resize_file (file, size); // sparse: nothing is written
        return file;
    };
    const auto huge = sized ("film.bin", PresetFileReader::maxFileSize + 1);
    EXPECT_EQ (store.importFile (huge).status, PresetStore::fileTooLarge);
    EXPECT_EQ (store.savedList(), held);
    EXPECT_NE (PresetNotices::importTooLarge().find ("64"), std::string::npos);

    // A file right at the limit is read, and refused for what it holds.
    EXPECT_EQ (store.importFile (sized ("zeros.bin", PresetFileReader::maxFileSize)).status, PresetStore::badFile);
    PresetFileReader reader;
    EXPECT_EQ (reader.load (huge), PresetFileReader::Status::tooLarge);
    std::filesystem::remove (folder / "zeros.bin");
    std::filesystem::remove (huge);
}

// The card's generation may change while a download runs (another card plugged): the
// download goes to the files of the generation it was started for, and only there.
TEST_F (PresetStoreTest, DownloadGoesToTheFilesItWasStartedFor)
{
    // This card uses list_new_v320.xml, so its files and those of oldCard can lie in the same
    // folder without touching each other.
    const auto newCard = PresetFileSet::forCard (320, true);
    const auto oldList = fileText ({numbered ("old_在线", sampleRecord (1))});
    const auto newList = fileText ({numbered ("new_在线", sampleRecord (2))});
    writeFile (listFile(), oldList);
    writeFile (newCard.listPath (folder), newList);

    store.loadListFile (oldCard); // the download starts for this card...
    store.loadListFile (newCard); // ...and another one's device info arrives meanwhile
    const auto result = store.storeDownload (entries (3, "_在线", 5), oldCard);
    // The two flags are separate: written says that the cache file of the named generation is on
    // disk, installed says that the online list in memory was replaced. Here the download is kept
    // for the old card while the new card's list stays in view.
    EXPECT_TRUE (result.written);
    EXPECT_FALSE (result.installed);
    EXPECT_EQ (readFile (newCard.listPath (folder)), newList) << "the other generation's file is untouched";
    EXPECT_EQ (names (store.onlineList()), (std::vector<std::string>{"new_在线"}));
    PresetStore reader (folder);
    reader.loadListFile (oldCard);
    EXPECT_EQ (reader.onlineList(), entries (3, "_在线", 5));

    // Writes name their generation too: the lists belong to the new card now.
    store.addSaved ({"mine", sampleRecord (4)});
    // Refused although there is an entry to save: the lists now belong to newCard, and writing
    // them to the old card's file would mix the two.
    EXPECT_FALSE (store.writeSaveFile (oldCard));
    EXPECT_FALSE (store.writeListFile (oldCard));
    EXPECT_FALSE (std::filesystem::exists (saveFile()));
    EXPECT_TRUE (store.writeSaveFile (newCard));

    // A download that ends after the card went away is cached but shown to nobody.
    store.clear();
    EXPECT_FALSE (store.storeDownload (entries (2, "_在线"), newCard).installed);
    EXPECT_TRUE (store.onlineList().empty());
}

// The download thread replaces the online list while the message thread loads the list
// file and reads; every read sees one whole list or the other.
TEST_F (PresetStoreTest, OnlineListIsSafeAcrossThreads)
{
    // The lists differ in length and in seed, so a list put together from both would match
    // neither, by size or by record.
    const auto fromServer = entries (300, "_在线", 1);
    const auto fromFile = entries (200, "_在线", 2);
    writeFile (listFile(), PresetFileText::file (fromFile));
    // Loaded before the thread starts, because the loop could otherwise read an empty list and
    // count a mismatch. It also makes oldCard the current set, so that the downloads are
    // installed.
    store.loadListFile (oldCard);

    std::atomic<bool> done{false};
    std::thread download (
        [&]
        {
            // Each round also rewrites the list file, so the loads in the other thread may find
            // either list on disk and both are accepted.
            for (int i = 0; i < 50; ++i)
                store.storeDownload (fromServer, oldCard);
            done = true;
        });
    int mismatches = 0;
    while (!done)
    {
        store.loadListFile (oldCard);
        const auto online = store.onlineList();
        if (online != fromServer && online != fromFile)
            ++mismatches;
        // Taken separately from the online list above, so a download may come between the two and
        // they need not agree. Each is checked for itself: 10 factory presets plus 300 or plus
        // 200.
        const auto combined = store.combinedList();
        if (combined.size() != 10 + 300 && combined.size() != 10 + 200)
            ++mismatches;
    }
    // The thread refers to locals and to the fixture's store, so it must end before they go out of
    // scope.
    download.join();
    EXPECT_EQ (mismatches, 0);
}

namespace
{
// Separates two outcomes: nullopt means the document was refused as a whole, an empty list means
// it was accepted but held no usable category.
std::optional<std::vector<PresetEntry>> readServerList (const std::string& text)
{
    PresetXmlDocument document;
    if (!OnlineListReader::parse (document, text))
        return std::nullopt;
    return OnlineListReader::read (document);
}
} // namespace

TEST (OnlineListReader, ReadsTheServerDocumentInNamedForm)
{
    // Cut to the first 17 items, the microphone block, which is enough for the reader to take the
    // category as a microphone-only record.
    auto micOnly = itemsOf (sampleRecord (4), PresetForm::named);
    micOnly.resize (17);
    const auto text = fileText ({categoryText ("Live &amp; loud", itemsOf (sampleRecord (3), PresetForm::named)),
                                 categoryText ("numbered", itemsOf (sampleRecord (5))), categoryText ("Mic", micOnly)});
    const auto list = readServerList (text);
    ASSERT_TRUE (list);
    // The middle category uses paraN keys and is skipped, since the server's list is read in named
    // form alone. The other two get the online mark, and the entity in the first name is decoded.
    ASSERT_EQ (list->size(), 2u);
    EXPECT_EQ ((*list)[0].name, "Live & loud_在线");
    EXPECT_EQ ((*list)[0].record, sampleRecord (3));
    EXPECT_EQ ((*list)[1].name, "Mic_在线");
    EXPECT_TRUE ((*list)[1].record.isMicrophoneOnly());

    EXPECT_FALSE (readServerList ("<other><category/></other>"));
    // The right root is not enough: without a child element the document is refused. A list whose
    // categories are all numbered passes the parse and yields an empty list.
    EXPECT_FALSE (readServerList ("<effect_verinpro_list>text</effect_verinpro_list>"));
    EXPECT_TRUE (readServerList (fileText ({numbered ("n", sampleRecord())}))->empty());
}

// The list, its categories and their items: anything nested deeper is refused whole, and a
// nesting far deeper than any stack could follow is refused just the same.
TEST (OnlineListReader, RefusesDocumentsNestedDeeperThanAList)
{
    auto items = itemsOf (sampleRecord (3), PresetForm::named);
    const auto good = categoryText ("good", items);
    ASSERT_EQ (readServerList (fileText ({good}))->size(), 1u);

    // Opens the first self-closing item and puts an element inside it. That one sits at level 4,
    // below root, category and item. The intact category beside it is not rescued.
    std::string withChild = good;
    const auto firstItemEnd = withChild.find ("/>");
    withChild.replace (firstItemEnd, 2, "><note/></item>");
    PresetXmlDocument document;
    EXPECT_FALSE (OnlineListReader::parse (document, fileText ({good, withChild})));
    EXPECT_NE (document.error().find ("nested deeper than 3"), std::string::npos) << document.error();

    // The tags are balanced, so the document is well-formed and its depth is the sole reason to
    // refuse it.
    constexpr int depth = 200000;
    std::string deep = "<effect_verinpro_list>";
    for (int i = 0; i < depth; ++i)
        deep += "<a>";
    for (int i = 0; i < depth; ++i)
        deep += "</a>";
    deep += "</effect_verinpro_list>";
    EXPECT_FALSE (readServerList (deep));

    // The preset files keep their own rules: the same document is well-formed there.
    EXPECT_TRUE (document.parse (deep));
}

// One category more than the limit, c0 to c2048, with the same items in each. The last is dropped
// and the rest stay in order.
TEST (OnlineListReader, KeepsAtMost2048)
{
    std::vector<std::string> categories;
    const auto items = itemsOf (sampleRecord(), PresetForm::named);
    for (int i = 0; i < 2049; ++i)
        categories.push_back (categoryText ("c" + std::to_string (i), items));
    const auto list = readServerList (fileText (categories));
    ASSERT_EQ (list->size(), 2048u);
    EXPECT_EQ (list->back().name, "c2047_在线");
}
