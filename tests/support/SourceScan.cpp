/*
 * Walks a fixed list of source folders under the source root, line by line, and gathers the lines
 * that pass both a plain substring check and the regex into one report string.
 */
#include "tests/support/SourceScan.h"

#include <algorithm>
#include <fstream>

namespace kovrane::test {

std::string sourceLinesMatching(const std::regex& pattern, const std::vector<std::string_view>& anyOf,
                                const std::filesystem::path& allowed, int& scanned) {
    namespace fs = std::filesystem;
    const fs::path root = KOVRANE_SOURCE_ROOT;
    std::string found;
    scanned = 0;
    for (const char* folder : {"core", "assets", "ui", "net", "world", "control", "hud", "combat", "items", "improve",
                               "trade", "social", "travel", "content", "sound", "devtools", "platform"}) {
        // A missing folder is passed over, as the iterator would throw on it; with a wrong root
        // the result is empty and scanned stays 0.
        if (!fs::exists(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& p = entry.path();
            if (p.extension() != ".cpp" && p.extension() != ".h") continue;
            // Compared relative to the root, and skipped before the count, so the allowed file is
            // not in scanned.
            if (fs::relative(p, root) == allowed) continue;
            std::ifstream in(p);
            std::string line;
            int number = 0;
            ++scanned;
            while (std::getline(in, line)) {
                ++number;
                // With an empty anyOf no line is a candidate and nothing is reported.
                const bool candidate = std::any_of(anyOf.begin(), anyOf.end(), [&](std::string_view word) {
                    return line.find(word) != std::string::npos;
                });
                if (candidate && std::regex_search(line, pattern))
                    found += fs::relative(p, root).string() + ":" + std::to_string(number) + ": " + line + "\n";
            }
        }
    }
    return found;
}

}  // namespace kovrane::test
