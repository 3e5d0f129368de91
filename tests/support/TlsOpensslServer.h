// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/TlsChildProcess.h"
#include "support/TlsTestCa.h"

#include <memory>

// `openssl s_server` serving the files of a folder over TLS on a loopback port it chooses
// itself and names in its log.
class TlsOpensslServer
{
public:
    TlsOpensslServer (const juce::File& documents, const TlsTestCa::Leaf& identity, const juce::File& log);

    // True once the server accepts connections.
    bool isReady() const { return listeningPort > 0; }
    int port() const { return listeningPort; }

private:
    std::unique_ptr<TlsChildProcess> process;
    int listeningPort = -1;
};
