// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetXmlDocument.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace
{
// Turns the text of an XML document into flat arrays of nodes and attributes, which Element
// handles walk by index. parse() takes over the text and runs a Parser, which checks the
// characters, reserves room and then reads prolog, content and epilog with one moving position and
// a stack of open elements. Names and plain values are kept as offsets into the source, while
// values that need decoding go to a separate store. The first failure ends the run; parse() then
// reports its line and reason and empties the tree.
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Names are read leniently: any byte that cannot end a name belongs to it, so UTF-8 names
// and the colons of the named keys need no special care. A table, as every byte of every
// name is looked up.
constexpr auto nameChars = []
{
    std::array<bool, 256> table{};
    table.fill (true);
    for (const unsigned char c : std::string_view (" \t\n\r/>=<\"'&;!?"))
        table[c] = false;
    // The zero byte needs its own line, as the view above ends before the literal's terminator.
    table[0] = false;
    return table;
}();

bool isNameChar (char c)
{
    // Without the cast, bytes from 0x80 up would be negative indices where char is signed.
    return nameChars[static_cast<unsigned char> (c)];
}

bool isNameStart (char c)
{
    return isNameChar (c) && !(c >= '0' && c <= '9') && c != '-' && c != '.';
}

// The characters XML 1.0 allows in a document.
bool isXmlChar (uint32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

// The branches write all but the last byte, which the final line adds for each longer form. 0x20ac
// becomes 0xe2 from its top four bits, 0x82 from the next six and 0xac from the last six. The
// range of `c` is not checked here; reference() passes only characters XML allows.
void appendUtf8 (std::string& out, uint32_t c)
{
    if (c < 0x80)
    {
        out += static_cast<char> (c);
        return;
    }
    if (c < 0x800)
    {
        out += static_cast<char> (0xc0 | (c >> 6));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char> (0xe0 | (c >> 12));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
    }
    else
    {
        out += static_cast<char> (0xf0 | (c >> 18));
        out += static_cast<char> (0x80 | ((c >> 12) & 0x3f));
        out += static_cast<char> (0x80 | ((c >> 6) & 0x3f));
    }
    out += static_cast<char> (0x80 | (c & 0x3f));
}

// Length of the valid UTF-8 sequence of an XML character at `at`, or 0.
std::size_t utf8SequenceLength (std::string_view text, std::size_t at)
{
    // Positions past the end read as 0, which is no continuation byte, so a sequence cut off by
    // the end of the text fails in the loop below.
    const auto byte = [&] (std::size_t i) { return at + i < text.size() ? static_cast<uint8_t> (text[at + i]) : 0; };
    const uint8_t lead = byte (0);
    std::size_t length = 0;
    uint32_t c = 0;
    // 0xc0 and 0xc1 could only start overlong forms, and 0xf5 upwards only values above 0x10ffff,
    // so they are not accepted as lead bytes.
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        length = 2;
        c = lead & 0x1fu;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        c = lead & 0x0fu;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        c = lead & 0x07u;
    }
    else
    {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i)
    {
        const uint8_t b = byte (i);
        if ((b & 0xc0) != 0x80)
            return 0;
        c = (c << 6) | (b & 0x3fu);
    }
    // The smallest value that needs each length, indexed by length. The bytes e0 80 80 give 0,
    // below 0x800, and are refused as overlong; ed a0 80 gives the surrogate 0xd800, which
    // isXmlChar() refuses.
    static constexpr uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    return c >= shortest[length] && isXmlChar (c) ? length : 0;
}

constexpr uint64_t highBits = 0x8080808080808080ull;
constexpr uint64_t lowBits = 0x7f7f7f7f7f7f7f7full;

uint64_t wordAt (const char* p)
{
    uint64_t w;
    std::memcpy (&w, p, sizeof w);
    return w;
}

// True when none of the eight bytes is a control character or above 0x7f.
bool plainAsciiWord (uint64_t w)
{
    constexpr uint64_t spaces = 0x2020202020202020ull;
    // The first term finds bytes from 0x80 up, the second those below 0x20, whose subtraction sets
    // the top bit. Only a byte below 0x20 can borrow from the next one, so a plain word is never
    // rejected by a borrow.
    return ((w & highBits) | ((w - spaces) & ~w & highBits)) == 0;
}

// How many of the eight bytes are '<'.
int tagMarks (uint64_t w)
{
    // The xor makes each '<' a zero byte. The sum sets the top bit wherever the low seven bits are
    // not zero and cannot carry into the next byte (0x7f + 0x7f = 0xfe), so the inversion leaves
    // one bit per '<'.
    const uint64_t x = w ^ 0x3c3c3c3c3c3c3c3cull;
    return std::popcount (~(((x & lowBits) + lowBits) | x | lowBits));
}
} // namespace

