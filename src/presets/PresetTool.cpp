// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/PresetTool.h"

#include "platform/SafeFileWriter.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetFileText.h"

#include <optional>

namespace
{
// Checks, prints and converts the presets of a file for the command line. run() picks a command
// from the arguments, and each command starts with readCategories(), which loads the file once,
// walks its categories once per key form and pairs the two readings by position. The commands then
// work on these pairs, using the numbered reading when it is valid and the named one otherwise.
// The number a command returns is the exit status of the tool.
struct Category
{
    CategoryRead numbered;
    CategoryRead named;

    // The valid reading, numbered first, as the panel's import would take it.
    const CategoryRead* valid() const { return numbered.valid ? &numbered : named.valid ? &named : nullptr; }
    // Meaningful only after valid() has returned a reading: with neither form valid it still
    // answers named.
    PresetForm validForm() const { return numbered.valid ? PresetForm::numbered : PresetForm::named; }

    // The form a refused category was most likely written in: a category without one
    // numbered key is reported against the named keys.
    PresetForm likelyForm() const
    {
        const bool noNumberedKey =
            numbered.problem.kind == CategoryRead::Problem::Kind::missing && numbered.problem.parameter == 0;
        // The named reading found more when its problem is of another kind or concerns a later
        // parameter. If numbered lacks parameter 0 and named lacks parameter 5, the category is
        // reported as named; if both lack parameter 0, as numbered.
        const bool named17or67 =
            named.problem.kind != CategoryRead::Problem::Kind::missing || named.problem.parameter > 0;
        return noNumberedKey && named17or67 ? PresetForm::named : PresetForm::numbered;
    }
};

const char* formName (PresetForm form)
{
    return form == PresetForm::numbered ? "numbered" : "named";
}

// Every category of the file read both ways, or nothing (with the reason on `err`).
std::optional<std::vector<Category>> readCategories (const std::string& file, std::ostream& err)
{
    PresetFileReader reader;
    if (reader.load (file) != PresetFileReader::Status::ok)
    {
        // The callers return refused without a message of their own, so the reason has to be
        // written here.
        err << file << ": " << reader.describe() << "\n";
        return std::nullopt;
    }
    std::vector<Category> categories;
    reader.forEachCategory (PresetForm::numbered,
                            [&] (CategoryRead&& read)
                            {
                                categories.push_back ({std::move (read), {}});
                                return true;
                            });
    // The second pass matches by position alone, so it relies on both passes visiting the same
    // categories in the same order.
    std::size_t i = 0;
    reader.forEachCategory (PresetForm::named,
                            [&] (CategoryRead&& read)
                            {
                                categories[i++].named = std::move (read);
                                return true;
                            });
    return categories;
}

std::string quoted (const std::string& name)
{
    return "\"" + name + "\"";
}
} // namespace

int PresetTool::run (const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
    {
        usage (out);
        return success;
    }
    // The argument count has to match exactly: a missing or extra argument falls through to the
    // usage text on `err`.
    if (args.size() == 2 && args[0] == "check")
        return check (args[1], out, err);
    if (args.size() == 2 && args[0] == "show")
        return show (args[1], out, err);
    // Because the form is checked here, convert() can take whatever is not "named" as numbered.
    if (args.size() == 5 && args[0] == "convert" && args[1] == "--to" && (args[2] == "numbered" || args[2] == "named"))
        return convert (args[2], args[3], args[4], out, err);
    usage (err);
    return usageError;
}

void PresetTool::usage (std::ostream& stream)
{
    stream << "usage: sorell-presets check FILE\n"
              "       sorell-presets show FILE\n"
              "       sorell-presets convert --to numbered|named IN OUT\n"
              "\n"
              "check    lists every category of a preset file as valid or invalid, with the reason;\n"
              "         exits with 1 when the panel would refuse to import the file\n"
              "show     prints each valid preset's name and its 67 values by named key\n"
              "convert  writes the valid presets of IN to OUT with numbered (para1 ...) or\n"
              "         named (mic:fxVol ...) keys\n";
}

int PresetTool::check (const std::string& file, std::ostream& out, std::ostream& err)
{
    const auto categories = readCategories (file, err);
    if (!categories)
        return refused;

    // Counts numbered readings alone, and these decide the exit status. A file with one numbered,
    // one named and one broken category ends with "1 of 3" and success; a file of named categories
    // alone is refused, although each is listed as valid.
    std::size_t importable = 0;
    for (std::size_t i = 0; i < categories->size(); ++i)
    {
        const auto& c = (*categories)[i];
        out << "category " << i + 1 << " ";
        if (const auto* read = c.valid())
        {
            out << quoted (read->name) << ": valid, " << formName (c.validForm()) << " form"
                << (read->parameters == EffectParameters::microphoneCount ? ", microphone only" : "");
            if (c.validForm() == PresetForm::named)
                out << " (the panel imports only the numbered form)";
            out << "\n";
            importable += c.numbered.valid ? 1 : 0;
            continue;
        }
        const auto form = c.likelyForm();
        // Name and problem come from the reading of the reported form, so the reason fits the form
        // printed before it.
        const auto& read = form == PresetForm::numbered ? c.numbered : c.named;
        out << quoted (read.name) << ": invalid (" << formName (form) << " form): " << read.problem.describe (form)
            << "\n";
    }
    out << importable << " of " << categories->size() << " categories can be imported\n";
    return importable > 0 ? success : refused;
}

int PresetTool::show (const std::string& file, std::ostream& out, std::ostream& err)
{
    const auto categories = readCategories (file, err);
    if (!categories)
        return refused;

    std::size_t shown = 0;
    for (const auto& c : *categories)
    {
        const auto* read = c.valid();
        if (read == nullptr)
            continue;
        out << quoted (read->name) << " (" << formName (c.validForm()) << " form)\n";
        for (const auto& parameter : EffectParameters::all())
            out << "  " << parameter.namedKey << " = " << read->record.value (parameter) << "\n";
        ++shown;
    }
    if (shown == 0)
        err << file << ": no valid preset\n";
    return shown > 0 ? success : refused;
}

// Here `in` and `out` are paths; the stream that run() calls `out` arrives as `log`.
int PresetTool::convert (const std::string& form, const std::string& in, const std::string& out, std::ostream& log,
                         std::ostream& err)
{
    const auto categories = readCategories (in, err);
    if (!categories)
        return refused;

    std::vector<PresetEntry> entries;
    for (std::size_t i = 0; i < categories->size(); ++i)
    {
        const auto* read = (*categories)[i].valid();
        if (read == nullptr)
        {
            // Numbered from 1 over all categories, valid or not, so the number agrees with the one
            // check() prints.
            err << in << ": category " << i + 1 << " is invalid and left out (see: sorell-presets check)\n";
            continue;
        }
        entries.push_back ({read->name, read->record});
    }
    // Tested before the writer is called, so an input without a valid preset leaves the output
    // file untouched.
    if (entries.empty())
    {
        err << in << ": no valid preset to convert\n";
        return refused;
    }
    const auto target = form == "named" ? PresetForm::named : PresetForm::numbered;
    if (!SafeFileWriter::write (out, PresetFileText::file (entries, target)))
    {
        err << out << ": cannot be written\n";
        return refused;
    }
    log << "wrote " << entries.size() << " presets to " << out << " in the " << formName (target) << " form\n";
    return success;
}
