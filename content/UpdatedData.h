#pragma once
// Updated data files: the small data files an accepted update list names, kept
// in the updater's data folder, and the map the running game asks.

#include "content/UpdateList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kovrane::phone {

// The local path of the whole updated copy of a data file, or empty when the
// program's own copy is to be used. Any thread.
std::string updatedDataFile(const std::string& name);
// How many data files the map holds now.
size_t updatedDataFileCount();

// SHA-256 of the file as 64 lower-case hex characters, size set to the bytes
// read; empty (size untouched) when the file cannot be opened.
std::string fileSha256(const std::string& path, int64_t& size);

// Writes path + ".tmp" and renames it over path; true when path holds bytes.
bool writeFileSafely(const std::string& path, std::string_view bytes);

// Brings every data file of the list whose local copy differs; returns how many
// files were written. A bad answer deletes the local copy.
uint32_t bringDataFiles(const UpdateFetch& fetch, const UpdateList& list);
// Deletes every file in the data folder the list does not name; folders stay.
void pruneDataFiles(const UpdateList& list);

}  // namespace kovrane::phone
