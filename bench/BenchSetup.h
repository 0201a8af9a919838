#pragma once
// What several benchmarks set up the same way: the generated content in a folder of its own, and the content
// server started on a folder.

#include "content/Module.h"

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace kovrane::bench {

// The generated content in a temporary folder named `name`, made afresh the first time it is asked for; empty when
// the generator is not built in or fails.
inline std::string generatedContent(const std::string& name) {
#ifdef KOVRANE_CONTENTGEN
    std::filesystem::path dir = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string command = std::string("'") + KOVRANE_CONTENTGEN + "' '" + dir.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::string();
    return dir.string();
#else
    (void)name;
    return std::string();
#endif
}

// False, with the run marked skipped, when the generated content is missing (the generator not built in).
inline bool contentReady(benchmark::State& state, const std::string& content) {
    if (content.empty()) state.SkipWithError("the content generator is not built (KOVRANE_BUILD_TOOLS=OFF)");
    return !content.empty();
}

// Starts a test server of tools/ (beside this program's folder) with args and reads the port it says it listens
// on (0 when it says none); the server's pid, or -1.
inline pid_t startToolServer(const std::string& tool, const std::vector<std::string>& serverArgs, uint16_t& port) {
    port = 0;
    char self[4096];
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    self[n > 0 ? n : 0] = '\0';
    std::string program = std::filesystem::path(self).parent_path().parent_path() / "tools" / tool;
    std::vector<std::string> args{program};
    args.insert(args.end(), serverArgs.begin(), serverArgs.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return -1;
    pid_t server = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (posix_spawn(&server, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) server = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (FILE* f = ::fdopen(out[0], "r")) {
        char line[256];
        unsigned p = 0;
        while (port == 0 && std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "port %u", &p) == 1) port = static_cast<uint16_t>(p);
        std::fclose(f);
    } else {
        ::close(out[0]);
    }
    return server;
}

// The content server on `tree` at a free port.
inline pid_t startContentServer(const std::filesystem::path& tree, uint16_t& port) {
    return startToolServer("kovrane_contentserver", {"--root", tree.string(), "--port", "0"}, port);
}

// A working folder for clients started as the program starts them: made afresh under the temporary folder with a
// preferences folder (KOVRANE_PREFS), made the working folder (their client.log goes there, as the program's to its
// store), and the content layer pointed at `content`. The working and content folders come back at its end.
struct ClientRunScope {
    std::filesystem::path work, savedCwd;
    std::string savedFolder;
    ClientRunScope(const std::string& name, const std::string& content)
        : work(std::filesystem::temp_directory_path() / name),
          savedCwd(std::filesystem::current_path()),
          savedFolder(phone::module().contentFolder) {
        std::filesystem::remove_all(work);
        std::filesystem::create_directories(work / "prefs");
        ::setenv("KOVRANE_PREFS", (work / "prefs/").c_str(), 1);
        std::filesystem::current_path(work);
        phone::module().contentFolder = content;
    }
    ~ClientRunScope() {
        phone::module().contentFolder = savedFolder;
        std::filesystem::current_path(savedCwd);
    }
    ClientRunScope(const ClientRunScope&) = delete;
    ClientRunScope& operator=(const ClientRunScope&) = delete;
};

}  // namespace kovrane::bench
