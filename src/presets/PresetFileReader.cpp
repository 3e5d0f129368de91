// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetFileReader.h"

#include "platform/RegularFile.h"

namespace
{
// Loads a preset file and checks it in stages, keeping the document and the outcome together. load
// reads the text and hands it to parse, which tests well-formedness, then the root's name, then
// its children, and stops at the first failure. describe and forEachCategory both go by the stored
// state, so one of the two loading calls has to come first.
constexpr std::string_view rootName = "effect_verinpro_list";
} // namespace

PresetFileReader::Status PresetFileReader::readText (const std::filesystem::path& file, std::string& text)
{
    switch (RegularFile::read (file, maxFileSize, text))
    {
        case RegularFile::Result::ok:
            return Status::ok;
        case RegularFile::Result::tooLarge:
            return Status::tooLarge;
        case RegularFile::Result::unreadable:
            break;
    }
    return Status::unreadable;
}

PresetFileReader::Status PresetFileReader::load (const std::filesystem::path& file)
{
    std::string text;
    const auto read = readText (file, text);
    if (read != Status::ok)
    {
        // Replaces the document of an earlier load with empty text. The parse result is ignored,
        // because the state reports why the reading failed.
        document.parse ({});
        return state = read;
    }
    return parse (std::move (text));
}

PresetFileReader::Status PresetFileReader::parse (std::string text)
{
    if (!document.parse (std::move (text)))
        return state = Status::notXml;
    // The root is looked at only after a successful parse; describe reads its name again for
    // wrongRoot, so the document is kept on refusal.
    const auto root = document.root();
    if (root.name() != rootName)
        return state = Status::wrongRoot;
    if (root.childCount() == 0)
        return state = Status::noChildren;
    return state = Status::ok;
}

std::string PresetFileReader::describe() const
{
    switch (state)
    {
        case Status::ok:
            return "a preset file";
        case Status::unreadable:
            return "cannot be read (missing, a folder or not permitted)";
        case Status::tooLarge:
            return "is larger than " + std::to_string (maxFileSize / (1024 * 1024)) + " MiB";
        case Status::notXml:
            // An empty error text is reported as "empty".
            return "is not an XML document: " + (document.error().empty() ? "empty" : document.error());
        case Status::wrongRoot:
            return "the top element is <" + std::string (document.root().name()) + ">, not <" + std::string (rootName) +
                   ">";
        case Status::noChildren:
            return "holds no category";
    }
    return {};
}

void PresetFileReader::forEachCategory (PresetForm form, const std::function<bool (CategoryRead&&)>& visit) const
{
    if (state != Status::ok)
        return;
    for (auto child = document.root().firstChild(); child; child = child.nextSibling())
        if (!visit (CategoryReader::read (child, form)))
            return;
}
