// SPDX-License-Identifier: GPL-3.0-or-later
// The replacement window uploading the built sample effects through the simulator's device
// libraries: the card holds exactly the file's bytes, and its progress ends the upload.
#include "device/HidCallbackRegistry.h"
#include "device/MessageCodes.h"
#include "device/PanelMessage.h"
#include "platform/Utf8.h"
#include "replace/ReplacementWindow.h"
#include "support/MessagePump.h"
#include "support/RecordingDialogs.h"
#include "support/Sha256.h"
#include "support/SimulatorFixture.h"

namespace
{
// Does for the test what the card page does while the window is open: takes the library's
// progress events and posts the status to the window.
class ProgressForwarder : public juce::MessageListener
{
public:
    ProgressForwarder (CardModel m, const HidCtrlLibrary& lib) : model (m), library (lib)
    {
        HidCallbackRegistry::registerPage (model, *this);
        library.init (HidCallbackRegistry::callbackFor (model));
    }
    ~ProgressForwarder() override { HidCallbackRegistry::withdraw (model, *this); }

    void handleMessage (const juce::Message& message) override
    {
        const auto* msg = dynamic_cast<const PanelMessage*> (&message);
        if (msg == nullptr)
            return;
        cardSeen = cardSeen || msg->getType() == HidEvent::present;
        if (msg->getType() != HidEvent::progress || window == nullptr)
            return;
        int32_t status = 0;
        HidCtrlLibrary::VersionText version{}, spare{};
        HidCtrlLibrary::Description description{};
        library.getUpdateInfo (status, version, spare, description);
        auto* progress = new PanelMessage();
        progress->setText (Sentinel::progressMessage);
        progress->setValue (status);
        window->postMessage (progress);
    }

    // The library's events reach the test once it has reported the card; only then is no
    // progress report of an upload lost. Plug the card after making the forwarder: a library
    // stays loaded for the rest of the test program, its event connection may already be up,
    // and a card plugged before the callback is in is announced to no one.
    bool waitForCard()
    {
        return MessagePump::runUntil ([this] { return cardSeen; });
    }

    juce::Component::SafePointer<ReplacementWindow> window;

private:
    const CardModel model;
    const HidCtrlLibrary& library;
    bool cardSeen = false;
};

class NullPlayer : public PreviewPlayer
{
    void load (const juce::String&) override {}
    void play() override {}
    void stop() override {}
    void setVolume (int) override {}
};

class ReplacementAgainstSimulator : public SimulatorFixture
{
protected:
    std::unique_ptr<ReplacementWindow> openWindow (const char* key, int slot, const HidCtrlLibrary& library,
                                                   ProgressForwarder& forwarder)
    {
        EXPECT_TRUE (forwarder.waitForCard());
        auto window = std::make_unique<ReplacementWindow> (slot, key, library, std::make_unique<NullPlayer>());
        forwarder.window = window.get();
        return window;
    }

    static bool choose (ReplacementList& content, const char* name)
    {
        auto& list = content.getEffectList();
        for (int i = 0; i < list.getNumItems(); ++i)
            if (list.getItemText (i) == utf8 (name))
            {
                list.setSelectedItemIndex (i, juce::dontSendNotification);
                return true;
            }
        return false;
    }

    static void click (juce::Button& button)
    {
        button.triggerClick();
        MessagePump::flush (5);
    }

    juce::var upload (const char* family) { return state()["cards"][family]["upload"]; }

    ScopedRecordingDialogs dialogs;
};

TEST_F (ReplacementAgainstSimulator, TheTamselCardGetsTheEffectsBytesAndReportsItsProgress)
{
    const auto library = HidCtrlLibrary::load ("hidctrllib_tamsel.so");
    ProgressForwarder forwarder (CardModel::tamsel, library);
    client ("plug", "tamsel");
    const auto window = openWindow ("Tamsel", 2, library, forwarder);
    auto& content = window->getContent();

    ASSERT_TRUE (choose (content, "掌声"));
    click (content.getReplaceButton());
    ASSERT_TRUE (dialogs->shown.empty()) << dialogs->shown[0].text;

    const auto file = ReplacementList::effectFolder ("Tamsel").getChildFile (utf8 ("掌声.bin"));
    const auto sent = upload ("tamsel");
    EXPECT_EQ (sent["sha256"].toString().toStdString(), sha256Of (file));
    EXPECT_EQ (static_cast<juce::int64> (sent["size"]), file.getSize());
    EXPECT_EQ (static_cast<int> (sent["slot"]), 2);
    // The card read a private copy of the checked bytes, in the user's runtime folder.
    const juce::File copy (sent["path"].toString());
    EXPECT_EQ (copy.getParentDirectory(), runtimeFolder());
    EXPECT_NE (copy, file);

    EXPECT_TRUE (content.isBusy());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return content.getProgressText() == utf8 ("替换完成！"); }, 10000));
    EXPECT_FALSE (content.isBusy());
    EXPECT_FALSE (copy.exists()) << "the copy goes with the upload's end";
    EXPECT_TRUE (content.getReplaceButton().isEnabled());
    EXPECT_DOUBLE_EQ (content.getProgress(), 1.0);
}