// `text` is a view of the document's source, which must hold the text before the parser is built
// and stay unchanged while it runs. The methods that read markup start at `pos`, move it past what
// they read and return false once fail() has noted a reason.
class PresetXmlDocument::Parser
{
public:
    Parser (PresetXmlDocument& d, std::size_t depthLimit) : doc (d), text (d.source), maxDepth (depthLimit) {}

    bool run()
    {
        // Offsets are stored in 32 bits, with `none` reserved for a missing link. Decoded values
        // fit too, as a reference is never shorter than the UTF-8 it stands for.
        if (text.size() >= none)
            return fail ("the document is too large");
        if (!checkCharacters())
            return false;
        reserveTree();
        // The byte order mark passes the character check, so it is stepped over here; prolog()
        // would take it for text.
        if (text.substr (0, 3) == "\xef\xbb\xbf")
            pos = 3;
        return prolog() && content() && epilog();
    }

    std::size_t errorPosition() const { return errorAt; }
    const std::string& reason() const { return why; }

private:
    PresetXmlDocument& doc;
    std::string_view text;
    const std::size_t maxDepth;
    std::size_t pos = 0;
    // Indices of the elements still waiting for their end tag, innermost last; the size is the
    // current depth.
    std::vector<uint32_t> open;
    std::string why;
    std::size_t errorAt = 0;
    std::size_t marks = 0; // '<' in the text

    bool fail (std::string reason)
    {
        // Only the first reason is kept. Its position is capped at the text's length because
        // parse() counts line breaks up to it.
        if (why.empty())
        {
            why = std::move (reason);
            errorAt = std::min (pos, text.size());
        }
        return false;
    }

    bool atEnd() const { return pos >= text.size(); }
    bool startsWith (std::string_view s) const { return text.substr (pos, s.size()) == s; }

    bool skipSpace()
    {
        const std::size_t start = pos;
        while (!atEnd() && isSpace (text[pos]))
            ++pos;
        return pos > start;
    }

    // Counts the '<' on the way, for reserveTree().
    bool checkCharacters()
    {
        std::size_t i = 0;
        while (i < text.size())
        {
            // The last few bytes, and words with a control or non-ASCII byte, are handled one byte
            // at a time below.
            if (i + 8 <= text.size())
            {
                const auto w = wordAt (text.data() + i);
                if (plainAsciiWord (w))
                {
                    marks += static_cast<std::size_t> (tagMarks (w));
                    i += 8;
                    continue;
                }
            }
            const auto b = static_cast<uint8_t> (text[i]);
            if (b >= 0x20 && b < 0x80)
            {
                marks += b == '<' ? 1 : 0;
                ++i;
                continue;
            }
            if (b == '\t' || b == '\n' || b == '\r')
            {
                ++i;
                continue;
            }
            // Below 0x80 only forbidden control characters are left here, so they get length 0
            // without a lookup.
            const std::size_t length = b < 0x80 ? 0 : utf8SequenceLength (text, i);
            if (length == 0)
            {
                pos = i;
                return fail (b < 0x80 ? "control character" : "not UTF-8 text");
            }
            i += length;
        }
        return true;
    }

    // Room for an element per '<' up front, as a list of thousands of presets would otherwise
    // be copied over and over while its arrays grow. A text of little else than '<' gets no
    // more room than a real document of its size could fill.
    void reserveTree()
    {
        // A text of 1600 '<' gets room for 100 elements. This sets capacity only; the vectors can
        // still grow beyond it.
        const auto elements = std::min (marks, text.size() / 16);
        doc.nodes.reserve (elements);
        doc.attributes.reserve (elements);
    }

    bool prolog()
    {
        while (true)
        {
            skipSpace();
            if (atEnd())
                return fail ("no element in the document");
            if (startsWith ("<?"))
            {
                if (!instruction())
                    return false;
            }
            else if (startsWith ("<!--"))
            {
                if (!comment())
                    return false;
            }
            else if (startsWith ("<!DOCTYPE"))
            {
                if (!doctype())
                    return false;
            }
            else if (text[pos] == '<')
            {
                // If the top element closes itself, `open` stays empty, content() returns at once
                // and epilog() follows.
                return startTag();
            }
            else
            {
                return fail ("text before the top element");
            }
        }
    }

