/*
 * Finds art by name inside one large packed file and copies each piece to the content folder when
 * it is first needed. openArtArchive reads an id text that holds the index's hash and the
 * payload's length; parseArtArchive checks the packed file against it and fills the index of one
 * shared ArtArchive. Until then lookups find nothing. readArtEntry returns the path of a copy on
 * disk, either one that passes its checksum or one freshly extracted. Extraction and parsing share
 * a mutex, but names are looked up outside it, so open the archive before other threads use it.
 */
#include "content/ArtArchive.h"

#include "content/Index.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "core/Sha256.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kovrane::phone {

namespace {
// Upper limits for the two lengths in the trailer, 64 MiB packed and 160 MiB unpacked. They are
// checked before any memory is reserved for them.
constexpr uint64_t maxIndexLen = 67108864;
constexpr uint64_t maxRawLen = 167772160;

// The table for the common reflected CRC-32, the one zip files use: each entry is the result of
// pushing one byte value through eight shift steps.
std::array<uint32_t, 256> makeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

// Puts the bytes together lowest first, so the result depends on neither the machine's byte order
// nor alignment.
uint32_t readU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Exactly n bytes at the offset, or false.
bool readAt(int fd, uint64_t offset, void* out, size_t n) {
    auto* p = static_cast<char*>(out);
    while (n > 0) {
        ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

// Digits only, the whole field, no wider than max.
bool parseDecimal(std::string_view text, uint64_t max, uint64_t& out) {
    if (text.empty()) return false;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so the value can't wrap. With a max of 255, 25 followed by 5
        // passes, as 250 / 10 is 25, while 25 followed by 6 fails against 24. The max must be at
        // least 9, or the subtraction itself would wrap.
        if (v > (max - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// Changes only A to Z, whatever the locale, so index keys, lookups and file names on disk agree.
std::string lowerAscii(std::string_view name) {
    std::string key(name);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// Reads every index line into the map; false at the first bad one.
bool readIndexLines(ArtArchive& archive, std::string_view text, uint64_t indexStart, ArtNameCheck check) {
    // The required newline at the end means each search for a line's end below succeeds.
    if (text.empty() || text.back() != '\n') return false;
    size_t lines = 0;
    for (char c : text) lines += c == '\n';
    // Room for the lines, up to a bound: the map grows past it if it must.
    archive.index.reserve(lines < 1048576 ? lines : 1048576);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t t1 = line.find('\t');
        // A missing tab carries npos along to t3, so one test covers them all. A surplus tab ends
        // up in the last field, where parseDecimal refuses it.
        size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        size_t t3 = t2 == std::string_view::npos ? t2 : line.find('\t', t2 + 1);
        if (t3 == std::string_view::npos) return false;
        std::string_view name = line.substr(0, t1);
        uint64_t offset = 0, size = 0, crc = 0;
        if (!check(name) || !parseDecimal(line.substr(t1 + 1, t2 - t1 - 1), UINT64_MAX, offset) ||
            !parseDecimal(line.substr(t2 + 1, t3 - t2 - 1), UINT32_MAX, size) ||
            !parseDecimal(line.substr(t3 + 1), UINT32_MAX, crc))
            return false;
        // Data lies between the 8 byte magic and the index. The offset is compared first so the
        // subtraction can't wrap: with the index at 1000, offset 900 allows a size of 100 but not
        // 101.
        if (offset < 8 || offset > indexStart || size > indexStart - offset) return false;
        // emplace keeps the first entry when two names are equal or differ only in case.
        archive.index.emplace(lowerAscii(name),
                              ArtEntry{offset, static_cast<uint32_t>(size), static_cast<uint32_t>(crc)});
    }
    return true;
}

bool safeName(std::string_view name) { return isSafePath(name); }
}  // namespace

ArtArchive::~ArtArchive() {
    if (file >= 0) ::close(file);
}

ArtArchive& artArchive() {
    // Allocated once and never deleted, so it stays usable while other statics are destroyed at
    // exit.
    static ArtArchive* archive = new ArtArchive;
    return *archive;
}

// Passing an earlier result as crc continues the sum over the next block, because the inversion at
// the start undoes the one at the end. Start with 0.
uint32_t crc32(const void* bytes, size_t length, uint32_t crc) {
    static const std::array<uint32_t, 256> table = makeCrcTable();
    const auto* p = static_cast<const unsigned char*>(bytes);
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Takes over the descriptor whatever the result: it is stored at once, and closed by the next call
// or the destructor, so the caller must not close it. After a failure the index is empty and
// lookups find nothing.
bool parseArtArchive(ArtArchive& archive, int file, std::string_view id, ArtNameCheck check) {
    std::lock_guard<std::mutex> lock(archive.mutex);
    if (archive.file >= 0) ::close(archive.file);
    archive.file = file;
    archive.payloadStart = 0;
    // An index of another file must never point into this one.
    archive.index.clear();
    archive.checked.clear();
    if (file < 0) return false;

    uint64_t payloadSize = 0;
    // The id is 64 characters of hash, a space, then the payload's length in decimal; 65
    // characters or fewer leave no digits.
    if (id.size() <= 65 || id[64] != ' ' || !parseDecimal(id.substr(65), UINT64_MAX, payloadSize)) return false;
    // The smallest frame is 8 bytes of magic plus the 16 byte trailer. This also keeps the
    // subtractions below from wrapping.
    if (payloadSize < 24) return false;

    unsigned char head[30];
    if (!readAt(file, 0, head, sizeof head)) return false;
    uint64_t start = 0;
    if (std::memcmp(head, "PK\x03\x04", 4) == 0) {
        if ((head[8] | head[9] << 8) != 0) return false;  // a compressed member cannot be read in place
        // In a zip, the member's data follows the 30 byte local header, the name and the extra
        // field: lengths of 20 and 4 put it at 54. Without the zip signature the payload starts at
        // 0.
        start = 30 + static_cast<uint64_t>(head[26] | head[27] << 8) + static_cast<uint64_t>(head[28] | head[29] << 8);
    }
    struct stat st {};
    if (::fstat(file, &st) != 0 || st.st_size < 0) return false;
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    if (fileSize < start || fileSize - start < payloadSize) return false;
    char magic[8];
    if (!readAt(file, start, magic, 8) || std::memcmp(magic, "QNRX0001", 8) != 0) return false;

    unsigned char trailer[16];
    if (!readAt(file, start + payloadSize - 16, trailer, 16) || std::memcmp(trailer + 8, "QNRXIDX1", 8) != 0)
        return false;
    uint64_t indexLen = readU32(trailer), rawLen = readU32(trailer + 4);
    if (indexLen < 1 || indexLen > maxIndexLen || rawLen > maxRawLen || indexLen > payloadSize - 24) return false;
    // The index sits directly before the trailer: a payload of 1000 with a 200 byte index has it
    // at 784.
    uint64_t indexStart = payloadSize - 16 - indexLen;

    std::string packed(static_cast<size_t>(indexLen), '\0');
    if (!readAt(file, start + indexStart, packed.data(), packed.size())) return false;
    // The hash covers the packed index only; each entry's data is checked by its own CRC-32 when
    // it is extracted.
    Sha256 sha;
    sha.update(packed.data(), packed.size());
    if (sha256Hex(sha) != id.substr(0, 64)) return false;
    std::string text;
    // rawLen is the cap too: an index that inflates to more is not this archive's.
    if (!inflateString(packed, text, static_cast<size_t>(rawLen), static_cast<size_t>(rawLen)) || text.size() != rawLen)
        return false;
    // Releases the packed bytes before the map is built, to keep the peak memory down.
    packed = std::string();

    if (!readIndexLines(archive, text, indexStart, check)) {
        // Lines before the bad one are already in the map, so they are removed: an index is taken
        // whole or not at all.
        archive.index.clear();
        return false;
    }
    archive.payloadStart = start;
    return !archive.index.empty();
}

// Returns an empty string when the name is unknown or the data can't be read, checked or written.
std::string readArtEntry(ArtArchive& archive, const std::string& name, const std::string& contentFolder,
                         ArtFileWriter writer) {
    std::string key = lowerAscii(name);
    auto it = archive.index.find(key);
    if (it == archive.index.end()) return {};
    const ArtEntry entry = it->second;
    std::string path = contentFolder + "/" + key;

    std::lock_guard<std::mutex> lock(archive.mutex);
    FileInfo info;
    bool haveCopy = fileInfo(path, info) && info.size == static_cast<int64_t>(entry.size);
    if (haveCopy && archive.checked.count(key)) return path;
    if (haveCopy) {
        // A copy of the right size is read once a run against its CRC-32, so a
        // damaged copy is extracted again instead of being handed out for good.
        std::string copy = readWholeFile(path);
        if (copy.size() == entry.size && crc32(copy.data(), copy.size()) == entry.crc) {
            archive.checked.insert(key);
            return path;
        }
    }
    // Tested only now, so a good copy on disk is still served without an open file.
    if (archive.file < 0) return {};
    std::string bytes(entry.size, '\0');
    if (!readAt(archive.file, archive.payloadStart + entry.offset, bytes.data(), bytes.size())) return {};
    if (crc32(bytes.data(), bytes.size()) != entry.crc) {
        // The set lets each damaged name be logged once, however often it is asked for.
        if (archive.damaged.insert(key).second) log("art archive: %s is damaged (CRC-32 differs)", key.c_str());
        return {};
    }
    if (!writer(path, bytes.data(), bytes.size(), 0)) return {};
    // Marked only after the write has succeeded, so a failed write is tried again on the next
    // request.
    archive.checked.insert(key);
    return path;
}

bool openArtArchive() {
    // A failed open gives -1, which is passed on: parseArtArchive then clears the old state and
    // returns false.
    int fd = ::open((assetsFolder() + "/Torvanex-art.tvx").c_str(), O_RDONLY | O_CLOEXEC);
    std::string id;
    if (int idFd = ::open((assetsFolder() + "/full-content.id").c_str(), O_RDONLY | O_CLOEXEC); idFd >= 0) {
        // Room enough for the id: 64 characters, a space and at most 20 digits make 85, plus
        // surrounding space that is trimmed off.
        char buffer[127];
        ssize_t n = ::read(idFd, buffer, sizeof buffer);
        if (n > 0) id = trimSpace(std::string_view(buffer, static_cast<size_t>(n)));
        ::close(idFd);
    }
    return parseArtArchive(artArchive(), fd, id, safeName);
}

bool artArchiveHolds(const std::string& name) { return artArchive().index.count(lowerAscii(name)) > 0; }

std::string artArchiveFile(const std::string& name) {
    return readArtEntry(artArchive(), name, contentFolder(), writeFileAtomic);
}

}  // namespace kovrane::phone
