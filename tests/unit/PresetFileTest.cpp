// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTestData.h"

#include "presets/FactoryPresets.h"
#include "presets/OnlineListReader.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetStore.h"

#include <atomic>
#include <thread>

using namespace PresetTestData;

namespace
{
const auto oldCard = PresetFileSet::forCard (300, false);

std::string numbered (const std::string& name, const EffectRecord& record)
{
    return PresetFileText::category (record, name);
}

std::vector<PresetEntry> entries (std::size_t count, const std::string& suffix = "", int seed = 0)
{
    std::vector<PresetEntry> list;
    for (std::size_t i = 0; i < count; ++i)
        list.push_back ({"p" + std::to_string (i) + suffix, sampleRecord (seed + static_cast<int> (i))});
    return list;
}

std::vector<std::string> names (const std::vector<PresetEntry>& list)
{
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back (e.name);
    return out;
}

struct PresetStoreTest : ::testing::Test
{
    const ::testing::TestInfo& info = *::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path folder = scratchFolder (std::string (info.test_suite_name()) + "." + info.name());
    PresetStore store{folder};

    std::filesystem::path listFile() const { return oldCard.listPath (folder); }
    std::filesystem::path saveFile() const { return oldCard.savePath (folder); }
};
} // namespace

TEST (PresetFileText, LayoutIsExact)
{
    EffectRecord record;
    for (const auto& p : EffectParameters::all())
        record.setValue (p, p.maximum);
    record.setValue (EffectParameters::all()[0], -127);
    const auto text = PresetFileText::file ({{"a\"b&c<d>", record}});

    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n"
                           "<category description=\"a&quot;b&amp;c&lt;d>\">\r\n";
    for (const auto& p : EffectParameters::all())
        expected += "<item " + std::string (p.numberedKey) + "=\"" + std::to_string (p.number == 1 ? -127 : p.maximum) +
                    "\"/>\r\n";
    expected += "</category>\r\n</effect_verinpro_list>\r\n";
    EXPECT_EQ (text, expected);

    EXPECT_EQ (PresetFileText::file ({}), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<effect_verinpro_list>\r\n"
                                          "</effect_verinpro_list>\r\n");
    // Signed fields are written signed, unsigned ones never are.
    EffectRecord negative;
    negative.setValue (EffectParameters::all()[5], -150);
    negative.setValue (EffectParameters::all()[6], 65535);
    const auto category = PresetFileText::category (negative, "n");
    EXPECT_NE (category.find ("<item para6=\"-150\"/>"), std::string::npos);
    EXPECT_NE (category.find ("<item para7=\"65535\"/>"), std::string::npos);
}

TEST (PresetFileText, MicrophoneOnlyRecordsKeepTheirShape)
{
    EffectRecord mic;
    mic.setMicBlock (sampleRecord().micBlock());
    const auto text = PresetFileText::category (mic, "m");
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), 19);
    EXPECT_EQ (text.find ("para18"), std::string::npos);
}

TEST (PresetFileText, NamesThatXmlCannotHoldStayReadable)
{
    EXPECT_EQ (PresetFileText::escapeName ("tab\there\nnew\rret"), "tab&#9;here&#10;new&#13;ret");
    const std::string controls = {'a', '\x01', 'b', '\x1f', 'c', '\xff', 'd'};
    EXPECT_EQ (PresetFileText::escapeName (controls), "a\uFFFDb\uFFFDc\uFFFDd");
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
    EXPECT_EQ (PresetFileSet::forCard (320, false).savePath ("/opt/panel"),
               std::filesystem::path ("/opt/panel/setting/save_new_v320.xml"));
}

TEST_F (PresetStoreTest, ListFileKeepsOnlyOnlineEntriesAndSaveFileKeepsAll)
{
    const auto text = fileText ({numbered ("a_在线", sampleRecord (1)), numbered ("plain", sampleRecord (2)),
                                 numbered ("bad", EffectRecord()), numbered ("x_在线_y", sampleRecord (3))});
    writeFile (listFile(), text);
    writeFile (saveFile(), text);

    EXPECT_TRUE (store.loadListFile (oldCard));
    EXPECT_EQ (names (store.onlineList()), (std::vector<std::string>{"a_在线", "x_在线_y"}));
    EXPECT_EQ (store.onlineList()[0].record, sampleRecord (1));

    EXPECT_TRUE (store.loadSaveFile (oldCard));
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"a_在线", "plain", "x_在线_y"}));
}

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
    EXPECT_EQ (store.combinedList().size(), 10u + 2048 + 1024);
}