    bool content()
    {
        while (!open.empty())
        {
            if (atEnd())
                return fail ("the document ends inside <" + std::string (nameOf (open.back())) + ">");
            bool ok = true;
            // The order of the tests matters: "<!" also begins comments and CDATA sections, and
            // '<' begins every kind of markup, so the longer openers are tried first.
            if (text[pos] != '<')
                ok = characterData();
            else if (startsWith ("</"))
                ok = endTag();
            else if (startsWith ("<!--"))
                ok = comment();
            else if (startsWith ("<![CDATA["))
                ok = cdata();
            else if (startsWith ("<?"))
                ok = instruction();
            else if (startsWith ("<!"))
                ok = fail ("unexpected declaration");
            else
                ok = startTag();
            if (!ok)
                return false;
        }
        return true;
    }

    bool epilog()
    {
        while (true)
        {
            skipSpace();
            if (atEnd())
                return true;
            bool ok = false;
            if (startsWith ("<?"))
                ok = instruction();
            else if (startsWith ("<!--"))
                ok = comment();
            else
                ok = fail ("content after the top element");
            if (!ok)
                return false;
        }
    }

    // Callers first move `pos` past the opening mark, so the dashes that open a comment cannot
    // also close it.
    bool skipPast (std::string_view terminator, const char* what)
    {
        const auto end = text.find (terminator, pos);
        if (end == std::string_view::npos)
            return fail (std::string ("unterminated ") + what);
        pos = end + terminator.size();
        return true;
    }

    bool comment()
    {
        pos += 4;
        return skipPast ("-->", "comment");
    }

    bool cdata()
    {
        pos += 9;
        return skipPast ("]]>", "CDATA section");
    }

    bool instruction()
    {
        pos += 2;
        if (atEnd() || !isNameStart (text[pos]))
            return fail ("processing instruction without a target");
        return skipPast ("?>", "processing instruction");
    }

    // Skipped whole; quoted parts and the internal subset may hold '>'.
    bool doctype()
    {
        pos += 9;
        // Counts open brackets: a '>' within the internal subset is met at depth 1 and passed
        // over, while the one after the closing bracket is met at depth 0 and ends the
        // declaration.
        int depth = 0;
        while (!atEnd())
        {
            const char c = text[pos++];
            if (c == '"' || c == '\'')
            {
                const auto end = text.find (c, pos);
                if (end == std::string_view::npos)
                    break;
                pos = end + 1;
            }
            else if (c == '[')
            {
                ++depth;
            }
            else if (c == ']')
            {
                --depth;
            }
            else if (c == '>' && depth <= 0)
            {
                return true;
            }
        }
        return fail ("unterminated document type declaration");
    }

    bool name (uint32_t& start, uint32_t& length)
    {
        if (atEnd() || !isNameStart (text[pos]))
            return fail ("a name is missing");
        const std::size_t from = pos;
        while (!atEnd() && isNameChar (text[pos]))
            ++pos;
        start = static_cast<uint32_t> (from);
        length = static_cast<uint32_t> (pos - from);
        return true;
    }

    std::string_view nameOf (uint32_t node) const
    {
        const auto& n = doc.nodes[node];
        return text.substr (n.nameStart, n.nameLength);
    }

    bool startTag()
    {
        // With a limit of 1 the top element passes, as nothing is open yet, and any child is
        // refused, even one that closes itself.
        if (open.size() >= maxDepth)
            return fail ("elements nested deeper than " + std::to_string (maxDepth));
        ++pos;
        // The attributes of this tag are all added before another element starts, so they lie side
        // by side and a start index with a count describes them.
        Node node{0, 0, static_cast<uint32_t> (doc.attributes.size()), 0, none, none, none, 0};
        if (!name (node.nameStart, node.nameLength))
            return false;
        while (true)
        {
            const bool spaced = skipSpace();
            if (atEnd())
                return fail ("unterminated start tag");
            if (text[pos] == '>' || startsWith ("/>"))
                break;
            if (!spaced)
                return fail ("blank missing before an attribute");
            Attribute attribute{};
            if (!name (attribute.nameStart, attribute.nameLength))
                return false;
            skipSpace();
            if (atEnd() || text[pos] != '=')
                return fail ("'=' missing after an attribute name");
            ++pos;
            skipSpace();
            if (!attributeValue (attribute))
                return false;
            doc.attributes.push_back (attribute);
            ++node.attributeCount;
        }
        // Nodes are stored in the order of their start tags, so the top element gets index 0,
        // which root() relies on.
        const auto index = static_cast<uint32_t> (doc.nodes.size());
        doc.nodes.push_back (node);
        if (!open.empty())
            link (open.back(), index);
        if (text[pos] == '>')
        {
            ++pos;
            open.push_back (index);
            return true;
        }
        pos += 2;
        return true;
    }

