#pragma once
// The local HTTPS CDN as a child process, with the test CA's certificates made
// once per test run (tools/make-test-ca.sh) and trusted by the client through
// its CA-file setting.

#include "support/Harness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane::test {

// The folder of the certificates: ca.pem, localhost.pem/.key, otherhost.pem/.key
// (another host name, same CA), unknown-ca.pem, stranger.pem/.key (an unknown CA).
const std::string& testCaFolder();

struct CdnServerProcess {
    TempDir logDir;
    std::string logPath;
    std::string switchesPath;
    ChildProcess process;
    uint16_t port = 0;

    // Serves the content tree at root (see tools/cdnserver) with the named certificate.
    explicit CdnServerProcess(const std::string& root, const std::vector<std::string>& args = {},
                              const std::string& certificate = "localhost");
    CdnServerProcess(const CdnServerProcess&) = delete;
    CdnServerProcess& operator=(const CdnServerProcess&) = delete;

    std::string base() const { return "https://127.0.0.1:" + std::to_string(port); }
    // Replaces the switches read at each request: lines "fault NAME[:PREFIX]", "status CODE:PREFIX".
    void setSwitches(const std::string& lines) const;
    // Request log lines: "<connection> GET <target> -> <status> <bytes> <fault|-> | <header line> | ...".
    std::vector<std::string> requests() const;
    std::vector<std::string> targets() const;
    size_t count(const std::string& targetPrefix) const;
};

// The client trusts the test CA for the scope, and its old setting comes back after.
struct TrustTestCa {
    std::string old;
    TrustTestCa();
    ~TrustTestCa();
};

}  // namespace kovrane::test
