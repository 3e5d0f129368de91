// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsNginx.h"

#include "support/TlsLoopback.h"

TlsNginx::TlsNginx (const juce::File& prefix, const juce::File& documents, const TlsTestCa::Leaf& identity)
    : plain (TlsLoopback::freePort()), gzip (TlsLoopback::freePort())
{
    prefix.createDirectory();
    const auto configuration = writeConfiguration (prefix, documents, identity);
    const auto errorLog = prefix.getChildFile ("error.log");
    process = std::make_unique<TlsChildProcess> (
        std::vector<std::string>{"nginx", "-p", prefix.getFullPathName().toStdString(), "-c",
                                 configuration.getFullPathName().toStdString(), "-e",
                                 errorLog.getFullPathName().toStdString()},
        prefix, prefix.getChildFile ("output.log"));
    ready = TlsLoopback::waitForListener (plain) && TlsLoopback::waitForListener (gzip) && process->isRunning();
}

juce::File TlsNginx::writeConfiguration (const juce::File& prefix, const juce::File& documents,
                                         const TlsTestCa::Leaf& identity) const
{
    const auto path = [] (const juce::File& file) { return file.getFullPathName(); };
    const auto temp = prefix.getChildFile ("temp");
    temp.createDirectory();

    juce::String text;
    text << "daemon off;\n"
         << "master_process off;\n"
         << "worker_processes 1;\n"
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
         << "  server { listen 127.0.0.1:" << plain << " ssl; gzip off; }\n"
         << "  server { listen 127.0.0.1:" << gzip << " ssl; gzip on; gzip_types application/xml; "
         << "gzip_min_length 0; }\n"
         << "}\n";
    const auto configuration = prefix.getChildFile ("nginx.conf");
    configuration.replaceWithText (text);
    return configuration;
}
