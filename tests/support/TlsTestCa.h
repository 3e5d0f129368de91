// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <juce_core/juce_core.h>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>

// A certificate authority made afresh for a test run (EC P-256 keys, PEM files in a
// folder of the test's own), and the server certificates it issues.
class TlsTestCa
{
public:
    enum class Validity
    {
        current,
        expired
    };

    struct Leaf
    {
        juce::File certificate;
        juce::File key;
    };

    TlsTestCa (const juce::File& folder, const std::string& commonName);
    ~TlsTestCa();

    TlsTestCa (const TlsTestCa&) = delete;
    TlsTestCa& operator= (const TlsTestCa&) = delete;

    // The CA certificate as a PEM file, for SORELL_CA_FILE, curl and the servers.
    const juce::File& certificateFile() const { return caFile; }

    // A server certificate; subjectAltName as OpenSSL writes it, e.g. "DNS:localhost".
    Leaf issue (const std::string& stem, const std::string& subjectAltName,
                Validity validity = Validity::current) const;

private:
    const juce::File folder;
    juce::File caFile;
    EVP_PKEY* key = nullptr;
    X509* certificate = nullptr;
};
