#pragma once
// The start-up worker's rules that can be checked on their own.

#include "content/Progress.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::phone {

extern const char* const startFolders[29];
extern const char* const startDataFiles[6];

// The names of a warm list or start list: trimmed lines, no comments, safe
// names only, fonts left out.
std::vector<std::string> warmListNames(std::string_view text);
// The low-storage question: something to bring and less than 200 MiB to spare.
bool storageQuestionNeeded(int64_t available, int64_t bytesTotal);

// Bytes available to the program on the folder's volume; false when unknown.
// Replaceable so the low-storage question can be shown without filling a disk.
using DiskSpaceQuery = std::function<bool(const std::string& folder, int64_t& available)>;
void setDiskSpaceQuery(DiskSpaceQuery query);  // empty: the file system's answer

void forgetArchive();

}  // namespace kovrane::phone
