// The real program's start through the content module, run as a child process.
#include "content/ContentFixture.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace kovrane {
namespace {

namespace fs = std::filesystem;

// The program with an assets folder of its own beside it.
struct ProgramCopy {
    test::TempDir dir;
    std::string program;
    ProgramCopy() {
        program = dir.file("torvanex");
        std::error_code ec;
        fs::create_hard_link(KOVRANE_PROGRAM, program, ec);
        if (ec) fs::copy_file(KOVRANE_PROGRAM, program, ec);
        fs::create_directories(dir.file("assets"));
    }
};

// Runs a program with exactly the given environment (nothing inherited);
// inChild runs in the child just before the program starts.
test::ProgramRun runBare(const std::vector<std::string>& args, const std::vector<std::string>& env,
                         const std::string& workDir, const std::function<void()>& inChild = {}) {
    test::ProgramRun result;
    int fds[2];
    if (::pipe(fds) != 0) return result;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        ::close(fds[1]);
        if (::chdir(workDir.c_str()) != 0) ::_exit(120);
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        ::alarm(60);
        if (inChild) inChild();
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) result.output.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

int countLines(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST(ProgramStart, RefusesToStartWithoutAStorageFolder) {
    test::TempDir cwd, file, store;
    file.write("plain", "a file, not a folder");
    // The tests run as root, for whom a read-only folder is writable: /proc is a
    // folder nobody can make files in, and a file-size limit of 0 makes every
    // write fail as on a full disk.
    auto noRoom = [] {
        std::signal(SIGXFSZ, SIG_IGN);  // the write fails instead of ending the program
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &none);
    };
    const char* unusable = "the storage folder cannot be made, entered or written to";
    struct Case {
        std::vector<std::string> env;
        const char* says;
        std::function<void()> inChild;
    } cases[] = {
        // No TORVANEX_STORE, no LOCALAPPDATA, and SDL finds no preference path without HOME.
        {{"SDL_VIDEODRIVER=dummy"}, "no storage folder could be found", {}},
        {{"SDL_VIDEODRIVER=dummy", "TORVANEX_STORE=" + file.file("plain/store")}, unusable, {}},
        {{"SDL_VIDEODRIVER=dummy", "TORVANEX_STORE=/proc/self"}, unusable, {}},
        {{"SDL_VIDEODRIVER=dummy", "TORVANEX_STORE=" + store.path}, unusable, noRoom},
    };
    for (const auto& c : cases) {
        auto run = runBare({KOVRANE_PROGRAM}, c.env, cwd.path, c.inChild);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("Torvanex cannot start"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_TRUE(fs::is_empty(cwd.path));  // nothing written where it was started
        EXPECT_TRUE(fs::is_empty(store.path));  // nor a probe left behind
    }
}

TEST(ProgramStart, AStopAtTheFirstScreenEndsWithZeroAndNoGameWindow) {
    ProgramCopy copy;
    // A full edition whose art archive does not check out must end the program.
    copy.dir.write("assets/full-content.id", std::string(64, 'a') + " 100\n");
    test::TempDir store, prefs, out;
    auto run = test::runProgram({copy.program, "-fps", "-size", "640", "480", "-shot", out.file("s.png"), "-shotat", "0"},
                                {{"SDL_VIDEODRIVER", "dummy"},
                                 {"TORVANEX_STORE", store.path},
                                 {"KOVRANE_PREFS", prefs.path + "/"},
                                 {"TORVANEX_TEST_CONTENT_PORT", "1"}},
                                out.path);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(fs::exists(out.file("s.png")));  // the game never drew a frame
    auto log = test::readLines(store.file("client.log"));
    EXPECT_EQ(countLines(log, "[content] Installed artwork missing or invalid"), 1);
    EXPECT_EQ(countLines(log, "[content] loading screen: "), 1);
    EXPECT_EQ(countLines(log, "[fps]"), 0);
}

TEST(ProgramStart, AFirstRunBringsTheStartSetThenTheGameRuns) {
    ProgramCopy copy;
    test::ContentTree tree(2);
    test::ContentServerProcess server(tree.dir.path);
    test::TempDir store, prefs, out;
    std::map<std::string, std::string> env{{"SDL_VIDEODRIVER", "dummy"},
                                           {"TORVANEX_STORE", store.path},
                                           {"KOVRANE_PREFS", prefs.path + "/"},
                                           {"TORVANEX_TEST_CONTENT_PORT", std::to_string(server.port)},
                                           {"TORVANEX_APP_KEY", std::string(32, '7')}};
    auto run = test::runProgram({copy.program, "-size", "640", "480", "-shot", out.file("s.png"), "-shotat", "0"}, env,
                                out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(fs::exists(out.file("s.png")));
    for (const std::string& name : tree.names) {
        if (name.rfind("world/MAP0001/other", 0) == 0) continue;
        EXPECT_EQ(store.read("content/" + name), tree.dir.read(name)) << name;
    }
    auto log = test::readLines(store.file("client.log"));
    EXPECT_EQ(countLines(log, "[content] first screen: language "), 1);
    EXPECT_EQ(countLines(log, "[content] start set: "), 1);
    EXPECT_EQ(countLines(log, "[content] the PC build for players: game port "), 1);
    EXPECT_EQ(countLines(log, " with the app key"), 2);
    EXPECT_EQ(countLines(log, std::string(32, '7')), 0);
    for (const std::string& line : server.requests()) EXPECT_NE(line.find(" key=sent "), std::string::npos) << line;

    // The second start asks whether the index changed and brings nothing.
    size_t before = server.requests().size();
    run = test::runProgram({copy.program, "-size", "640", "480", "-shot", out.file("s2.png"), "-shotat", "0"}, env,
                           out.path);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto lines = server.requests();
    ASSERT_GT(lines.size(), before);
    EXPECT_NE(lines[before].find("GET /index inm=" + server.etag), std::string::npos);
    EXPECT_NE(lines[before].find(" -> 304 "), std::string::npos);
    for (size_t i = before; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find("/f/"), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find("/pack/"), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find("/some/"), std::string::npos) << lines[i];
    }
}

}  // namespace
}  // namespace kovrane
