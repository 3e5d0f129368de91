// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TlsChildProcess.h"
#include "support/TlsLoopback.h"
#include "support/TlsTestCa.h"

#include <memory>

// nginx serving the files of a folder over TLS on two loopback ports, one plain and one that
// compresses XML with gzip. The test binds both sockets and hands them to nginx open, so no
// one else can take the ports in between. Its configuration, logs and temporary files live
// in a prefix folder of its own.
class TlsNginx
{
public:
    TlsNginx (const juce::File& prefix, const juce::File& documents, const TlsTestCa::Leaf& identity);

    // True once nginx has taken both sockets.
    bool isReady() const { return ready; }
    int plainPort() const { return plain.port(); }
    int gzipPort() const { return gzip.port(); }

private:
    juce::File writeConfiguration (const juce::File& prefix, const juce::File& documents,
                                   const TlsTestCa::Leaf& identity) const;

    const TlsLoopback::BoundPort plain{TlsLoopback::BoundPort::Kind::listening};
    const TlsLoopback::BoundPort gzip{TlsLoopback::BoundPort::Kind::listening};
    std::unique_ptr<TlsChildProcess> process;
    bool ready = false;
};
