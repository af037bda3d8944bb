#pragma once

#include <string>

// A certificate with its private key, both as PEM text.
struct TestCertificate
{
    std::string certificatePem;
    std::string keyPem;
};

// Certificates made fresh by libcrypto when a test starts: an authority and three server
// certificates it signed, for the loopback address 127.0.0.1.
struct TestCertificateSet
{
    TestCertificate authority;
    // Valid now for 127.0.0.1.
    TestCertificate trusted;
    // For 127.0.0.1, but its validity ended yesterday.
    TestCertificate expired;
    // Valid now, but for another host name only.
    TestCertificate wrongHost;

    // Made once per process (key generation is the slow part) and shared.
    static const TestCertificateSet& Shared();
};
