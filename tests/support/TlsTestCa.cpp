// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TlsTestCa.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace
{
// In seconds, the unit X509_gmtime_adj expects for its offset from the current time.
constexpr long day = 24 * 60 * 60;

// Turns a failed OpenSSL or file step into an exception, so a test stops at the cause.
void require (bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error (std::string ("test CA: ") + what);
}

// The value uses OpenSSL's configuration syntax. "hash" is computed from the subject's public key,
// so that key must already be set; "keyid" is read from the issuer, which must already carry its
// subject key identifier.
void addExtension (X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx (&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_nconf_nid (nullptr, &context, nid, value);
    require (extension != nullptr, value);
    // X509_add_ext stores a copy at the end of the list, so the extension made here still has to
    // be freed.
    X509_add_ext (certificate, extension, -1);
    X509_EXTENSION_free (extension);
}

// Returns an unsigned certificate without an issuer; the caller sets the issuer, adds extensions,
// signs and frees it.
X509* newCertificate (EVP_PKEY* subjectKey, const std::string& commonName, long serial, long fromDays, long toDays)
{
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version (certificate, 2);
    ASN1_INTEGER_set (X509_get_serialNumber (certificate), serial);
    X509_gmtime_adj (X509_getm_notBefore (certificate), fromDays * day);
    X509_gmtime_adj (X509_getm_notAfter (certificate), toDays * day);
    X509_set_pubkey (certificate, subjectKey);
    // This pointer belongs to the certificate: the entry is added in place and the name must not
    // be freed.
    X509_NAME* name = X509_get_subject_name (certificate);
    X509_NAME_add_entry_by_txt (name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*> (commonName.c_str()),
                                -1, -1, 0);
    return certificate;
}

// Writes the certificate when one is given, otherwise the private key, unencrypted.
void writePem (const juce::File& file, X509* certificate, EVP_PKEY* key)
{
    FILE* out = std::fopen (file.getFullPathName().toRawUTF8(), "w");
    require (out != nullptr, "cannot write PEM file");
    const bool ok = certificate != nullptr
                        ? PEM_write_X509 (out, certificate) == 1
                        : PEM_write_PrivateKey (out, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closed before the result is checked, so the throw does not leave the file open.
    std::fclose (out);
    require (ok, "PEM write failed");
}
} // namespace

TlsTestCa::TlsTestCa (const juce::File& where, const std::string& commonName) : folder (where)
{
    folder.createDirectory();
    key = EVP_EC_gen ("P-256");
    require (key != nullptr, "key generation failed");
    certificate = newCertificate (key, commonName, 1, -1, 30);
    // Issuer and subject are the same name because the CA signs itself.
    X509_set_issuer_name (certificate, X509_get_subject_name (certificate));
    addExtension (certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension (certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension (certificate, certificate, NID_subject_key_identifier, "hash");
    // Signing comes after the last change, as the signature covers the extensions too.
    require (X509_sign (certificate, key, EVP_sha256()) > 0, "CA signing failed");
    caFile = folder.getChildFile ("ca.pem");
    writePem (caFile, certificate, nullptr);
}

TlsTestCa::~TlsTestCa()
{
    X509_free (certificate);
    EVP_PKEY_free (key);
}

TlsTestCa::Leaf TlsTestCa::issue (const std::string& stem, const std::string& subjectAltName, Validity validity) const
{
    // Shared by all CAs in the process; the first leaf gets 101, clear of the CA's own 1.
    static long serial = 100;
    EVP_PKEY* leafKey = EVP_EC_gen ("P-256");
    require (leafKey != nullptr, "key generation failed");
    const bool expired = validity == Validity::expired;
    // An expired leaf is valid from three days ago until yesterday; a current one from yesterday
    // for 30 more days.
    X509* leaf = newCertificate (leafKey, stem, ++serial, expired ? -3 : -1, expired ? -1 : 30);
    X509_set_issuer_name (leaf, X509_get_subject_name (certificate));
    addExtension (leaf, certificate, NID_basic_constraints, "critical,CA:FALSE");
    addExtension (leaf, certificate, NID_key_usage, "critical,digitalSignature");
    addExtension (leaf, certificate, NID_ext_key_usage, "serverAuth");
    addExtension (leaf, certificate, NID_authority_key_identifier, "keyid");
    addExtension (leaf, certificate, NID_subject_alt_name, subjectAltName.c_str());
    require (X509_sign (leaf, key, EVP_sha256()) > 0, "leaf signing failed");

    // The stem names both files, so issuing again with the same stem overwrites the earlier pair.
    Leaf files{folder.getChildFile (stem + ".pem"), folder.getChildFile (stem + ".key")};
    writePem (files.certificate, leaf, nullptr);
    writePem (files.key, nullptr, leafKey);
    X509_free (leaf);
    EVP_PKEY_free (leafKey);
    return files;
}
