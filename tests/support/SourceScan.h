#pragma once

#include <filesystem>
#include <regex>
#include <string>

namespace kovrane::test {

// The program's own source lines (the subsystem and platform folders) that match
// `pattern`, one "path:line: text" line each; `allowed` names the one file, relative
// to the source root, where the match belongs. `scanned` counts the files read, so
// a test can tell a clean tree from one that was not found.
std::string sourceLinesMatching(const std::regex& pattern, const std::filesystem::path& allowed, int& scanned);

}  // namespace kovrane::test
