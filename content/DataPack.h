#pragma once
// DPAK containers: folder packs and batches of one folder's files, and the data pack.

#include "content/Listing.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::phone {

struct DpakEntry {
    std::string name;
    size_t offset = 0;  // of its body in the container
    uint32_t size = 0;
};
// Reads the records and places the bodies. False when the container is no
// DPAK or a record runs past the end; whole is false when a body does, and
// entries then holds only the ones before it.
bool readDpakEntries(std::string_view data, std::vector<DpakEntry>& entries, bool& whole);

// Unpacks a folder pack or batch into the folder's local copies; true when the
// container was read to its end.
bool readDpak(const std::string& folder, const Listing& listing, std::string_view body);

// One file of the data pack to write: its body in the unpacked container and
// the listed time it gets.
struct PackWrite {
    std::string name;
    size_t offset = 0;
    uint32_t size = 0;
    int64_t time = 0;
};
// The entries of an unpacked data pack that are listed with their size and
// have no current copy; readable false when a record runs past the end.
std::vector<PackWrite> dataPackWrites(std::string_view container, bool& readable);
// One of the four writers: takes entries by the claim counter until none is left.
void packWriter(std::atomic<size_t>& claim, const std::vector<PackWrite>& list, std::string_view container,
                std::atomic<int>& written);
// Inflates a data pack and writes its files with four writers: files written, or -1.
int unpackDataPack(std::string_view compressed);
// The data pack from the CDN's copy the content server confirms, else from the
// content server: files written, or -1 when no usable one came.
int loadDataPack(int64_t& bytesReceived);

}  // namespace kovrane::phone
