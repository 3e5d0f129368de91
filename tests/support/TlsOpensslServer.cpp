// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsOpensslServer.h"

#include "support/TlsLoopback.h"

TlsOpensslServer::TlsOpensslServer (const juce::File& documents, const TlsTestCa::Leaf& identity, const juce::File& log)
    : listeningPort (TlsLoopback::freePort())
{
    process = std::make_unique<TlsChildProcess> (
        std::vector<std::string>{
            "openssl", "s_server", "-quiet", "-WWW", "-accept", "127.0.0.1:" + std::to_string (listeningPort), "-cert",
            identity.certificate.getFullPathName().toStdString(), "-key", identity.key.getFullPathName().toStdString()},
        documents, log);
    ready = TlsLoopback::waitForListener (listeningPort) && process->isRunning();
}
