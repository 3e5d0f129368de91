// SPDX-License-Identifier: GPL-3.0-or-later
// The sound-effect replacement window against a program folder of the test's own, a card
// library that records uploads and a preview player that records its calls.
#include "replace/ReplacementWindow.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/AnsiText.h"
#include "platform/Utf8.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "unit/ReplacementFakes.h"

namespace
{
// The base fixture for these tests. The list content under test gets the fake card library and a
// recording player, so a test presses buttons or reports progress on the content, then reads what
// happened from upload.calls, the shared player log and the recorded dialogs. Content made by
// open() lives in the test body and is gone before these members are destroyed.
class ReplacementContent : public EffectFolderFixture
{
protected:
    std::unique_ptr<ReplacementList> open (const char* key, int slot)
    {
        // The content owns the player, but the player's log is shared with the fixture. A test can
        // therefore still read the log after the content has been destroyed.
        return std::make_unique<ReplacementList> (slot, key, upload.library(),
                                                  std::make_unique<RecordingPlayer> (played));
    }

    static juce::StringArray items (ReplacementList& content)
    {
        // Gives the offered names in list order, so comparing the result checks order as well as
        // membership.
        juce::StringArray texts;
        auto& list = content.getEffectList();
        for (int i = 0; i < list.getNumItems(); ++i)
            texts.add (list.getItemText (i));
        return texts;
    }

    // Preview and replace; stop stays usable throughout, so a preview can be stopped
    // while the card loads an effect.
    static bool buttonsEnabled (ReplacementList& content)
    {
        // Preview and replace are expected to be enabled together, so one flag stands for both.
        // The other two checks run at each call, which means that calling this also tests the stop
        // button.
        const bool preview = content.getPreviewButton().isEnabled();
        EXPECT_TRUE (content.getStopButton().isEnabled());
        EXPECT_EQ (content.getReplaceButton().isEnabled(), preview);
        return preview;
    }

    // The texts of the message boxes shown since the last call.
    juce::StringArray takeMessages()
    {
        juce::StringArray texts;
        for (const auto& shown : dialogs->shown)
        {
            EXPECT_EQ (shown.title, utf8 ("提示"));
            EXPECT_EQ (shown.icon, juce::MessageBoxIconType::InfoIcon);
            texts.add (shown.text);
        }
        // Emptying the record makes each call report just the boxes shown since the one before,
        // which a loop over several cases depends on.
        dialogs->shown.clear();
        return texts;
    }

    static void click (juce::Button& button)
    {
        // triggerClick posts the click instead of running the handler at once. Without the flush,
        // the caller would look at the content before the handler had done its work.
        button.triggerClick();
        MessagePump::flush (5);
    }

    // Brings the content into the busy state through a real press of replace. It needs a listed,
    // valid effect, an accepting upload.result and no earlier entry in upload.calls, since it
    // asserts exactly one. A failed ASSERT here leaves this helper, not the test that called it.
    void acceptAnUpload (ReplacementList& content)
    {
        click (content.getReplaceButton());
        ASSERT_EQ (upload.calls.size(), 1u);
        ASSERT_TRUE (content.isBusy());
    }

