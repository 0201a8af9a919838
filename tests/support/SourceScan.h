#pragma once

#include <filesystem>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::test {

// The program's own source lines (the subsystem and platform folders) that match
// `pattern`, one "path:line: text" line each; `allowed` names the one file, relative
// to the source root, where the match belongs. `scanned` counts the files read, so
// a test can tell a clean tree from one that was not found. Every line the pattern can
// match holds one of `anyOf`: only those lines reach the regex, which costs about half a
// millisecond a line in the sanitised build.
std::string sourceLinesMatching(const std::regex& pattern, const std::vector<std::string_view>& anyOf,
                                const std::filesystem::path& allowed, int& scanned);

}  // namespace kovrane::test
