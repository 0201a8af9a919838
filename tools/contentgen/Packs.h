#pragma once
// Containers of the test world: DPAK (folder packs and the data pack) and the
// installed art archive with its id file.

#include <string>
#include <utility>
#include <vector>

namespace contentgen {

using NamedBytes = std::vector<std::pair<std::string, std::string>>;  // (name, bytes) in order

// "DPAK", count, records, bodies.
std::string dpak(const NamedBytes& files);
// One zlib stream (compressed, level 6).
std::string zlibCompress(const std::string& bytes);

// How the archive's payload lies in its file.
enum class ArtWrap {
    plain,     // the payload alone
    stored,    // a stored ZIP member (local header with a name and an extra field), a central directory after it
    deflated,  // the same member compressed: not readable in place
};
struct ArtFiles {
    std::string archive;  // Torvanex-art.tvx
    std::string id;       // full-content.id: index digest, a blank, payload size, LF
};
// The entries at increasing offsets after the magic, the index lines in entry order.
ArtFiles artArchive(const NamedBytes& entries, ArtWrap wrap);
// An archive of the given entry bytes (right after the magic) and index text as it stands.
ArtFiles artArchiveWithIndex(const std::string& entryBytes, const std::string& indexText, ArtWrap wrap);
// The index line of an entry: name, offset, size and CRC-32 with tabs, LF.
std::string artIndexLine(const std::string& name, size_t offset, const std::string& bytes);

// The data pack of a content tree: every data file (.json, .bin, .txt) of at most
// 4 MiB under its whole name, written as <root>/_server/datapack.z with its tag
// in datapack.etag, its CDN copy under <root>/_cdn/, and its line in the pin.
int writeDataPack(const std::string& root);
// Art archives of the tree's pictures, one folder each for the three wraps:
// <root>/_art/{plain,stored,deflated}/ with Torvanex-art.tvx and full-content.id.
int writeArtArchives(const std::string& root);

}  // namespace contentgen
