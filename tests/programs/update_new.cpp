// "new": what an update starts. It removes the file the replacement set aside
// and writes a marker (the path in KOVRANE_NEW_MARKER) with its arguments, its
// folder, whether TORVANEX_UPDATE reached it and the descriptors it holds.
#include "content/Update.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace kovrane;
    phone::removeReplacedProgram();
    std::string text;
    for (int i = 0; i < argc; ++i) text += std::string("arg ") + argv[i] + "\n";
    text += "folder " + platform::currentDirectory() + "\n";
    text += std::string("TORVANEX_UPDATE ") + (std::getenv("TORVANEX_UPDATE") ? std::getenv("TORVANEX_UPDATE") : "-") +
            "\n";
    std::string fds;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        int own = ::dirfd(d);
        while (dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            int fd = std::atoi(e->d_name);
            if (fd > 2 && fd != own) fds += " " + std::string(e->d_name);
        }
        ::closedir(d);
    }
    text += "descriptors" + fds + "\n";
    text += std::string("old ") + (platform::fileExists(platform::programPath() + ".old") ? "there" : "gone") + "\n";
    const char* marker = std::getenv("KOVRANE_NEW_MARKER");
    return marker && platform::writeFileAtomic(marker, text) ? 0 : 1;
}