    UploadFake upload;
    std::shared_ptr<RecordingPlayer::Log> played = std::make_shared<RecordingPlayer::Log>();
    ScopedRecordingDialogs dialogs;
};

struct FileSpec
{
    // Has no extension. The part after the last slash is the effect's name and the part before it
    // is the folder, so "repsound/" stands for an effect with an empty name.
    const char* path; // below the program folder
    size_t size;
    bool withPreview;
};

struct ListCase
{
    const char* what;
    const char* key;
    int slot;
    std::vector<FileSpec> files;
    // The expected names, without extension, in the order the list must show them.
    std::vector<const char*> offered;
};

TEST_F (ReplacementContent, OffersPairsWithinTheKeysLimitInNameOrder)
{
    // Limits are inclusive: the rows at a limit pair a file of exactly that size with one a byte
    // larger, such as 327680 and 327681 for VerinP's fourth key. The limit depends on both model
    // and key, as 400000 bytes pass for VerinP's third key and fail for its fourth.
    const std::vector<ListCase> cases{
        {"a pair and a lone .bin", "Tamsel", 1, {{"repsound/a", 100, true}, {"repsound/b", 100, false}}, {"a"}},
        {"VerinP fourth key, 400000 bytes", "VerinP", 4, {{"repsoundverinp/x", 400000, true}}, {}},
        {"VerinP third key, 400000 bytes", "VerinP", 3, {{"repsoundverinp/x", 400000, true}}, {"x"}},
        {"VerinP fourth key at its limit",
         "VerinP",
         4,
         {{"repsoundverinp/in", 327680, true}, {"repsoundverinp/out", 327681, true}},
         {"in"}},
        {"Tamsel at its limit", "Tamsel", 2, {{"repsound/in", 786432, true}, {"repsound/out", 786433, true}}, {"in"}},
        {"Verin takes less than Tamsel",
         "Verin",
         6,
         {{"repsound/in", 393216, true}, {"repsound/out", 393217, true}},
         {"in"}},
        {"Marrow as Verin", "Marrow", 1, {{"repsound/in", 393216, true}, {"repsound/out", 500000, true}}, {"in"}},
        {"an unknown key as Verin",
         "Korvo",
         1,
         {{"repsound/in", 393216, true}, {"repsound/out", 500000, true}},
         {"in"}},
        {"VerinP reads its own folder", "VerinP", 1, {{"repsound/a", 100, true}}, {}},
        {"Tamsel does not read the VerinP folder", "Tamsel", 1, {{"repsoundverinp/a", 100, true}}, {}},
        {"name order, no empty name, no subfolder",
         "Verin",
         1,
         {{"repsound/b", 10, true},
          {"repsound/A", 10, true},
          {"repsound/c", 10, true},
          {"repsound/", 10, true},
          {"repsound/sub/d", 10, true}},
         {"A", "b", "c"}},
        {"no effect folder", "Tamsel", 1, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both folders are emptied because the rows share one program folder. A file left by an
        // earlier row would otherwise turn up in the next row's list.
        standardFolder().deleteRecursively();
        verinProFolder().deleteRecursively();
        for (const auto& f : c.files)
        {
            // The extension is added to the whole path before the parent is taken. "repsound/"
            // becomes "repsound/.bin", whose parent is still repsound, while "repsound/sub/d"
            // lands in a subfolder the list must ignore.
            const auto file = root.getChildFile (juce::String (f.path) + ".bin");
            // Each file gets the standard header, even in the VerinP folder. The third-key row
            // still expects x to be offered, so filling the list goes by size and pairing and
            // leaves the header to the replace button.
            writeEffect (file.getParentDirectory(), juce::String (f.path).fromLastOccurrenceOf ("/", false, false),
                         effectBytes (f.size, 1, standardFormat), f.withPreview);
        }

        // Opened after the files are in place, because the list is read straight afterwards with
        // no step in between to refresh it.
        const auto content = open (c.key, c.slot);
        juce::StringArray expected;
        for (const char* name : c.offered)
            expected.add (name);
        EXPECT_EQ (items (*content).joinIntoString ("|"), expected.joinIntoString ("|"));
        // Item ids start at 1 and 0 means no selection, so the first effect is preselected when
        // there is one and an empty list selects nothing.
        EXPECT_EQ (content->getEffectList().getSelectedId(), expected.isEmpty() ? 0 : 1);
    }
}

// What happens to the effect file between opening the content and pressing replace. It shows that
// the checks made while filling the list are not relied on at the press.
enum class Meanwhile
{
    nothing,
    fileRemoved,
    fileGrown
};

struct ReplaceCase
{
    const char* what;
    const char* key;
    int slot;
    size_t size;
    // The first two 32-bit words of the file. Word 0 must be 1, and word 1 must be the format that
    // belongs to the model.
    uint32_t word0, word1;
    Meanwhile meanwhile;
    // What the fake library returns for the upload. In these cases 1 means accepted, and the other
    // values lead to a refusal message.
    int libraryResult;
    const char* refusal; // null: the card takes the file
};

TEST_F (ReplacementContent, ReplaceChecksTheFileBeforeTheCardGetsIt)
{
    const auto S = standardFormat;
    const auto V = verinProFormat;
    // The rows with an 8-byte and a 7-byte file mark the edge of the header check. Korvo shows
    // that an unknown key is not simply Verin: it shares Verin's folder and size limit when
    // listing, yet a standard effect that Verin accepts is refused for it. The last two rows pass
    // the file checks and fail at the library.
    const std::vector<ReplaceCase> cases{
        {"a valid Tamsel effect", "Tamsel", 2, 1000, 1, S, Meanwhile::nothing, 1, nullptr},
        {"a valid Verin effect", "Verin", 6, 1000, 1, S, Meanwhile::nothing, 1, nullptr},
        {"a valid Marrow effect", "Marrow", 1, 1000, 1, S, Meanwhile::nothing, 1, nullptr},
        {"a valid VerinP effect", "VerinP", 1, 1000, 1, V, Meanwhile::nothing, 1, nullptr},
        {"a header and nothing else", "Tamsel", 1, 8, 1, S, Meanwhile::nothing, 1, nullptr},
        {"removed after the list was filled", "Tamsel", 1, 1000, 1, S, Meanwhile::fileRemoved, 1,
         "文件不存在，无法替换"},
        {"VerinP fourth key, grown to 400000 bytes", "VerinP", 4, 1000, 1, V, Meanwhile::fileGrown, 1,
         "特效文件过大，无法替换"},
        {"VerinP third key, grown to 400000 bytes", "VerinP", 3, 1000, 1, V, Meanwhile::fileGrown, 1, nullptr},
        {"shorter than 8 bytes", "Tamsel", 1, 7, 1, S, Meanwhile::nothing, 1, "文件格式错误，无法替换"},
        {"empty", "Tamsel", 1, 0, 1, S, Meanwhile::nothing, 1, "文件格式错误，无法替换"},
        {"Tamsel given a VerinP effect", "Tamsel", 1, 1000, 1, V, Meanwhile::nothing, 1, "文件格式错误，无法替换"},
        {"VerinP given a Tamsel effect", "VerinP", 1, 1000, 1, S, Meanwhile::nothing, 1, "文件格式错误，无法替换"},
        {"an unknown key given a Tamsel effect", "Korvo", 1, 1000, 1, S, Meanwhile::nothing, 1,
         "文件格式错误，无法替换"},
        {"word 0 is not 1", "Tamsel", 1, 1000, 2, S, Meanwhile::nothing, 1, "文件格式错误，无法替换"},
        {"the card is busy", "Tamsel", 1, 1000, 1, S, Meanwhile::nothing, -4, "特效替换出错，无法替换"},
        {"the library lacks the entry point", "Tamsel", 1, 1000, 1, S, Meanwhile::nothing, HidCtrl::missingEntryPoint,
         "特效替换出错，无法替换"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The fake is shared by the rows, so its record is emptied to let the counts and calls[0]
        // below refer to this row alone.
        upload.calls.clear();
        upload.result = c.libraryResult;
        // Asking the class for the folder lets the same loop serve VerinP, which reads a different
        // folder from the other models.
        const auto folder = ReplacementList::effectFolder (c.key);
        folder.deleteRecursively();
        // A name the library must get in GBK.
        const auto name = utf8 ("掌声");
        writeEffect (folder, name, effectBytes (c.size, c.word0, c.word1));
        const auto file = folder.getChildFile (name + ".bin");

        const auto content = open (c.key, c.slot);
        // Makes sure that this row's file was listed and selected. Without it, a later refusal
        // could come from an empty list and not from the check being tested.
        ASSERT_EQ (content->getEffectList().getText(), name);
        if (c.meanwhile == Meanwhile::fileRemoved)
            file.deleteFile();
        // Keeps the name and header words and changes the size alone. The 1000-byte file had been
        // listed, so the fourth VerinP key must measure it again at the press: 400000 is above its
        // 327680. The third key still takes it.
        if (c.meanwhile == Meanwhile::fileGrown)
            writeEffect (folder, name, effectBytes (400000, c.word0, c.word1));

        click (content->getReplaceButton());

        // A refused row ends here. Rows with a library result of 1 were stopped by the file checks
        // and expect no call, while the others reached the library and expect one.
        if (c.refusal != nullptr)
        {
            EXPECT_EQ (takeMessages().joinIntoString ("|"), utf8 (c.refusal));
            // The entry point is asked only once every check has passed.
            EXPECT_EQ (upload.calls.size(), c.libraryResult == 1 ? 0u : 1u);
            // A refusal of either kind must leave the content idle, with its buttons usable and no
            // status text, so that the user can choose again.
            EXPECT_FALSE (content->isBusy());
            EXPECT_TRUE (buttonsEnabled (*content));
            EXPECT_EQ (content->getStatusText(), "");
            continue;
        }
        EXPECT_TRUE (takeMessages().isEmpty());
        ASSERT_EQ (upload.calls.size(), 1u);
        EXPECT_EQ (upload.calls[0].slot, c.slot);
        // The card loads a private copy of the bytes that were checked.
        const juce::File sent (upload.calls[0].path);
        // The library was given the path of the copy in the runtime folder, not the path of the
        // effect in the program folder.
        EXPECT_EQ (sent, content->getUploadCopy());
        EXPECT_EQ (sent.getParentDirectory(), runtime());
        // Comparing contents as well as paths shows that the copy is complete, header included.
        juce::MemoryBlock original, copy;
        ASSERT_TRUE (file.loadFileAsData (original));
        ASSERT_TRUE (sent.loadFileAsData (copy));
        EXPECT_EQ (copy, original);
        EXPECT_TRUE (content->isBusy());
        // From the accepted call onwards preview and replace are locked, before any progress has
        // been reported.
        EXPECT_FALSE (buttonsEnabled (*content));
        EXPECT_EQ (content->getStatusText(), utf8 ("正在替换特效，请勿操作，请勿关闭！"));
    }
}

// The file is checked, then the card loads a copy of what was checked: a file changed after
// the check never reaches the card, and a path the library could not take (a character GBK
// lacks) no longer matters, as the library only ever gets the copy's path.
TEST_F (ReplacementContent, TheCardLoadsAPrivateCopyOfTheCheckedFile)
{
    // The four escaped bytes are a single UTF-8 character, the one that GBK lacks. It sits in the
    // folder name, so the full path of each effect below contains it.
    const auto folder = root.getChildFile (utf8 ("效果\xF0\x9F\x98\x80"));
    ASSERT_TRUE (folder.createDirectory());
    // Must come before open(), which looks for effects below the program folder in force at that
    // moment.
    ProgramFolder::overrideForTests (folder);
    const auto name = utf8 ("掌声");
    const auto checked = effectBytes (100, 1, standardFormat);
    writeEffect (folder.getChildFile ("repsound"), name, checked);
    const auto file = folder.getChildFile ("repsound").getChildFile (name + ".bin");

    const auto content = open ("Tamsel", 1);
    click (content->getReplaceButton());
    EXPECT_TRUE (takeMessages().isEmpty());
    ASSERT_EQ (upload.calls.size(), 1u);
    const juce::File copy (upload.calls[0].path);
    // Overwrites the source after the click. The copy must still equal the bytes written at the
    // start, so the upload cannot be reading the source file.
    ASSERT_TRUE (file.replaceWithText ("changed after the check"));
    juce::MemoryBlock sent;
    ASSERT_TRUE (copy.loadFileAsData (sent));
    EXPECT_EQ (sent, checked);

    // A report of 1000 ends the upload, which both deletes the copy and unlocks replace for the
    // second press below.
    content->showProgress (1000);
    EXPECT_FALSE (copy.exists()) << "the copy goes when the upload has ended";
    // The list still offers the name, but the file now holds plain text without a valid header.
    // The second press is refused and the number of library calls stays at one.
    click (content->getReplaceButton());
    EXPECT_EQ (takeMessages().joinIntoString ("|"), utf8 ("文件格式错误，无法替换"))
        << "the changed file is checked anew";
    EXPECT_EQ (upload.calls.size(), 1u);
}

struct ProgressCase
{
    int value;
    // True when the report follows an upload started here, false when it reaches a content that is
    // still idle.
    bool fromBusy;
    const char* text;
    double progress;
    bool busy;
    const char* status; // "replacing", "" when unchanged from idle, else the text
};

TEST_F (ReplacementContent, ProgressReportsDriveTheBarTheButtonsAndTheBusyFlag)
{
    const char* replacing = "正在替换特效，请勿操作，请勿关闭！";
    // Reports count tenths of a percent, so 125 gives the text 12.5% and the bar value 0.125. Zero
    // keeps whichever state the content was in, 998 is still running and 999 already counts as
    // done. 2000 means failure and fills the bar to 1.0, whereas 1500 is taken as done and gives
    // 1.5.
    const std::vector<ProgressCase> cases{
        {0, true, "等待替换", 0.0, true, replacing},
        {0, false, "等待替换", 0.0, false, ""},
        {125, true, "12.5%", 0.125, true, replacing},
        {125, false, "12.5%", 0.125, true, replacing}, // an upload the window did not start locks it too
        {500, true, "50%", 0.5, true, replacing},
        {998, true, "99.8%", 0.998, true, replacing},
        {-5, false, "-0.5%", -0.005, true, replacing},
        {999, true, "替换完成！", 0.999, false, "替换完成"},
        {1000, true, "替换完成！", 1.0, false, "替换完成"},
        {1500, true, "替换完成！", 1.5, false, "替换完成"},
        {2000, true, "替换出错,请重试一次！", 1.0, false, "替换出错"},
    };
    writeEffect (standardFolder(), "a", effectBytes (100, 1, standardFormat));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + (c.fromBusy ? " while busy" : " while idle"));
        // acceptAnUpload asserts exactly one recorded call, so calls from earlier rows have to go
        // first.
        upload.calls.clear();
        // New content for each row, since the idle rows expect the untouched state with an empty
        // status.
        const auto content = open ("Tamsel", 1);
        if (c.fromBusy)
            acceptAnUpload (*content);

        content->showProgress (c.value);

        EXPECT_EQ (content->getProgressText(), utf8 (c.text));
        EXPECT_DOUBLE_EQ (content->getProgress(), c.progress);
        EXPECT_EQ (content->isBusy(), c.busy);
        // The buttons must follow the busy flag in each row, including the idle one that a report
        // of 125 turns busy.
        EXPECT_EQ (buttonsEnabled (*content), !c.busy);
        EXPECT_EQ (content->getStatusText(), utf8 (c.status));
    }
}

// A card that stays connected but stops reporting would lock the window for good.
TEST_F (ReplacementContent, AnUploadWithoutProgressFailsAfterTheStallLimit)
{
    writeEffect (standardFolder(), "a", effectBytes (100, 1, standardFormat));
    // Built directly and not through open(), because the last argument sets the stall limit that
    // open() leaves at its default.
    const auto content = std::make_unique<ReplacementList> (1, "Tamsel", upload.library(),
                                                            std::make_unique<RecordingPlayer> (played), 200);
    acceptAnUpload (*content);
    // One report arrives and then nothing more, so the limit has to catch an upload that stops
    // midway and not just one that never begins.
    content->showProgress (125);
    // The path is taken while the upload runs, so that the same file can be checked for removal
    // afterwards.
    const auto copy = content->getUploadCopy();
    ASSERT_TRUE (copy.existsAsFile());
    // No further report is sent. Running the message loop gives the content the chance to end the
    // upload by itself, and the result must look like a reported failure of 2000.
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !content->isBusy(); }, 10000));
    EXPECT_EQ (content->getStatusText(), utf8 ("替换出错"));
    EXPECT_EQ (content->getProgressText(), utf8 ("替换出错,请重试一次！"));
    EXPECT_TRUE (buttonsEnabled (*content));
    EXPECT_FALSE (copy.exists());
}