TEST_F (PresetStoreTest, UnusableFilesChangeNothing)
{
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"not XML", "<effect_verinpro_list><category>"},
        {"other root", "<effect_verinpro_lisT>" + numbered ("a", sampleRecord()) + "</effect_verinpro_lisT>"},
        {"no children", "<effect_verinpro_list> </effect_verinpro_list>"},
    };
    store.replaceOnlineList (entries (2, "_在线"));
    store.addSaved ({"kept", sampleRecord()});
    const auto online = store.onlineList();
    const auto saved = store.savedList();

    EXPECT_FALSE (store.loadListFile (oldCard)) << "missing";
    std::filesystem::create_directories (listFile());
    EXPECT_FALSE (store.loadListFile (oldCard)) << "a folder";
    std::filesystem::remove (listFile());
    for (const auto& [what, text] : files)
    {
        writeFile (listFile(), text);
        writeFile (saveFile(), text);
        EXPECT_FALSE (store.loadListFile (oldCard)) << what;
        EXPECT_FALSE (store.loadSaveFile (oldCard)) << what;
        EXPECT_EQ (store.onlineList(), online) << what;
        EXPECT_EQ (store.savedList(), saved) << what;
    }
}

TEST_F (PresetStoreTest, WrittenFilesParseElsewhereAndReadBackTheSame)
{
    auto online = entries (5, "_在线");
    online[1].name = "Say \"hi\" & <bye>_在线";
    online[2].name = "tab\tand\r\nbreak_在线";
    online[3].record = EffectRecord();
    online[3].record.setMicBlock (sampleRecord (9).micBlock()); // microphone only
    auto saved = entries (4, "", 50);
    saved[0].name = "A&B \"quoted\" <x>";
    saved[2].name = "";
    store.buildCombinedList (oldCard);
    store.replaceOnlineList (online);
    for (const auto& e : saved)
        store.addSaved (e);

    ASSERT_TRUE (store.writeListFile());
    ASSERT_TRUE (store.writeSaveFile());
    EXPECT_TRUE (xmllintAccepts (listFile()));
    EXPECT_TRUE (xmllintAccepts (saveFile()));
    EXPECT_EQ (readFile (saveFile()).substr (0, 5), "<?xml");

    PresetStore reader (folder);
    reader.loadListFile (oldCard);
    reader.loadSaveFile (oldCard);
    EXPECT_EQ (reader.onlineList(), online);
    EXPECT_EQ (reader.savedList(), saved);
}

TEST_F (PresetStoreTest, EmptyListsWriteNothing)
{
    writeFile (saveFile(), "old");
    EXPECT_FALSE (store.writeListFile());
    EXPECT_FALSE (store.writeSaveFile());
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

    EXPECT_EQ (store.importFile (importFile), PresetStore::imported);
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"Mine", "Hall_导入", "Room_导入"}));
    EXPECT_EQ (store.combinedList().all().back().name, "Room_导入");

    ASSERT_TRUE (store.writeSaveFile());
    EXPECT_EQ (names (store.savedList()).back(), "Room_导入") << "still marked until read again";
    store.loadSaveFile (oldCard);
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"Mine", "Hall", "Room"}));
    EXPECT_EQ (store.savedList()[1].record, sampleRecord (1));
}

TEST_F (PresetStoreTest, ImportResults)
{
    const auto good = folder / "good.bin";
    const auto nothingValid = folder / "nothing.bin";
    const auto notXml = folder / "broken.bin";
    writeFile (good, fileText ({numbered ("a", sampleRecord (1)), numbered ("b", sampleRecord (2))}));
    writeFile (nothingValid, fileText ({numbered ("bad", EffectRecord())}));
    writeFile (notXml, "<effect_verinpro_list>");

    EXPECT_EQ (store.importFile (folder / "missing.bin"), PresetStore::badFile);
    EXPECT_EQ (store.importFile (notXml), PresetStore::badFile);
    EXPECT_EQ (store.importFile (nothingValid), PresetStore::badFile);
    EXPECT_EQ (store.importFile (good), PresetStore::imported);
    // Nothing valid stays a failure once the list holds entries.
    EXPECT_EQ (store.importFile (nothingValid), PresetStore::badFile);
    EXPECT_EQ (store.savedCount(), 2u);

    for (const auto& e : entries (1021))
        ASSERT_TRUE (store.addSaved (e));
    // 1023 held: the import stops at 1024.
    EXPECT_EQ (store.importFile (good), PresetStore::imported);
    EXPECT_EQ (store.savedCount(), 1024u);
    EXPECT_EQ (store.savedList().back().name, "a_导入");
    EXPECT_EQ (store.importFile (good), PresetStore::savedListFull);
    EXPECT_FALSE (store.addSaved ({"one more", sampleRecord()}));
    EXPECT_EQ (store.savedCount(), 1024u);
}

TEST_F (PresetStoreTest, CombinedListOrderAndIds)
{
    auto saved = entries (3, "", 20);
    saved[1].name = ""; // a nameless category of the save file
    store.replaceOnlineList (entries (2, "_在线"));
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
        EXPECT_EQ (combined.entry (first + 5), nullptr);
        EXPECT_EQ (combined.entry (0), nullptr);
        EXPECT_EQ (store.combinedEntry (first + 4)->name, "p2");
    }

    store.clear();
    EXPECT_TRUE (store.onlineList().empty());
    EXPECT_TRUE (store.savedList().empty());
    EXPECT_TRUE (store.combinedList().empty());
    EXPECT_FALSE (store.combinedEntry (1));
}

