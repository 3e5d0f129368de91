// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Sha256.h"

#include <openssl/sha.h>

// Reads the whole file into memory, hashes it in one call and prints 32 bytes as 64 digits without
// separators.
std::string sha256Of (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    uint8_t digest[SHA256_DIGEST_LENGTH];
    SHA256 (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize(), digest);
    return juce::String::toHexString (digest, SHA256_DIGEST_LENGTH, 0).toStdString();
}
