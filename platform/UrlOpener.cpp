/*
 * Finds out whether "xdg-open" can be run by searching the folders of PATH, unless a replacement
 * check is stored, which then answers instead.
 */
#include "platform/UrlOpener.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

namespace kovrane::platform {

namespace {

// Empty by default, which selects the PATH search.
std::function<bool()> g_check;

// Stops at the first executable match. An unset or empty PATH gives false, while "/bin:" also
// searches the working folder.
bool programOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path || !*path) return false;
    std::string_view rest(path);
    while (true) {
        const size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry names the working folder, as the shell reads it.
        const std::string file = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        if (::access(file.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        rest.remove_prefix(colon + 1);
    }
}

}  // namespace

bool urlOpenerPresent() { return g_check ? g_check() : programOnPath("xdg-open"); }

void setUrlOpenerCheck(std::function<bool()> check) { g_check = std::move(check); }

}  // namespace kovrane::platform
