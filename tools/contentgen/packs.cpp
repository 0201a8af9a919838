// DPAK containers, the data pack and the art archives of the test world.
#include "Packs.h"

#include "core/Sha256.h"
#include "platform/Files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace contentgen {

namespace {

namespace fs = std::filesystem;

// Low byte first, so 0x0102 goes out as 02 01; bits above the sixteenth are dropped without a
// word.
void putU16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// zlib's CRC-32 started from zero. The ZIP headers and the art index rows both hold it, each over
// uncompressed bytes.
uint32_t crcOf(const std::string& bytes) {
    return static_cast<uint32_t>(::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string sha256Of(const std::string& bytes) {
    kovrane::Sha256 sha;
    sha.update(bytes.data(), bytes.size());
    return kovrane::sha256Hex(sha);
}

// Raw deflate (no zlib header), as a ZIP member holds it.
std::string deflateRaw(const std::string& bytes) {
    // The negative window bits leave out zlib's header and trailer, which a ZIP member must not
    // carry.
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the init because it depends on those settings. With that much
    // room a single deflate call with Z_FINISH completes, so no loop is needed.
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A ZIP file of one member holding the payload (stored or deflated).
std::string zipOf(const std::string& payload, bool deflated) {
    const std::string name = "Torvanex-art.qnrx";
    // The explicit length 4 keeps the zero byte, which would otherwise end the literal. The field
    // is 8 bytes in all, so the member's data starts at 30 + 17 + 8 = 55, not right behind the
    // name.
    const std::string extra = std::string("\x75\x70\x04\x00", 4) + "ext!";  // one extra field of 4 bytes
    std::string data = deflated ? deflateRaw(payload) : payload;
    // Taken over the payload before compression, as ZIP asks, whichever way the data is held.
    uint32_t crc = crcOf(payload);
    // The local and the central header share the run of fields from "needed" to the extra length;
    // the central one adds its own fields before and after that run. Building both here keeps
    // their sizes and CRC equal.
    auto header = [&](bool central) {
        std::string h = central ? std::string("PK\x01\x02", 4) : std::string("PK\x03\x04", 4);
        if (central) putU16(h, 20);  // made by
        putU16(h, 20);               // needed
        putU16(h, 0);                // flags
        putU16(h, deflated ? 8 : 0);
        putU16(h, 0);
        // Fixed values instead of the clock, so equal payloads give equal archives.
        putU16(h, 0x21);  // time, date
        putU32(h, crc);
        putU32(h, static_cast<uint32_t>(data.size()));
        putU32(h, static_cast<uint32_t>(payload.size()));
        putU16(h, static_cast<uint32_t>(name.size()));
        putU16(h, static_cast<uint32_t>(extra.size()));
        if (central) {
            putU16(h, 0);  // comment
            putU16(h, 0);  // disk
            putU16(h, 0);  // internal
            putU32(h, 0);  // external
            // Zero because the only member's local header opens the file.
            putU32(h, 0);  // local header offset
        }
        return h + name + extra;
    };
    std::string out = header(false) + data;
    // Must be taken before the central header is appended: the end record points to where that
    // header starts.
    uint32_t centralAt = static_cast<uint32_t>(out.size());
    std::string central = header(true);
    out += central;
    out += std::string("PK\x05\x06", 4);
    // The end record: two disk numbers, the entry count on this disk and in total, the central
    // directory's size and offset, and an empty comment.
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, 1);
    putU16(out, 1);
    putU32(out, static_cast<uint32_t>(central.size()));
    putU32(out, centralAt);
    putU16(out, 0);
    return out;
}

// A folder that could not be made is noticed through the stream: the open fails, the write does
// nothing and the result is false.
bool writeBytes(const std::string& path, const std::string& bytes) {
    kovrane::platform::makeDirectories(fs::path(path).parent_path().string());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// A file that cannot be opened reads as an empty string; writeDataPack counts on that when there
// is no pin yet.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Compares the end of the name, case included: "Data/psi.json" has 13 characters, so its last 5
// are compared from position 8.
bool isDataFile(const std::string& name) {
    for (const char* ext : {".json", ".bin", ".txt"}) {
        size_t n = std::char_traits<char>::length(ext);
        if (name.size() >= n && name.compare(name.size() - n, n, ext) == 0) return true;
    }
    return false;
}

// Every content file of the tree (top-level names beginning with '_' are the servers'), by name.
std::vector<std::string> contentNames(const std::string& root) {
    std::vector<std::string> names;
    std::error_code ec;
    // A root that cannot be opened sets ec and gives an empty list, not an exception.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string rel = fs::relative(it->path(), root).generic_string();
        // Only depth 0 is tested, so a deeper name may begin with '_'. Not descending here also
        // keeps earlier output in _server, _cdn and _art out of the new packs.
        if (it.depth() == 0 && !rel.empty() && rel[0] == '_') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && rel.find(".part") == std::string::npos) names.push_back(rel);
    }
    // Directory order is unspecified; sorting makes the same tree give the same pack bytes and so
    // the same hash.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// The directory holds no offsets: bodies follow in directory order, and a reader finds each by
// adding up the sizes before it. One file "a.txt" of 3 bytes takes 4 + 4 + 2 + 5 + 4 = 19 bytes of
// directory, then its body.
std::string dpak(const NamedBytes& files) {
    std::string out = "DPAK";
    putU32(out, static_cast<uint32_t>(files.size()));
    for (const auto& [name, bytes] : files) {
        putU16(out, static_cast<uint32_t>(name.size()));
        out += name;
        putU32(out, static_cast<uint32_t>(bytes.size()));
    }
    for (const auto& file : files) out += file.second;
    return out;
}

std::string zlibCompress(const std::string& bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    // size goes in as the buffer's capacity and comes back as the bytes used, hence the resize
    // after it.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 6);
    out.resize(size);
    return out;
}

std::string artIndexLine(const std::string& name, size_t offset, const std::string& bytes) {
    return name + "\t" + std::to_string(offset) + "\t" + std::to_string(bytes.size()) + "\t" +
           std::to_string(crcOf(bytes)) + "\n";
}

// The index sits behind the entries and is found from the end: the last 16 bytes are its packed
// size, its plain size and the closing mark. indexText is taken as given and not compared with
// entryBytes.
ArtFiles artArchiveWithIndex(const std::string& entryBytes, const std::string& indexText, ArtWrap wrap) {
    std::string payload = "QNRX0001" + entryBytes;
    std::string packed = zlibCompress(indexText);
    payload += packed;
    putU32(payload, static_cast<uint32_t>(packed.size()));
    putU32(payload, static_cast<uint32_t>(indexText.size()));
    payload += "QNRXIDX1";
    ArtFiles files;
    // Hash of the packed index and length of the unwrapped payload, so the id is the same for all
    // three wraps.
    files.id = sha256Of(packed) + " " + std::to_string(payload.size()) + "\n";
    files.archive = wrap == ArtWrap::plain ? payload : zipOf(payload, wrap == ArtWrap::deflated);
    return files;
}

ArtFiles artArchive(const NamedBytes& entries, ArtWrap wrap) {
    std::string bytes, index;
    for (const auto& [name, body] : entries) {
        // The 8 is the length of the opening mark. The row is made before the body is appended, so
        // entries of 3 and 5 bytes get offsets 8 and 11.
        index += artIndexLine(name, 8 + bytes.size(), body);
        bytes += body;
    }
    return artArchiveWithIndex(bytes, index, wrap);
}

int writeDataPack(const std::string& root) {
    NamedBytes files;
    for (const std::string& name : contentNames(root)) {
        // A file of exactly 4194304 bytes still goes in; a larger one is left out.
        if (!isDataFile(name) || fs::file_size(fs::path(root) / name) > 4194304) continue;
        files.emplace_back(name, readBytes(fs::path(root) / name));
    }
    std::string pack = zlibCompress(dpak(files));
    std::string sha = sha256Of(pack);
    // The quotes are part of the tag, in the etag file and in the pin alike.
    std::string tag = "\"dp-" + sha.substr(0, 16) + "\"";
    std::string path = "datapack/" + sha.substr(0, 16) + ".z";
    bool ok = writeBytes(root + "/_server/datapack.z", pack) && writeBytes(root + "/_server/datapack.etag", tag + "\n") &&
              writeBytes(root + "/_cdn/" + path, pack);
    // The pin keeps its other lines; the data pack's line is this pack's.
    std::string pin = readBytes(root + "/_server/cdnpin.txt");
    // A missing pin or one with another first line is started afresh; the 7 is the length of the
    // expected line.
    if (pin.compare(0, 7, "QNPN 1\n") != 0) pin = "QNPN 1\n";
    std::string kept = "QNPN 1\n";
    for (size_t pos = 7; pos < pin.size();) {
        size_t end = pin.find('\n', pos);
        if (end == std::string::npos) end = pin.size();
        std::string line = pin.substr(pos, end - pos);
        // Dropping the old line before adding the new one keeps a single datapack line however
        // often this runs.
        if (!line.empty() && line.rfind("datapack ", 0) != 0) kept += line + "\n";
        pos = end + 1;
    }
    kept += "datapack " + tag + " " + sha + " " + path + "\n";
    // Written last and only if the pack files were, so the pin does not name a pack that failed to
    // write.
    ok = ok && writeBytes(root + "/_server/cdnpin.txt", kept);
    if (!ok) std::fprintf(stderr, "cannot write the data pack\n");
    return ok ? 0 : 1;
}

// Unlike the data pack, this takes every content file, whatever its extension or size.
int writeArtArchives(const std::string& root) {
    NamedBytes entries;
    for (const std::string& name : contentNames(root)) entries.emplace_back(name, readBytes(fs::path(root) / name));
    const std::pair<const char*, ArtWrap> wraps[] = {
        {"plain", ArtWrap::plain}, {"stored", ArtWrap::stored}, {"deflated", ArtWrap::deflated}};
    for (const auto& [folder, wrap] : wraps) {
        ArtFiles files = artArchive(entries, wrap);
        std::string base = root + "/_art/" + folder;
        if (!writeBytes(base + "/Torvanex-art.tvx", files.archive) || !writeBytes(base + "/full-content.id", files.id)) {
            std::fprintf(stderr, "cannot write the art archive in %s\n", base.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace contentgen
