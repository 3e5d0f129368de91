// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetXmlDocument.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Feeds small documents to PresetXmlDocument and checks what it accepts, what it refuses and the
// tree it returns. After a successful parse the tests walk from `root` through `firstChild` and
// `nextSibling` until an element tests false; a failed parse leaves a false root and an error
// text. The last test walks the tree in step with JUCE's parser as an independent reference.
TEST (PresetXml, AcceptsWellFormedDocuments)
{
    // Among the cases are a byte order mark before the declaration, and a DOCTYPE whose quoted
    // default value holds `]>`, which must not end the internal subset early.
    const char* documents[] = {
        "<a/>",
        "\xef\xbb\xbf<?xml version=\"1.0\"?>\r\n<!-- c --><?pi data?>\n<a></a>\n<!-- end -->\n",
        "<!DOCTYPE a [<!ELEMENT a ANY> <!ATTLIST a x CDATA \"]>\">]><a x='1'/>",
        "<a><![CDATA[ < & ]]> text &amp; &#65; <b/>tail</a>",
        "<a b = \"1\"\t c='2'\n/>",
        "<预设 名='值'/>",
    };
    for (const auto* text : documents)
    {
        PresetXmlDocument doc;
        EXPECT_TRUE (doc.parse (text)) << text << ": " << doc.error();
    }
}

TEST (PresetXml, RefusesMalformedDocuments)
{
    // The strings are std::string because one holds a NUL: its explicit length 8 is 3 bytes of
    // `<a>`, the NUL and 4 of `</a>`, where a C string would stop after 3.
    const std::string documents[] = {
        "",
        "   \r\n",
        "text",
        "<a>",
        "<a></b>",
        "<a b=c/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"<\"/>",
        "<a b=\"1/>",
        "<a>&unknown;</a>",
        "<a>&amp</a>",
        "<a>&#0;</a>",
        "<a>&#xD800;</a>",
        "<a>&#x110000;</a>",
        "<a>&#;</a>",
        "<a/><b/>",
        "<a/>text",
        "<!-- open <a/>",
        "<a><![CDATA[ open</a>",
        std::string ("<a>\x01</a>"),
        std::string ("<a b=\"\xff\"/>"),
        std::string ("<a b=\"\xc0\xaf\"/>"),     // overlong
        std::string ("<a b=\"\xed\xa0\x80\"/>"), // surrogate
        std::string ("<a b=\"\xef\xbf\xbe\"/>"), // U+FFFE
        std::string ("<a>\0</a>", 8),
        "<1a/>",
        "<a><!bogus></a>",
        "<a><? ?></a>",
    };
    for (const auto& text : documents)
    {
        PresetXmlDocument doc;
        EXPECT_FALSE (doc.parse (text)) << text;
        EXPECT_FALSE (doc.root());
        EXPECT_FALSE (doc.error().empty());
    }
}

TEST (PresetXml, ErrorsGiveTheLine)
{
    PresetXmlDocument doc;
    EXPECT_FALSE (doc.parse ("<a>\r\n<b>\r\n</c>\r\n</a>"));
    EXPECT_EQ (doc.error(), "line 3: </c> does not close <b>");
}

TEST (PresetXml, DecodesAndNormalisesAttributeValues)
{
    PresetXmlDocument doc;
    // 0x4E2D is 20013, so the hexadecimal and decimal references give the same character. In w,
    // the tab, the CR LF pair and the LF each become one space.
    ASSERT_TRUE (
        doc.parse ("<a v=\"&lt;&amp;&gt;&quot;&apos;&#65;&#x4e2D;&#20013;\" w='a\tb\r\nc\nd' x='say \"hi\"' y=''/>"));
    const auto a = doc.root();
    ASSERT_EQ (a.attributeCount(), 4u);
    EXPECT_EQ (a.attributeName (0), "v");
    EXPECT_EQ (a.attributeValue (0), "<&>\"'A中中");
    EXPECT_EQ (a.attributeValue (1), "a b c d");
    EXPECT_EQ (a.attributeValue (2), "say \"hi\"");
    EXPECT_EQ (a.attributeValue (3), "");
}

TEST (PresetXml, ChildrenAreElementsInOrder)
{
    PresetXmlDocument doc;
    ASSERT_TRUE (doc.parse ("<r> t <a/><!-- c --><b k='1'><c/></b> &amp; <?p?><d/></r>"));
    const auto r = doc.root();
    EXPECT_EQ (r.name(), "r");
    EXPECT_EQ (r.childCount(), 3u);
    std::string names;
    for (auto child = r.firstChild(); child; child = child.nextSibling())
        names += std::string (child.name()) + std::to_string (child.childCount());
    // One name and child count per child of r. Text, the comment and the processing instruction
    // are skipped, and c shows up just in b's count.
    EXPECT_EQ (names, "a0b1d0");
}

// The framework's parser reads the same names and values from a document full of
// references and non-ASCII text.
TEST (PresetXml, AgreesWithTheFrameworkParser)
{
    const juce::String text =
        juce::String::fromUTF8 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<list>\r\n"
                                "<category description=\"A &amp; B &lt;live&gt; &quot;1&quot;\" "
                                "x='&#x1F3A4;'>\r\n<item para1=\"-3\"/>\r\n</category>\r\n"
                                "<category description=\"出厂云效果_在线\"><item mic:fxVol=\" 12\"/></category>\r\n"
                                "</list>\r\n");
    PresetXmlDocument doc;
    ASSERT_TRUE (doc.parse (text.toStdString()));
    const auto theirs = juce::parseXML (text);
    ASSERT_NE (theirs, nullptr);

    auto mine = doc.root().firstChild();
    for (const auto* element : theirs->getChildIterator())
    {
        // Both trees advance together, so a missing category on our side stops here, and one too
        // many fails the check after the loop.
        ASSERT_TRUE (mine);
        EXPECT_EQ (juce::String::fromUTF8 (mine.name().data(), static_cast<int> (mine.name().size())),
                   element->getTagName());
        // Equal counts must hold first, because the loop below indexes our attributes by the
        // framework's count.
        ASSERT_EQ (mine.attributeCount(), static_cast<std::size_t> (element->getNumAttributes()));
        for (int i = 0; i < element->getNumAttributes(); ++i)
        {
            const auto value = mine.attributeValue (static_cast<std::size_t> (i));
            EXPECT_EQ (juce::String::fromUTF8 (value.data(), static_cast<int> (value.size())),
                       element->getAttributeValue (i));
        }
        const auto item = mine.firstChild();
        EXPECT_EQ (juce::String (std::string (item.attributeName (0))),
                   element->getChildElement (0)->getAttributeName (0));
        mine = mine.nextSibling();
    }
    EXPECT_FALSE (mine);
}