TEST_F (PresetStoreTest, SaveFileLosesOnlyAnEndingImportMark)
{
    store.addSaved ({"a_导入", sampleRecord (1)});
    store.addSaved ({"b_导入c", sampleRecord (2)});
    store.addSaved ({"d_在线", sampleRecord (3)});
    ASSERT_TRUE (store.writeSaveFile());
    store.loadSaveFile (oldCard);
    EXPECT_EQ (names (store.savedList()), (std::vector<std::string>{"a", "b_导入c", "d_在线"}));
}

TEST_F (PresetStoreTest, SettingFolderThatIsAFileLeavesEverythingAlone)
{
    writeFile (folder / "setting", "not a folder");
    store.addSaved ({"a", sampleRecord()});
    EXPECT_FALSE (store.writeSaveFile());
    EXPECT_EQ (readFile (folder / "setting"), "not a folder");
    EXPECT_EQ (filesIn (folder), (std::vector<std::string>{"setting"}));
}

// The download thread replaces the online list while the message thread loads the list
// file and reads; every read sees one whole list or the other.
TEST_F (PresetStoreTest, OnlineListIsSafeAcrossThreads)
{
    const auto fromServer = entries (300, "_在线", 1);
    const auto fromFile = entries (200, "_在线", 2);
    writeFile (listFile(), PresetFileText::file (fromFile));

    std::atomic<bool> done{false};
    std::thread download (
        [&]
        {
            for (int i = 0; i < 200; ++i)
                store.replaceOnlineList (fromServer);
            done = true;
        });
    int mismatches = 0;
    while (!done)
    {
        store.loadListFile (oldCard);
        const auto online = store.onlineList();
        if (online != fromServer && online != fromFile)
            ++mismatches;
        const auto combined = store.combinedList();
        if (combined.size() != 10 + 300 && combined.size() != 10 + 200)
            ++mismatches;
    }
    download.join();
    EXPECT_EQ (mismatches, 0);
}

TEST (OnlineListReader, ReadsTheServerDocumentInNamedForm)
{
    auto micOnly = itemsOf (sampleRecord (4), PresetForm::named);
    micOnly.resize (17);
    const auto text = fileText ({categoryText ("Live &amp; loud", itemsOf (sampleRecord (3), PresetForm::named)),
                                 categoryText ("numbered", itemsOf (sampleRecord (5))), categoryText ("Mic", micOnly)});
    const auto root = juce::parseXML (juce::String::fromUTF8 (text.c_str()));
    ASSERT_NE (root, nullptr);
    const auto list = OnlineListReader::read (*root);
    ASSERT_TRUE (list);
    ASSERT_EQ (list->size(), 2u);
    EXPECT_EQ ((*list)[0].name, "Live & loud_在线");
    EXPECT_EQ ((*list)[0].record, sampleRecord (3));
    EXPECT_EQ ((*list)[1].name, "Mic_在线");
    EXPECT_TRUE ((*list)[1].record.isMicrophoneOnly());

    // The file reader and the framework's tree agree, category by category.
    PresetFileReader reader;
    ASSERT_EQ (reader.parse (text), PresetFileReader::Status::ok);
    auto child = root->getFirstChildElement();
    reader.forEachCategory (PresetForm::named,
                            [&] (CategoryRead&& mine)
                            {
                                const auto theirs = OnlineListReader::readCategory (*child, PresetForm::named);
                                EXPECT_EQ (mine.valid, theirs.valid);
                                EXPECT_EQ (mine.record, theirs.record);
                                child = child->getNextElement();
                                return true;
                            });

    EXPECT_FALSE (OnlineListReader::read (*juce::parseXML ("<other><category/></other>")));
    EXPECT_FALSE (OnlineListReader::read (*juce::parseXML ("<effect_verinpro_list>text</effect_verinpro_list>")));
    const auto onlyNumbered =
        juce::parseXML (juce::String::fromUTF8 (fileText ({numbered ("n", sampleRecord())}).c_str()));
    EXPECT_TRUE (OnlineListReader::read (*onlyNumbered)->empty());
}

TEST (OnlineListReader, KeepsAtMost2048)
{
    std::vector<std::string> categories;
    const auto items = itemsOf (sampleRecord(), PresetForm::named);
    for (int i = 0; i < 2049; ++i)
        categories.push_back (categoryText ("c" + std::to_string (i), items));
    const auto root = juce::parseXML (juce::String (fileText (categories)));
    const auto list = OnlineListReader::read (*root);
    ASSERT_EQ (list->size(), 2048u);
    EXPECT_EQ (list->back().name, "c2047_在线");
}
