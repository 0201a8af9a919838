#pragma once
// The local HTTPS CDN as a child process, with the test CA's certificates made
// once per test run (tools/make-test-ca.sh) and trusted by the client through
// its CA-file setting.

#include "content/ContentFixture.h"
#include "support/Harness.h"

#include <cstdint>
#include <optional>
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

// How many of the lines hold part.
size_t linesWith(const std::vector<std::string>& lines, const std::string& part);

// The generated world (tools/contentgen) served by the content server and the CDN, the test CA
// trusted, and an empty store the tests run the client's start-up in (the working folder for the
// fixture's life). The servers stand only when the world was made: check made() first.
struct GeneratedWorldOverCdn {
    TempDir world, store;
    ScopedCwd in{store.path};
    bool madeWorld;
    std::optional<ContentServerProcess> server;
    std::optional<CdnServerProcess> cdn;
    TrustTestCa trust;

    GeneratedWorldOverCdn();
    bool made() const { return madeWorld; }
    // Runs the start-up worker with the pictures, and with dataPackToo the data pack, from the CDN;
    // the worker's end state. The CDN settings are cleared after.
    int runStartUp(bool dataPackToo);
    std::vector<std::string> clientLog() const { return readLines(store.file("client.log")); }
};

}  // namespace kovrane::test
