// Replacing the running program: "old" (built on the real replacement code)
// replaces itself with "new", which writes what it was started with.
#include "content/CdnFixture.h"
#include "core/Sha256.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

std::string replaceSha(const std::string& bytes) {
    Sha256 s;
    s.update(bytes.data(), bytes.size());
    return sha256Hex(s);
}

// A program folder with "old" in it as the program, a storage folder with the
// download folder, and the file to put in place.
struct ReplaceSetup {
    test::TempDir folder, store, out;
    std::string program = folder.file("torvanex");
    std::string download = store.file("update/apk/torvanex-47.exe");
    std::string marker = out.file("marker.txt");

    explicit ReplaceSetup(mode_t mode = 0755) {
        fs::copy_file(KOVRANE_UPDATE_OLD, program);
        ::chmod(program.c_str(), mode);
        fs::create_directories(store.file("update/apk"));
    }
    // The file the download brought, and what its check found.
    void offer(const std::string& bytes, const std::string& checkedBytes) {
        ASSERT_TRUE(platform::writeFileAtomic(download, bytes));
        sha = replaceSha(checkedBytes);
        size = std::to_string(checkedBytes.size());
    }
    test::ProgramRun run(const std::vector<std::string>& args) {
        std::vector<std::string> all{program};
        all.insert(all.end(), args.begin(), args.end());
        return test::runProgram(all,
                                {{"KOVRANE_OLD_APP", download},
                                 {"KOVRANE_OLD_SHA", sha},
                                 {"KOVRANE_OLD_SIZE", size},
                                 {"KOVRANE_OLD_STORE", store.path},
                                 {"KOVRANE_NEW_MARKER", marker},
                                 {"TORVANEX_UPDATE", "yes"}},
                                out.path);
    }
    std::vector<std::string> folderNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder.path)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> log() const { return test::readLines(out.file("client.log")); }
    std::string sha, size;
};

// Read once: the sanitised programs are large, and every case compares against them.
const std::string& replaceNewBytes() {
    static const std::string bytes = platform::readWholeFile(KOVRANE_UPDATE_NEW);
    return bytes;
}
const std::string& replaceOldBytes() {
    static const std::string bytes = platform::readWholeFile(KOVRANE_UPDATE_OLD);
    return bytes;
}

TEST(ProgramReplace, OldBecomesNewWithTheSameCommandLine) {
    ReplaceSetup r(0750);
    ASSERT_NO_FATAL_FAILURE(r.offer(replaceNewBytes(), replaceNewBytes()));
    auto run = r.run({"-size", "800 600", "a word  with  blanks", "", "-lang", "zh"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("state 4 code 0"), std::string::npos) << run.output;
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(r.marker); }, 20000));
    std::string expected = "arg " + r.program + "\narg -size\narg 800 600\narg a word  with  blanks\narg \narg -lang\n" +
                           "arg zh\nfolder " + r.folder.path + "\nTORVANEX_UPDATE -\ndescriptors\nold gone\n";
    EXPECT_EQ(platform::readWholeFile(r.marker), expected);
    // The new file took the old one's exec bits, and nothing else stays beside it.
    struct stat st {};
    ASSERT_EQ(::stat(r.program.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(platform::readWholeFile(r.program), replaceNewBytes());
    // "new" logs into its folder, its working folder.
    EXPECT_EQ(r.folderNames(), (std::vector<std::string>{"client.log", "torvanex"}));
    EXPECT_FALSE(fs::exists(r.store.file("update/apk")));  // the download folder went with the success
    EXPECT_EQ(test::linesWith(r.log(), "[update] the new program is in place and started: this one ends"), 1u);
    EXPECT_EQ(test::linesWith(test::readLines(r.folder.file("client.log")), "[update] the replaced program's file: removed"),
              1u);
}

// Makes a folder refuse renames inside it, also for root (the tests run as root); false when it cannot.
bool replaceRefuseRenames(const std::string& folder, bool on) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST(ProgramReplace, FailuresLeaveAProgramThatRuns) {
    const std::string notAProgram = "not a program, only bytes\n";
    struct Case {
        const char* what;
        std::string offered, checked;  // the file to put in place and what its check saw
        int code;
        std::string programAfter;          // what the program's file holds after
        std::vector<std::string> names;    // the program folder after
        const char* logLine;
    } cases[] = {
        {"a file changed after its check", replaceNewBytes() + "changed", replaceNewBytes(), 105, replaceOldBytes(), {"torvanex"},
         "[update] the new program could not be put in place (not the file that was checked): the old one stays"},
        {"a checked file that cannot start", notAProgram, notAProgram, 106, notAProgram, {"torvanex", "torvanex.old"},
         "[update] the new program is in place but did not start (error 8): it starts the next time"},
        {"a download that is gone", "", "", 105, replaceOldBytes(), {"torvanex"},
         "[update] the new program could not be put in place (error 2): the old one stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceSetup r;
        ASSERT_NO_FATAL_FAILURE(r.offer(c.offered, c.checked));
        if (c.offered.empty()) fs::remove(r.download);
        auto run = r.run({"-fps"});
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        EXPECT_NE(run.output.find("state 3 code " + std::to_string(c.code)), std::string::npos) << run.output;
        EXPECT_TRUE(platform::readWholeFile(r.program) == c.programAfter);
        EXPECT_EQ(r.folderNames(), c.names);
        struct stat st {};
        ASSERT_EQ(::stat(r.program.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0755u);
        EXPECT_EQ(test::linesWith(r.log(), c.logLine), 1u);
        EXPECT_FALSE(fs::exists(r.marker));
        EXPECT_TRUE(fs::exists(r.download) || c.offered.empty());  // kept for the next try
    }

    // The program's folder refuses the rename: not set aside, nothing changed.
    ReplaceSetup r;
    ASSERT_NO_FATAL_FAILURE(r.offer(replaceNewBytes(), replaceNewBytes()));
    bool refused = replaceRefuseRenames(r.folder.path, true) || (::geteuid() != 0 && ::chmod(r.folder.path.c_str(), 0555) == 0);
    if (!refused) {
        // Without a way to lock the folder, a folder standing at the set-aside name refuses it as well.
        fs::create_directories(r.folder.file("torvanex.old/in"));
    }
    auto run = r.run({});
    replaceRefuseRenames(r.folder.path, false);
    ::chmod(r.folder.path.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 104) << run.output;
    EXPECT_EQ(platform::readWholeFile(r.program), replaceOldBytes());
    EXPECT_EQ(test::linesWith(r.log(), "[update] the program's file could not be set aside (error "), 1u);
    EXPECT_EQ(test::linesWith(r.log(), "): not updated"), 1u);
}

}  // namespace
}  // namespace kovrane
