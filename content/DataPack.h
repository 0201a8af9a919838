#pragma once
// DPAK containers: folder packs and batches of one folder's files, and the data pack.

#include "content/Listing.h"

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

// The data pack: files written, or -1 when no usable one came.
int loadDataPack(int64_t& bytesReceived);

}  // namespace kovrane::phone
