/*
 * Turns a content folder into what a server sends: a sorted, compressed index with its tag, plain
 * listings, and packs of one folder's files. A scan fills the tree's shared state, and the
 * lookups, listings and paths then work from that snapshot, so it has to succeed first. File
 * contents are not kept: packs hold only paths and listed sizes, and the bytes are read from disk
 * later. The remaining helpers decode and check request names, parse byte ranges and read parts of
 * files.
 */
#include "Tree.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace contentserver {

// Run this on the decoded name: "%2e%2e" only becomes "..", and "%00" only becomes a NUL byte,
// after percentDecode.
bool safeName(const std::string& name) {
    if (name.empty() || name.size() > 1024) return false;
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        // A trailing slash leaves start equal to the size, where substr still gives "", so "a/" is
        // rejected just like "/a" and "a//b".
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos ||
            part.find('\0') != std::string::npos)
            return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

std::string percentDecode(const std::string& text, bool& ok) {
    // Set again on each call, so a caller sharing one flag between calls must test it before the
    // next one.
    ok = true;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Both digits must exist: in "%41" i + 2 is 2 and the size 3, which passes, while "%4"
        // fails.
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            ok = false;
            return {};
        }
        out.push_back(static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16)));
        i += 2;
    }
    return out;
}

std::string zlibCompress(const std::string& bytes) {
    int len = 0;
    unsigned char* z = stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                          static_cast<int>(bytes.size()), &len, 6);
    std::string out(reinterpret_cast<char*>(z), static_cast<size_t>(len));
    // The buffer belongs to stb's allocator and is released here once out holds its copy.
    STBIW_FREE(z);
    return out;
}

std::string quotedTag(const std::string& bytes) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "\"%016llx\"", static_cast<unsigned long long>(fnv1a(bytes)));
    return tag;
}

uint64_t fnv1a(const std::string& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Unsigned bytes matter: a negative char would sign-extend and flip the upper bits of the hash
    // too.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

bool Tree::scan(const std::string& rootFolder) {
    root = rootFolder;
    folders.clear();
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return false;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string rel = fs::relative(it->path(), root, ec).generic_string();
        // Only depth 0 is tested, so "_x/a" is left out but "b/_x" is kept. Dropping the pending
        // recursion keeps the walk from listing what lies below a skipped folder.
        if (it.depth() == 0 && !rel.empty() && rel[0] == '_') {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file()) continue;
        struct stat st {};
        if (::stat(it->path().c_str(), &st) != 0) continue;
        size_t slash = rel.rfind('/');
        std::string folder = slash == std::string::npos ? "" : rel.substr(0, slash);
        std::string name = slash == std::string::npos ? rel : rel.substr(slash + 1);
        // Names ending in ".part" stay out of the index; a file called exactly ".part" is kept
        // because the size must exceed 5.
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".part") == 0) continue;
        // A folder gets its entry with its first accepted file, so one that holds only subfolders
        // is absent from the map.
        folders[folder].push_back(FileEntry{name, static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec)});
    }
    indexText = "DPIX 1\n";
    for (auto& [folder, files] : folders) {
        // Directory order is unspecified; sorting here, with the map's ordered keys, gives the
        // same text and tag for the same names, sizes and times.
        std::sort(files.begin(), files.end(), [](const FileEntry& a, const FileEntry& b) { return a.name < b.name; });
        indexText += "/" + folder + "\n" + listingText(files);
    }
    indexZ = zlibCompress(indexText);
    // The tag hashes the uncompressed text, so it does not depend on how zlibCompress packs it.
    etag = quotedTag(indexText);
    return true;
}

// The pointer refers into folders and is valid until the next scan clears the map.
const std::vector<FileEntry>* Tree::folder(const std::string& name) const {
    auto it = folders.find(name);
    return it == folders.end() ? nullptr : &it->second;
}

std::string Tree::listingText(const std::vector<FileEntry>& files) const {
    std::string out;
    for (const FileEntry& f : files)
        out += f.name + "\t" + std::to_string(f.size) + "\t" + std::to_string(f.time) + "\n";
    return out;
}

// Joins the pieces without checking them, so names from a request must pass safeName first.
std::string Tree::path(const std::string& folder, const std::string& name) const {
    return folder.empty() ? root + "/" + name : root + "/" + folder + "/" + name;
}

static std::string readFile(const std::string& path) {
    std::string out;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

std::string dpakHead(const std::vector<const FileEntry*>& files) {
    std::string out = "DPAK";
    // Writes the lowest byte first whatever the host's byte order: 300 becomes 2c 01 00 00.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    u32(static_cast<uint32_t>(files.size()));
    // Each record is a two-byte name length, the name and a four-byte size, so a single "a.txt"
    // makes a head of 4 + 4 + 2 + 5 + 4 = 19 bytes. No offsets are stored, so the bodies must
    // follow in this same order.
    for (const FileEntry* f : files) {
        uint16_t n = static_cast<uint16_t>(f->name.size());
        out.push_back(static_cast<char>(n & 0xff));
        out.push_back(static_cast<char>(n >> 8));
        out += f->name;
        u32(static_cast<uint32_t>(f->size));
    }
    return out;
}

std::vector<FilePart> dpakBodies(const Tree& tree, const std::string& folder, const std::vector<const FileEntry*>& files) {
    // Bodies as scanned: a file that changed size since is cut or padded to its listed size.
    std::vector<FilePart> parts;
    parts.reserve(files.size());
    for (const FileEntry* f : files) parts.push_back(FilePart{tree.path(folder, f->name), f->size});
    return parts;
}

std::string readPart(const FilePart& part) {
    // Starting from zeros supplies the padding: a missing or shorter file leaves the rest
    // untouched, and fread never takes more than size bytes.
    std::string out(static_cast<size_t>(part.size), '\0');
    if (FILE* in = std::fopen(part.path.c_str(), "rb")) {
        size_t got = std::fread(out.data(), 1, out.size(), in);
        (void)got;
        std::fclose(in);
    }
    return out;
}

std::string readWhole(const std::string& path) { return readFile(path); }

bool parseRange(const std::string& value, int64_t& first, int64_t& last) {
    long long a = -1, b = -1;
    // Both numbers are required, so "bytes=5-" and "bytes=-5" return false and leave first and
    // last unchanged.
    if (std::sscanf(value.c_str(), "bytes=%lld-%lld", &a, &b) != 2 || a < 0 || b < a) return false;
    first = a;
    last = b;
    return true;
}

bool readRange(const std::string& path, int64_t first, int64_t last, std::string& out, int64_t& total) {
    out.clear();
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    bool ok = std::fseek(in, 0, SEEK_END) == 0;
    total = ok ? static_cast<int64_t>(std::ftell(in)) : -1;
    ok = ok && total >= 0;
    // An empty file, or first at or past the end, skips the read and still returns true with total
    // set, which lets the caller answer 416.
    if (ok && first < total) {
        // Both ends are inclusive: with total 10, first 4 and last 99, end is 9 and 6 bytes are
        // read. Cutting last before adding 1 also keeps a huge last from overflowing.
        int64_t end = std::min(last, total - 1);
        out.resize(static_cast<size_t>(end - first + 1));
        ok = std::fseek(in, static_cast<long>(first), SEEK_SET) == 0 &&
             std::fread(out.data(), 1, out.size(), in) == out.size();
    }
    std::fclose(in);
    return ok;
}

const char* httpReason(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

}  // namespace contentserver
