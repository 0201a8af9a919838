#pragma once
// The generator's guild mark table and sheet (marks.cpp); the tests call it too.

#include <cstdint>
#include <string>

namespace contentgen {

// Writes ui_new/guild/marks.json and marks.png under root: "valid", or one of the variants the client must
// refuse or partly use ("cell-4x64" and "ids-empty" are valid tables too). 0 when written.
int writeGuildMarkContent(const std::string& root, const std::string& variant);
bool isGuildMarkVariant(const std::string& name);
// The colour (ARGB) of the sheet cell at that column and row; its top-left pixel is white.
uint32_t guildMarkCellColour(int col, int row);

}  // namespace contentgen
