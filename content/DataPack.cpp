#include "content/DataPack.h"

#include "content/StartSet.h"

#include <cstring>

namespace kovrane::phone {

namespace {
uint32_t readU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
uint16_t readU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}
}  // namespace

bool readDpakEntries(std::string_view data, std::vector<DpakEntry>& entries, bool& whole) {
    entries.clear();
    whole = false;
    if (data.size() < 8 || std::memcmp(data.data(), "DPAK", 4) != 0) return false;
    uint32_t count = readU32(data.data() + 4);
    size_t pos = 8;
    std::vector<DpakEntry> records;
    for (uint32_t i = 0; i < count; ++i) {
        if (data.size() - pos < 2) return false;
        uint16_t n = readU16(data.data() + pos);
        pos += 2;
        if (data.size() - pos < static_cast<size_t>(n) + 4) return false;
        DpakEntry e;
        e.name.assign(data.data() + pos, n);
        pos += n;
        e.size = readU32(data.data() + pos);
        pos += 4;
        records.push_back(std::move(e));
    }
    for (DpakEntry& e : records) {
        if (data.size() - pos < e.size) return true;  // a body runs past the end: what came before stands
        e.offset = pos;
        pos += e.size;
        entries.push_back(std::move(e));
    }
    whole = true;
    return true;
}

bool readDpak(const std::string& folder, const Listing& listing, std::string_view body) {
    if (body.size() <= 7) return false;
    std::vector<DpakEntry> entries;
    bool whole = false;
    if (!readDpakEntries(body, entries, whole)) return false;
    std::vector<std::pair<std::string, ListingEntry>> remembered;
    for (const DpakEntry& e : entries) {
        if (!isPlainName(e.name)) continue;
        const ListingEntry* listed = listing.find(e.name);
        if (!listed) continue;
        std::string path = contentPath(joinName(folder, e.name));
        if (isCurrent(path, *listed)) continue;
        if (static_cast<int64_t>(e.size) == listed->size)
            writeFileAtomic(path, body.data() + e.offset, e.size, listed->time);
        else
            remembered.emplace_back(e.name, *listed);
    }
    if (!whole) return false;
    for (const auto& [name, listed] : remembered) fetchOne(joinName(folder, name), listed);
    return true;
}

// The data pack is brought by a later step; until then the start goes on
// without it and data files come with their folders.
int loadDataPack(int64_t& bytesReceived) {
    bytesReceived = 0;
    return -1;
}

}  // namespace kovrane::phone