    // Keeping lastChild lets a child be added without walking its siblings. The child must already
    // be in `nodes`, as its sibling's link is set by index.
    void link (uint32_t parent, uint32_t child)
    {
        auto& p = doc.nodes[parent];
        if (p.firstChild == none)
            p.firstChild = child;
        else
            doc.nodes[p.lastChild].nextSibling = child;
        p.lastChild = child;
        ++p.childCount;
    }

    bool endTag()
    {
        pos += 2;
        uint32_t start = 0, length = 0;
        if (!name (start, length))
            return false;
        // content() calls this only while an element is open, so open.back() exists.
        if (text.substr (start, length) != nameOf (open.back()))
            return fail ("</" + std::string (text.substr (start, length)) + "> does not close <" +
                         std::string (nameOf (open.back())) + ">");
        skipSpace();
        if (atEnd() || text[pos] != '>')
            return fail ("unterminated end tag");
        ++pos;
        open.pop_back();
        return true;
    }

    bool attributeValue (Attribute& attribute)
    {
        if (atEnd() || (text[pos] != '"' && text[pos] != '\''))
            return fail ("attribute value not quoted");
        const char quote = text[pos++];
        const std::size_t start = pos;
        while (!atEnd())
        {
            const char c = text[pos];
            // Stops at whatever ends the value or keeps it from being used as it stands. A value
            // that runs straight to its quote stays in the source without a copy.
            if (c == quote || c == '&' || c == '<' || c == '\t' || c == '\n' || c == '\r')
                break;
            ++pos;
        }
        if (atEnd())
            return fail ("unterminated attribute value");
        if (text[pos] == quote)
        {
            attribute.valueStart = static_cast<uint32_t> (start);
            attribute.valueLength = static_cast<uint32_t> (pos - start);
            attribute.decoded = false;
            ++pos;
            return true;
        }
        return decodedValue (attribute, quote, start);
    }

    // Values with references or line breaks are decoded into the document's value store;
    // blanks of every kind read as spaces, as XML requires of attribute values.
    bool decodedValue (Attribute& attribute, char quote, std::size_t start)
    {
        auto& out = doc.values;
        // An offset, not a pointer, as the store may move while it grows. For "a", an ampersand
        // entity and "b", the "a" is copied below and the loop adds the other two, giving length
        // 3.
        attribute.valueStart = static_cast<uint32_t> (out.size());
        attribute.decoded = true;
        out.append (text.substr (start, pos - start));
        while (true)
        {
            if (atEnd())
                return fail ("unterminated attribute value");
            const char c = text[pos];
            if (c == quote)
                break;
            if (c == '<')
                return fail ("'<' inside an attribute value");
            if (c == '&')
            {
                if (!reference (&out))
                    return false;
                continue;
            }
            ++pos;
            // A carriage return with its line feed becomes one space. A line feed written as a
            // character reference goes through reference() instead and stays a line feed.
            if (c == '\r' && !atEnd() && text[pos] == '\n')
                ++pos;
            out += isSpace (c) ? ' ' : c;
        }
        ++pos;
        attribute.valueLength = static_cast<uint32_t> (out.size() - attribute.valueStart);
        return true;
    }

    bool reference (std::string* out)
    {
        const auto end = text.find (';', pos);
        if (end == std::string_view::npos)
            return fail ("unterminated reference");
        const auto body = text.substr (pos + 1, end - pos - 1);
        uint32_t c = 0;
        if (!body.empty() && body[0] == '#')
        {
            if (!characterReference (body.substr (1), c))
                return fail ("invalid character reference");
        }
        else if (!predefinedEntity (body, c))
        {
            return fail ("unknown entity &" + std::string (body.substr (0, 32)) + ";");
        }
        // Moved only once the reference is accepted, so an error is placed at its '&'. A null
        // `out` means check without storing.
        pos = end + 1;
        if (out != nullptr)
            appendUtf8 (*out, c);
        return true;
    }

