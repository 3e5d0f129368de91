// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TlsChildProcess.h"
#include "support/TlsTestCa.h"

#include <memory>

// nginx serving the files of a folder over TLS on two free loopback ports, one plain and
// one that compresses XML with gzip. Its configuration, logs and temporary files live in a
// prefix folder of its own.
class TlsNginx
{
public:
    TlsNginx (const juce::File& prefix, const juce::File& documents, const TlsTestCa::Leaf& identity);

    // True once both ports accept connections.
    bool isReady() const { return ready; }
    int plainPort() const { return plain; }
    int gzipPort() const { return gzip; }

private:
    juce::File writeConfiguration (const juce::File& prefix, const juce::File& documents,
                                   const TlsTestCa::Leaf& identity) const;

    const int plain;
    const int gzip;
    std::unique_ptr<TlsChildProcess> process;
    bool ready = false;
};