TEST_F (ReplacementContent, EffectFilesMatchInAnyCaseAndThePreviewStopsDuringAnUpload)
{
    const auto folder = standardFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto bytes = effectBytes (100, 1, standardFormat);
    // These files are written directly and not with writeEffect, so that the test controls the
    // case of each extension.
    ASSERT_TRUE (folder.getChildFile ("LOUD.BIN").replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (folder.getChildFile ("LOUD.Mp3").replaceWithText ("preview"));
    ASSERT_TRUE (folder.getChildFile ("quiet.bin").replaceWithData (bytes.getData(), bytes.getSize()));
    ASSERT_TRUE (folder.getChildFile ("quiet.MP3").replaceWithText ("preview"));
    // Has no preview in any case, so it must be missing from the list.
    ASSERT_TRUE (folder.getChildFile ("alone.Bin").replaceWithData (bytes.getData(), bytes.getSize()));

    const auto content = open ("Tamsel", 1);
    EXPECT_EQ (items (*content).joinIntoString ("|"), "LOUD|quiet");
    click (content->getPreviewButton());
    // Copies the log at each call, so entries added or cleared later are seen by the next call.
    const auto log = [&] { return juce::StringArray (played->data(), static_cast<int> (played->size())); };
    // The player must get the name as it stands on disk, LOUD.Mp3. A path put together from the
    // effect name and ".mp3" would miss the file where names are case-sensitive.
    EXPECT_TRUE (log().contains ("load " + folder.getChildFile ("LOUD.Mp3").getFullPathName()));

    acceptAnUpload (*content);
    juce::MemoryBlock sent;
    ASSERT_TRUE (juce::File (upload.calls[0].path).loadFileAsData (sent));
    EXPECT_EQ (sent, bytes);
    // Drops the entries of the earlier preview, so that the comparison below sees what the stop
    // button alone causes.
    played->clear();
    ASSERT_TRUE (content->getStopButton().isEnabled());
    click (content->getStopButton());
    EXPECT_EQ (log().joinIntoString ("|"), "stop");
    EXPECT_FALSE (content->getPreviewButton().isEnabled());
}

TEST_F (ReplacementContent, AFailedUploadLeavesTheWindowReadyForAnotherTry)
{
    writeEffect (standardFolder(), "a", effectBytes (100, 1, standardFormat));
    const auto content = open ("Tamsel", 3);
    acceptAnUpload (*content);
    content->showProgress (2000);

    // A plain click and not acceptAnUpload, which would fail here because the first upload is
    // still recorded. The second call shows that the failure released the lock.
    click (content->getReplaceButton());
    EXPECT_EQ (upload.calls.size(), 2u);
    EXPECT_TRUE (content->isBusy());
}

TEST_F (ReplacementContent, PreviewAndStopDriveThePlayerThroughPostedMessages)
{
    writeEffect (standardFolder(), utf8 ("欢呼"), effectBytes (100, 1, standardFormat));
    auto content = open ("Verin", 1);

    // Triggered without the click helper, whose flush would hide that nothing reaches the player
    // until the message loop runs.
    content->getPreviewButton().triggerClick();
    EXPECT_TRUE (played->empty()) << "the click only posts";
    MessagePump::flush (5);
    const auto mp3 = standardFolder().getChildFile (utf8 ("欢呼.mp3")).getFullPathName();
    // The order matters: whatever was playing is stopped before the new file is loaded, and the
    // volume is set before playback begins.
    EXPECT_EQ (juce::StringArray (played->data(), static_cast<int> (played->size())).joinIntoString ("|"),
               "stop|load " + mp3 + "|volume -1200|play");

    played->clear();
    click (content->getStopButton());
    EXPECT_EQ (played->size(), 1u);
    EXPECT_EQ (played->back(), "stop");

    played->clear();
    // Destroying the content must add one entry to the log. The fixture's share of the log keeps
    // it readable after the player has gone.
    content.reset();
    EXPECT_EQ (played->size(), 1u) << "the window stops the player when it goes";
}

// Adds the real window around the content while keeping the same fakes, so the helpers above work
// on getContent().
class ReplacementWindowFrame : public ReplacementContent
{
protected:
    std::unique_ptr<ReplacementWindow> window()
    {
        return std::make_unique<ReplacementWindow> (2, "Tamsel", upload.library(),
                                                    std::make_unique<RecordingPlayer> (played));
    }

    static void post (juce::MessageListener& to, const juce::String& text, int value)
    {
        // postMessage takes over the message, so it is not deleted here. Delivery waits for the
        // message loop, and callers flush before they look at the result.
        auto* message = new PanelMessage();
        message->setText (text);
        message->setValue (value);
        to.postMessage (message);
    }
};

TEST_F (ReplacementWindowFrame, ClosingWhileTheCardLoadsIsRefusedWithAWarning)
{
    writeEffect (standardFolder(), "a", effectBytes (100, 1, standardFormat));
    const auto w = window();
    // -1 marks a modal state that has not ended. The callback overwrites it with the window's
    // result, which is 1 on a normal close.
    int result = -1;
    w->enterModalState (false, juce::ModalCallbackFunction::create ([&result] (int r) { result = r; }));
    acceptAnUpload (w->getContent());

    // While an upload runs, the close button brings up the warning and nothing else: the window
    // stays modal and the player gets no call.
    w->closeButtonPressed();
    MessagePump::flush (5);
    EXPECT_EQ (takeMessages().joinIntoString ("|"), utf8 ("正在替换特效，请勿操作，请勿关闭！"));
    EXPECT_TRUE (w->isCurrentlyModal());
    EXPECT_TRUE (played->empty());

    // Ends the upload through the window's own message route, after which the same close button
    // has to work.
    post (*w, Sentinel::progressMessage, 1000);
    MessagePump::flush (5);
    w->closeButtonPressed();
    // The modal callback is delivered by the message loop, so the result cannot be read right
    // after the press.
    EXPECT_TRUE (MessagePump::runUntil ([&result] { return result != -1; }));
    EXPECT_EQ (result, 1);
    EXPECT_FALSE (w->isCurrentlyModal());
    EXPECT_TRUE (takeMessages().isEmpty());
}

TEST_F (ReplacementWindowFrame, TheWindowPassesOnlyProgressMessagesToItsContent)
{
    const auto w = window();
    // Both messages carry 125, the value that later gives 12.5%. As the text is the one
    // difference, the unchanged caption shows that the window filters by text.
    post (*w, "something else", 125);
    post (*w, Sentinel::playPath, 125);
    MessagePump::flush (5);
    EXPECT_EQ (w->getContent().getProgressText(), utf8 ("替换进度"));
    EXPECT_TRUE (played->empty());

    post (*w, Sentinel::progressMessage, 125);
    MessagePump::flush (5);
    EXPECT_EQ (w->getContent().getProgressText(), "12.5%");
    EXPECT_EQ (w->getName(), utf8 ("特效替换"));
    EXPECT_EQ (w->getContentComponent()->getBounds().getWidth(), 322);
    EXPECT_EQ (w->getContentComponent()->getBounds().getHeight(), 200);
    // The bar that draws an ended upload full and still.
    EXPECT_NE (dynamic_cast<StillProgressBar*> (w->getContent().findChildWithID ("replaceProgress")), nullptr);
}

TEST_F (ReplacementWindowFrame, OpenRunsTheWindowBesideTheKeysAndForgetsItWhenItCloses)
{
    // Filled in by open() and cleared by JUCE when the window is deleted, so a null value
    // afterwards shows that the window is gone.
    juce::Component::SafePointer<ReplacementWindow> opened;
    juce::Rectangle<int> placed;
    // Stands in for the modal loop. At this point the pointer must already be set, so that
    // progress can be sent to the window while it is open, and the value returned here becomes the
    // result of open().
    dialogs->onModal = [&] (juce::DialogWindow& w)
    {
        EXPECT_EQ (opened.getComponent(), &w);
        placed = w.getBounds();
        return 1;
    };
    // The window is placed 200 to the right of the given point and 220 above it: {300, 500}
    // becomes (500, 280).
    const int result = ReplacementWindow::open (2, "Tamsel", {300, 500}, upload.library(), opened);

    EXPECT_EQ (result, 1);
    EXPECT_EQ (placed.getPosition(), juce::Point<int> (500, 280));
    EXPECT_EQ (opened.getComponent(), nullptr);
    ASSERT_EQ (dialogs->shown.size(), 1u);
    EXPECT_EQ (dialogs->shown[0].kind, "modal");
    EXPECT_EQ (dialogs->shown[0].title, utf8 ("特效替换"));
}
} // namespace
