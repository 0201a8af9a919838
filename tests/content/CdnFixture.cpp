/*
 * Runs the local CDN as a child process and joins it with a content server and the client over one
 * generated world. The CDN's port is read from its output, its behaviour is changed by swapping a
 * switches file, and the requests it got are read back from its log. GeneratedWorldOverCdn starts
 * both servers once the world is made, and runStartUp points the client at them for a single run.
 */
#include "content/CdnFixture.h"

#include "content/Https.h"
#include "content/Module.h"
#include "support/GeneratedWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace kovrane::test {

const std::string& testCaFolder() {
    static TempDir* dir = [] {
        auto* d = new TempDir;  // kept for the whole run: every CDN of the run uses it
        std::string command = std::string("'") + KOVRANE_SOURCE_ROOT + "/tools/make-test-ca.sh' '" + d->path + "/ca'";
        // A failure marks the current test but does not stop it, and the script is not tried again
        // in this run.
        if (std::system(command.c_str()) != 0) ADD_FAILURE() << "the test CA could not be made: " << command;
        return d;
    }();
    static const std::string folder = dir->path + "/ca";
    return folder;
}

CdnServerProcess::CdnServerProcess(const std::string& root, const std::vector<std::string>& args,
                                   const std::string& certificate) {
    logPath = logDir.file("requests.log");
    switchesPath = logDir.file("switches");
    // The file must exist before the server starts, as it is read at each request.
    setSwitches("");
    std::string gen = KOVRANE_CONTENTGEN;
    // The server is looked for beside the content generator. Without a slash, rfind gives npos and
    // npos + 1 is 0, leaving the bare name.
    std::string program = gen.substr(0, gen.rfind('/') + 1) + "kovrane_cdnserver";
    const std::string& ca = testCaFolder();
    std::vector<std::string> all{program, "--root", root, "--cert", ca + "/" + certificate + ".pem", "--key",
                                 ca + "/" + certificate + ".key", "--port", "0", "--log", logPath,
                                 "--switches", switchesPath};
    all.insert(all.end(), args.begin(), args.end());
    for (const std::string& line : process.start(all, [](const std::string& l) { return l.rfind("port ", 0) == 0; })) {
        unsigned p = 0;
        if (std::sscanf(line.c_str(), "port %u", &p) == 1) port = static_cast<uint16_t>(p);
    }
    if (port == 0) ADD_FAILURE() << "the CDN did not start";
}

void CdnServerProcess::setSwitches(const std::string& lines) const {
    // Whole or not at all: the server reads the file at every request.
    logDir.write("switches.tmp", lines);
    // The temporary file is in the same folder, since a rename replaces in one step only within a
    // file system.
    std::rename(logDir.file("switches.tmp").c_str(), switchesPath.c_str());
}

std::vector<std::string> CdnServerProcess::requests() const { return readLines(logPath); }

std::vector<std::string> CdnServerProcess::targets() const {
    std::vector<std::string> out;
    for (const std::string& line : requests()) {
        std::istringstream in(line);
        std::string id, method, target;
        in >> id >> method >> target;
        if (method == "GET") out.push_back(target);
    }
    return out;
}

size_t CdnServerProcess::count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& t : targets())
        if (t.rfind(prefix, 0) == 0) ++n;
    return n;
}

TrustTestCa::TrustTestCa() : old(phone::httpsCaFile()) { phone::setHttpsCaFile(testCaFolder() + "/ca.pem"); }
TrustTestCa::~TrustTestCa() { phone::setHttpsCaFile(old); }

GeneratedWorldOverCdn::GeneratedWorldOverCdn()
    : madeWorld(copyGeneratedWorld(world.path)) {
    // Both servers stay empty here, and runStartUp would dereference them.
    if (!made()) return;
    server.emplace(world.path);
    cdn.emplace(world.path);
}

size_t linesWith(const std::vector<std::string>& lines, const std::string& part) {
    size_t n = 0;
    // A line holding the part twice still counts once.
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

int GeneratedWorldOverCdn::runStartUp(bool dataPackToo) {
    setUpContent(store.path, server->port);
    phone::module().pictureBase = cdn->base();
    if (dataPackToo) phone::module().cdnBase = cdn->base();
    // The state is kept before the clean-up, which must not leave this CDN set for the next run.
    const int state = runWorker();
    phone::module().pictureBase.clear();
    phone::module().cdnBase.clear();
    phone::resetRun();
    return state;
}

}  // namespace kovrane::test
