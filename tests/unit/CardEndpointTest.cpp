// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/CardEndpoints.h"
#include "unit/FakeEndpointSources.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using Endpoint = CardEndpoints::Endpoint;

// The name doubles as the id, as the matching cases compare only names.
Endpoint active (const char* name)
{
    return {name, juce::String::fromUTF8 (name), true};
}

Endpoint disabled (const char* name)
{
    return {name, juce::String::fromUTF8 (name), false};
}
} // namespace

// The result tells which name matched: 1 for name1, 2 for name2, 0 for neither. Each case passes
// through collect first, as the order it produces decides between several matches.
TEST (CardEndpoint, MatchesInOrderActiveThenDisabled)
{
    struct Case
    {
        const char* name;
        std::vector<Endpoint> found;
        const char* name1;
        const char* name2;
        int result;
    };
    // Endpoints are walked in order and each is tried against both names, so in "first match
    // decides" the leading SR-Larkin gives 2 although a later endpoint contains the first name. In
    // "active before disabled" the disabled endpoint is listed first, yet the active one wins. The
    // pro audio text contains neither name and still gives 1, so match accepts it independently of
    // the names passed in.
    const std::vector<Case> cases{
        {"nothing collected", {}, "SorellKestra", "SR-Kestra", 0},
        {"no match", {active ("Speakers (HDA Intel)"), disabled ("HDMI 0")}, "SorellKestra", "SR-Kestra", 0},
        {"pro audio name with more text", {active ("BRIVEL PRO Audio Out 1/2 (USB)")}, "SorellKestra", "SR-Kestra", 1},
        {"driver's own name", {active ("Speakers (SorellKestra)")}, "SorellKestra", "SR-Kestra", 1},
        {"only the second name", {active ("Speakers (SR-Kestra)")}, "SorellKestra", "SR-Kestra", 2},
        {"first match decides",
         {active ("SR-Larkin Out"), active ("SorellLarkin Out")},
         "SorellLarkin",
         "SR-Larkin",
         2},
        {"active before disabled",
         {disabled ("SorellLarkin Out"), active ("SR-Larkin Out")},
         "SorellLarkin",
         "SR-Larkin",
         2},
        {"disabled ones count", {active ("HDMI"), disabled ("SorellLarkin Out")}, "SorellLarkin", "SR-Larkin", 1},
        {"case-sensitive", {active ("sorellkestra"), active ("sr-kestra")}, "SorellKestra", "SR-Kestra", 0},
        {"empty first name matches any", {active ("HDMI")}, "", "SR-Kestra", 1},
        {"empty second name matches any", {active ("HDMI")}, "SorellKestra", "", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ (CardEndpoints::match (CardEndpoints::collect (c.found), c.name1, c.name2), c.result) << c.name;
}

TEST (CardEndpoint, CollectsAtMostFiftyOfEachState)
{
    std::vector<Endpoint> found;
    // Sixty of each exceeds the limit of fifty, and alternating with the disabled one first shows
    // that collect does the grouping, not the input order.
    for (int i = 0; i < 60; ++i)
    {
        found.push_back ({"d" + juce::String (i), "disabled " + juce::String (i), false});
        found.push_back ({"a" + juce::String (i), "active " + juce::String (i), true});
    }
    const auto collected = CardEndpoints::collect (found);
    // The size is asserted because the checks below index into the list.
    ASSERT_EQ (collected.size(), 100u);
    // Within each state the input order is kept and the surplus is cut from the end: a0 to a49,
    // then d0 to d49.
    EXPECT_EQ (collected.front().id, "a0");
    EXPECT_EQ (collected[49].id, "a49");
    EXPECT_EQ (collected[50].id, "d0");
    EXPECT_EQ (collected.back().id, "d49");

    // A match beyond the first fifty of its state is not seen.
    found.push_back (active ("SorellKestra"));
    // The added endpoint is the 61st active one, so collect drops it and neither name is found.
    EXPECT_EQ (CardEndpoints::match (CardEndpoints::collect (found), "SorellKestra", "SR-Kestra"), 0);
}

TEST (CardEndpoint, ReadsAlsaPlaybackDevices)
{
    // A card takes two lines; the number that starts the first links it to the device list, and
    // the text after " - " is the name used. The indented second line must not count as a card.
    const juce::String cards = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n"
                               "                      HDA Intel PCH at 0xf7f10000 irq 33\n"
                               " 1 [Kestra         ]: USB-Audio - SorellKestra\n"
                               "                      Sorell SorellKestra at usb-0000:00:14.0-2, high speed\n";
    // Device 00-02 offers capture only and is left out, which is why two endpoints remain of three
    // lines.
    const juce::String pcm = "00-00: ALC887-VD Analog : ALC887-VD Analog : playback 1 : capture 1\n"
                             "00-02: ALC887-VD Alt Analog : ALC887-VD Alt Analog : capture 1\n"
                             "01-00: USB Audio : USB Audio : playback 1 : capture 1\n";
    const auto endpoints = CardEndpoints::parseAlsa (pcm, cards);
    ASSERT_EQ (endpoints.size(), 2u);
    // The leading zeros are dropped: 00-00 becomes hw:0,0.
    EXPECT_EQ (endpoints[0].id, "hw:0,0");
    EXPECT_EQ (endpoints[0].name, "ALC887-VD Analog (HDA Intel PCH)");
    EXPECT_EQ (endpoints[1].id, "hw:1,0");
    // The card's name is appended in brackets, and it is this part that lets a generic "USB Audio"
    // device match a card.
    EXPECT_EQ (endpoints[1].name, "USB Audio (SorellKestra)");
    EXPECT_TRUE (endpoints[1].active);
    // Lines that do not parse are skipped without an error, and an empty card list is accepted.
    EXPECT_TRUE (CardEndpoints::parseAlsa ("garbage\n\n", "").empty());
}

TEST (CardEndpoint, ReadsPublishedEndpoints)
{
    // Each line is a state, a tab and a name. An unknown state or a missing tab drops the line,
    // but an empty name after a valid state is kept, so five lines give three endpoints.
    const auto endpoints = CardEndpoints::parsePublished (juce::String::fromUTF8 ("active\t扬声器 (SR-Kestra)\n"
                                                                                  "disabled\tSorellKestra Out\n"
                                                                                  "unknown\tNot an endpoint\n"
                                                                                  "no tab here\n"
                                                                                  "active\t\n"));
    ASSERT_EQ (endpoints.size(), 3u);
    EXPECT_EQ (endpoints[0].name, juce::String::fromUTF8 ("扬声器 (SR-Kestra)"));
    EXPECT_TRUE (endpoints[0].active);
    EXPECT_EQ (endpoints[1].name, "SorellKestra Out");
    EXPECT_FALSE (endpoints[1].active);
    EXPECT_TRUE (endpoints[2].name.isEmpty());
}

TEST (CardEndpoint, FindsTheSimulatorsPublishedEndpoints)
{
    // TemporaryFile only picks an unused path; the directory is created there by the test itself.
    juce::TemporaryFile runtime;
    ASSERT_TRUE (runtime.getFile().createDirectory());
    // Kept so that later tests see the old setting; an empty value is treated as unset when it is
    // restored.
    const auto previous = juce::SystemStats::getEnvironmentVariable ("SORELL_RUNTIME_DIR", {});
    ::setenv ("SORELL_RUNTIME_DIR", runtime.getFile().getFullPathName().toRawUTF8(), 1);

    // No endpoints file has been written yet, so there is nothing to match.
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Kestra"), 0);
    ASSERT_TRUE (runtime.getFile()
                     .getChildFile ("endpoints")
                     .replaceWithText ("disabled\tSorellKestra Out\n"
                                       "active\tSpeakers (SR-Kestra)\n"));
    // The active line wins although the file lists the disabled one first.
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Kestra"), 2);
    // With no match for the second name, the search goes on to the disabled endpoint, which
    // contains the first.
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Nothing"), 1);

    // Deleted with its contents here, because JUCE's plain file deletion does not remove a folder
    // that still holds files.
    runtime.getFile().deleteRecursively();
    if (previous.isEmpty())
        ::unsetenv ("SORELL_RUNTIME_DIR");
    else
        ::setenv ("SORELL_RUNTIME_DIR", previous.toRawUTF8(), 1);
}

TEST (CardEndpoint, SearchesTheSystemsSourcesAlsaFirst)
{
    FakeEndpointSources sources;
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Kestra"), 0) << "no endpoints at all";

    // Card 1 here and device 01-00 below combine to "USB Audio (SR-Kestra)", which matches the
    // second name.
    sources.texts.cards = " 1 [Kestra         ]: USB-Audio - SR-Kestra\n";
    sources.texts.pcm = "01-00: USB Audio : USB Audio : playback 1 : capture 1\n";
    // On its own this endpoint would give 1, so a result of 2 shows that ALSA's device was tried
    // first.
    sources.publish ("SorellKestra Out");
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Kestra"), 2) << "ALSA's device comes first";

    // Without a readable card entry the ALSA device no longer carries a matching name, so the
    // published endpoint decides. The changed text takes effect on the next search.
    sources.texts.cards = "garbage";
    EXPECT_EQ (CardEndpoints::findCardEndpoint ("SorellKestra", "SR-Kestra"), 1);
}
