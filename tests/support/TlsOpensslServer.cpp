// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsOpensslServer.h"

#include "support/FolderWatch.h"

namespace
{
// The port of the server's "ACCEPT 127.0.0.1:PORT" line, written once it listens; -1 until then.
int acceptedPort (const juce::File& log)
{
    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
        if (line.startsWith ("ACCEPT 127.0.0.1:"))
            return line.fromLastOccurrenceOf (":", false, false).getIntValue();
    return -1;
}
} // namespace

TlsOpensslServer::TlsOpensslServer (const juce::File& documents, const TlsTestCa::Leaf& identity, const juce::File& log)
{
    log.deleteFile();
    process = std::make_unique<TlsChildProcess> (
        std::vector<std::string>{"openssl", "s_server", "-WWW", "-accept", "127.0.0.1:0", "-cert",
                                 identity.certificate.getFullPathName().toStdString(), "-key",
                                 identity.key.getFullPathName().toStdString()},
        documents, log);
    // The port is known once the server's log names it.
    waitForFolderChange (log.getParentDirectory(),
                         [&] { return (listeningPort = acceptedPort (log)) > 0 || !process->isRunning(); });
}
