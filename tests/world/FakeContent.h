#pragma once
// Content for the world and looks tests: a temporary folder served as the
// content, with files that can be held back as if still on their way.

#include "content/Content.h"
#include "content/Module.h"
#include "platform/Files.h"
#include "support/Harness.h"
#include "world/ContentFiles.h"

#include <set>
#include <string>
#include <vector>

namespace kovrane::test {

struct FakeContent {
    TempDir dir;
    ScopedCwd cwd{dir.path};  // client.log lands here
    std::set<std::string> coming;   // exists, not available yet
    std::vector<std::string> asked;  // names asked for while not available
    std::vector<std::vector<std::string>> prefetched;
    worldfiles::ContentSource source;

    // Local content is the content module's too: remote content an earlier test left on would send
    // the pictures' look-ups to that test's index and its long-gone server.
    bool savedRemote = phone::remoteContentOn();

    explicit FakeContent(bool remote = true) {
        if (!remote) phone::setRemoteContent(false);
        source.remote = remote;
        source.exists = [this](const std::string& n) { return coming.count(n) || platform::fileExists(dir.file(n)); };
        source.available = [this](const std::string& n) {
            if (coming.count(n)) {
                asked.push_back(n);
                return false;
            }
            return true;
        };
        source.resolvePath = [this](const std::string& n) {
            return !coming.count(n) && platform::fileExists(dir.file(n)) ? dir.file(n) : std::string();
        };
        source.prefetchFiles = [this](const std::vector<std::string>& names) { prefetched.push_back(names); };
        worldfiles::useContentSource(&source);
    }
    ~FakeContent() {
        worldfiles::useContentSource(nullptr);
        phone::setRemoteContent(savedRemote);
    }
    FakeContent(const FakeContent&) = delete;
    FakeContent& operator=(const FakeContent&) = delete;

    void write(const std::string& name, const std::string& data) const { dir.write(name, data); }
    std::vector<std::string> logLines() const { return readLines(dir.file("client.log")); }
};

}  // namespace kovrane::test
