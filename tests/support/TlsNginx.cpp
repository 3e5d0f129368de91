// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsNginx.h"

#include "support/FolderWatch.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

namespace
{
// The test's own user name: the worker runs as that user and reads what the test wrote.
juce::String userName()
{
    const auto* entry = getpwuid (geteuid());
    return entry != nullptr ? juce::String (entry->pw_name) : juce::String ("nobody");
}
} // namespace

TlsNginx::TlsNginx (const juce::File& prefix, const juce::File& documents, const TlsTestCa::Leaf& identity)
{
    if (plain.port() < 0 || gzip.port() < 0)
        return;
    prefix.createDirectory();
    const auto configuration = writeConfiguration (prefix, documents, identity);
    const auto errorLog = prefix.getChildFile ("error.log");
    const auto pidFile = prefix.getChildFile ("nginx.pid");
    pidFile.deleteFile();

    // nginx takes open listening sockets from the NGINX variable only with its master
    // process, which starts a worker: the two are stopped as one process group. Run as root,
    // the test makes nginx the first process of a process namespace of its own, so that the
    // worker also dies when the test is killed outright.
    std::vector<std::string> command;
    if (geteuid() == 0)
        command = {"unshare", "--pid", "--fork", "--kill-child"};
    for (const auto& argument :
         {std::string ("nginx"), std::string ("-p"), prefix.getFullPathName().toStdString(), std::string ("-c"),
          configuration.getFullPathName().toStdString(), std::string ("-e"), errorLog.getFullPathName().toStdString()})
        command.push_back (argument);
    TlsChildProcess::Options options;
    options.handedOver = {plain.descriptor(), gzip.descriptor()};
    options.environment = {"NGINX=" + std::to_string (plain.descriptor()) + ";" + std::to_string (gzip.descriptor()) +
                           ";"};
    options.ownGroup = true;
    process = std::make_unique<TlsChildProcess> (command, prefix, prefix.getChildFile ("output.log"), options);

    // The pid file is written once the configuration is read and the sockets taken.
    waitForFolderChange (pidFile.getParentDirectory(), [&] { return pidFile.existsAsFile() || !process->isRunning(); });
    ready = pidFile.existsAsFile() && process->isRunning();
}

juce::File TlsNginx::writeConfiguration (const juce::File& prefix, const juce::File& documents,
                                         const TlsTestCa::Leaf& identity) const
{
    const auto path = [] (const juce::File& file) { return file.getFullPathName(); };
    const auto temp = prefix.getChildFile ("temp");
    temp.createDirectory();

    juce::String text;
    text << "daemon off;\n"
         << "master_process on;\n"
         << "worker_processes 1;\n"
         << "user " << userName() << ";\n"
         << "pid " << path (prefix.getChildFile ("nginx.pid")) << ";\n"
         << "error_log " << path (prefix.getChildFile ("error.log")) << " warn;\n"
         << "events { worker_connections 64; }\n"
         << "http {\n"
         << "  access_log off;\n"
         << "  client_body_temp_path " << path (temp.getChildFile ("body")) << ";\n"
         << "  proxy_temp_path " << path (temp.getChildFile ("proxy")) << ";\n"
         << "  fastcgi_temp_path " << path (temp.getChildFile ("fastcgi")) << ";\n"
         << "  uwsgi_temp_path " << path (temp.getChildFile ("uwsgi")) << ";\n"
         << "  scgi_temp_path " << path (temp.getChildFile ("scgi")) << ";\n"
         << "  types { application/xml xml; }\n"
         << "  default_type application/octet-stream;\n"
         << "  ssl_certificate " << path (identity.certificate) << ";\n"
         << "  ssl_certificate_key " << path (identity.key) << ";\n"
         << "  root " << path (documents) << ";\n"
         << "  server { listen 127.0.0.1:" << plain.port() << " ssl; gzip off; }\n"
         << "  server { listen 127.0.0.1:" << gzip.port() << " ssl; gzip on; gzip_types application/xml; "
         << "gzip_min_length 0; }\n"
         << "}\n";
    const auto configuration = prefix.getChildFile ("nginx.conf");
    configuration.replaceWithText (text);
    return configuration;
}