    static bool characterReference (std::string_view digits, uint32_t& c)
    {
        uint32_t base = 10;
        if (!digits.empty() && digits[0] == 'x')
        {
            base = 16;
            digits.remove_prefix (1);
        }
        if (digits.empty())
            return false;
        uint64_t value = 0;
        for (char d : digits)
        {
            uint32_t digit = 0;
            if (d >= '0' && d <= '9')
                digit = static_cast<uint32_t> (d - '0');
            else if (base == 16 && d >= 'a' && d <= 'f')
                digit = static_cast<uint32_t> (d - 'a' + 10);
            else if (base == 16 && d >= 'A' && d <= 'F')
                digit = static_cast<uint32_t> (d - 'A' + 10);
            else
                return false;
            // Capped one past the last code point: a long run of digits cannot overflow, and the
            // capped value is still refused by isXmlChar().
            value = std::min<uint64_t> (value * base + digit, 0x110000);
        }
        c = static_cast<uint32_t> (value);
        return isXmlChar (c);
    }

    static bool predefinedEntity (std::string_view entity, uint32_t& c)
    {
        static constexpr std::pair<std::string_view, char> known[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [n, ch] : known)
        {
            if (entity == n)
            {
                c = static_cast<uint32_t> (ch);
                return true;
            }
        }
        return false;
    }

    // Text between tags is not kept, but its references must be well-formed.
    bool characterData()
    {
        // Reaching the end of the text is no failure here; content() reports it for the element
        // still open.
        while (!atEnd() && text[pos] != '<')
        {
            if (text[pos] == '&')
            {
                if (!reference (nullptr))
                    return false;
                continue;
            }
            const auto next = text.find_first_of ("<&", pos);
            pos = next == std::string_view::npos ? text.size() : next;
        }
        return true;
    }
};

bool PresetXmlDocument::parse (std::string text, std::size_t maxDepth)
{
    // Replaces the text that views from an earlier parse point into, so those views and elements
    // must not be used any more.
    source = std::move (text);
    values.clear();
    nodes.clear();
    attributes.clear();
    problem.clear();

    Parser parser (*this, maxDepth);
    if (parser.run())
        return true;

    const auto line =
        1 + std::count (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (parser.errorPosition()), '\n');
    problem = "line " + std::to_string (line) + ": " + parser.reason();
    // Without nodes root() returns a null element, so a partly read tree cannot be walked.
    nodes.clear();
    attributes.clear();
    values.clear();
    return false;
}

PresetXmlDocument::Element PresetXmlDocument::root() const
{
    return nodes.empty() ? Element() : Element (this, 0);
}

// Like the accessors below, this needs an element that is not null. The view points into the
// document and must not outlive it or its next parse.
std::string_view PresetXmlDocument::Element::name() const
{
    const auto& n = doc->nodes[index];
    return std::string_view (doc->source).substr (n.nameStart, n.nameLength);
}

std::size_t PresetXmlDocument::Element::attributeCount() const
{
    return doc->nodes[index].attributeCount;
}

std::string_view PresetXmlDocument::Element::attributeName (std::size_t i) const
{
    // `i` must be below attributeCount(): it is added to the element's first attribute without a
    // check.
    const auto& a = doc->attributes[doc->nodes[index].firstAttribute + i];
    return std::string_view (doc->source).substr (a.nameStart, a.nameLength);
}

std::string_view PresetXmlDocument::Element::attributeValue (std::size_t i) const
{
    const auto& a = doc->attributes[doc->nodes[index].firstAttribute + i];
    // The offsets refer to either string, and only `decoded` tells which.
    return std::string_view (a.decoded ? doc->values : doc->source).substr (a.valueStart, a.valueLength);
}

std::size_t PresetXmlDocument::Element::childCount() const
{
    return doc->nodes[index].childCount;
}

PresetXmlDocument::Element PresetXmlDocument::Element::firstChild() const
{
    const auto child = doc->nodes[index].firstChild;
    // A missing link becomes a null element, so a loop over siblings can end when the element
    // tests false.
    return child == none ? Element() : Element (doc, child);
}

PresetXmlDocument::Element PresetXmlDocument::Element::nextSibling() const
{
    const auto next = doc->nodes[index].nextSibling;
    return next == none ? Element() : Element (doc, next);
}