TEST_F (ReplacementAgainstSimulator, ACardErrorReenablesTheWindowForAnotherTry)
{
    const auto library = HidCtrlLibrary::load ("hidctrllib_tamsel.so");
    ProgressForwarder forwarder (CardModel::tamsel, library);
    client ("plug", "tamsel");
    client ("set", "tamsel", "pace", "60000"); // the upload waits for the test to end it
    const auto window = openWindow ("Tamsel", 1, library, forwarder);
    auto& content = window->getContent();

    ASSERT_TRUE (choose (content, "枪声"));
    click (content.getReplaceButton());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return content.getProgressText() == utf8 ("等待替换"); }));
    EXPECT_TRUE (content.isBusy());
    EXPECT_FALSE (content.getReplaceButton().isEnabled());

    client ("progress", "tamsel", "fail");
    ASSERT_TRUE (MessagePump::runUntil ([&] { return content.getProgressText() == utf8 ("替换出错,请重试一次！"); }));
    EXPECT_FALSE (content.isBusy());
    EXPECT_EQ (content.getStatusText(), utf8 ("替换出错"));

    ASSERT_TRUE (choose (content, "笑声"));
    click (content.getReplaceButton());
    const auto file = ReplacementList::effectFolder ("Tamsel").getChildFile (utf8 ("笑声.bin"));
    EXPECT_EQ (upload ("tamsel")["sha256"].toString().toStdString(), sha256Of (file));
}

// A card that stays plugged but never reports on the upload again: the window gives the
// upload up as failed after its stall limit (shortened here) and can be closed.
TEST_F (ReplacementAgainstSimulator, AnUploadTheCardNeverEndsFailsAfterTheStallLimit)
{
    const auto library = HidCtrlLibrary::load ("hidctrllib_tamsel.so");
    ProgressForwarder forwarder (CardModel::tamsel, library);
    client ("plug", "tamsel");
    client ("set", "tamsel", "pace", "600000");
    ASSERT_TRUE (forwarder.waitForCard());
    auto window = std::make_unique<ReplacementWindow> (1, "Tamsel", library, std::make_unique<NullPlayer>(), 1500);
    forwarder.window = window.get();
    auto& content = window->getContent();

    ASSERT_TRUE (choose (content, "枪声"));
    click (content.getReplaceButton());
    ASSERT_TRUE (content.isBusy());
    ASSERT_TRUE (MessagePump::runUntil ([&] { return !content.isBusy(); }, 20000));
    EXPECT_EQ (content.getStatusText(), utf8 ("替换出错"));
    EXPECT_TRUE (content.getReplaceButton().isEnabled());
    EXPECT_EQ (state()["cards"]["tamsel"]["update"]["job"].toString(), "upload") << "the card is still on it";
}

TEST_F (ReplacementAgainstSimulator, TheVerinPCardTakesTheLongEffectOnlyOnItsFirstThreeKeys)
{
    const auto library = HidCtrlLibrary::load ("hidctrllib_verinp.so");
    ProgressForwarder forwarder (CardModel::verinPro, library);
    client ("plug", "verinp");

    const auto fourth = openWindow ("VerinP", 4, library, forwarder);
    EXPECT_FALSE (choose (fourth->getContent(), "长鼓点"));
    EXPECT_TRUE (choose (fourth->getContent(), "亲亲"));

    const auto first = openWindow ("VerinP", 1, library, forwarder);
    auto& content = first->getContent();
    ASSERT_TRUE (choose (content, "长鼓点"));
    click (content.getReplaceButton());
    ASSERT_TRUE (dialogs->shown.empty()) << dialogs->shown[0].text;

    const auto file = ReplacementList::effectFolder ("VerinP").getChildFile (utf8 ("长鼓点.bin"));
    EXPECT_GT (file.getSize(), 0x50000);
    EXPECT_EQ (upload ("verinp")["sha256"].toString().toStdString(), sha256Of (file));
    EXPECT_EQ (static_cast<int> (upload ("verinp")["slot"]), 1);
    EXPECT_TRUE (MessagePump::runUntil ([&] { return !content.isBusy(); }, 10000));
}

TEST (SampleEffects, EverySampleEffectPassesItsFamilysChecksAndHasAPreview)
{
    struct Folder
    {
        const char* key;
        const char* otherKey;
    };
    for (const auto& f : {Folder{"Tamsel", "VerinP"}, Folder{"VerinP", "Tamsel"}})
    {
        const auto files = ReplacementList::effectFolder (f.key).findChildFiles (juce::File::findFiles, false, "*.bin");
        EXPECT_GE (files.size(), 5) << f.key;
        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            EXPECT_TRUE (ReplacementList::isValidHeader (bytes, f.key)) << file.getFullPathName();
            EXPECT_FALSE (ReplacementList::isValidHeader (bytes, f.otherKey)) << file.getFullPathName();
            EXPECT_TRUE (file.withFileExtension ("mp3").existsAsFile()) << file.getFullPathName();
        }
    }
}
} // namespace
