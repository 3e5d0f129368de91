// SPDX-License-Identifier: GPL-3.0-or-later
// Reads arbitrary bytes as the effect server's reply to a list request, the way the panel
// does: status, framing, content coding, the strict document reader with its depth bound and
// the named-form categories. Every entry it keeps must be one the panel may list.
#include "presets/HttpReply.h"
#include "presets/OnlineListReader.h"
#include "presets/PresetStore.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
void readList (std::string text)
{
    PresetXmlDocument document;
    if (!OnlineListReader::parse (document, std::move (text)))
        return;
    const auto entries = OnlineListReader::read (document);
    if (!entries)
        return;
    if (entries->size() > PresetStore::onlineLimit)
        __builtin_trap();
    for (const auto& entry : *entries)
        if (entry.name.find (CategoryRead::onlineSuffix) == std::string::npos)
            __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const std::string input (reinterpret_cast<const char*> (data), size);

    // As a whole reply, and as a body alone so that small changes reach the document.
    HttpReply reply (input);
    if (reply.isSuccess())
        if (auto payload = reply.takePayload())
            readList (std::move (*payload));
    readList (input);
    return 0;
}
