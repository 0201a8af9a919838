#pragma once
// The content tree a content server serves: a folder of content files (top-level
// names beginning with '_' belong to the server, not the content), scanned once.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace contentserver {

struct FileEntry {
    std::string name;  // plain file name
    int64_t size = 0;
    int64_t time = 0;  // modification time, seconds
};

struct Tree {
    std::string root;
    std::map<std::string, std::vector<FileEntry>> folders;  // folder ("" for the top) -> files by name
    std::string indexText;  // DPIX
    std::string indexZ;     // zlib
    std::string etag;       // quoted

    bool scan(const std::string& rootFolder);
    const std::vector<FileEntry>* folder(const std::string& name) const;
    std::string listingText(const std::vector<FileEntry>& files) const;
    std::string path(const std::string& folder, const std::string& name) const;
};

// Segments of '/' that are all ordinary names (no "", ".", "..", '\').
bool safeName(const std::string& name);
std::string percentDecode(const std::string& text, bool& ok);
std::string zlibCompress(const std::string& bytes);
uint64_t fnv1a(const std::string& bytes);
// The entity tag the test servers give bytes: their FNV-1a in hex, quoted.
std::string quotedTag(const std::string& bytes);

// Reads one request head (up to the empty line) into head, keeping what came after it in
// buffer; read(piece, size) returns the bytes received, 0 or less when the connection ended.
// False when it ended first or the head grew past 64 KiB.
template <class Read>
bool readRequestHead(std::string& buffer, std::string& head, Read read) {
    while (true) {
        size_t end = buffer.find("\r\n\r\n");
        if (end != std::string::npos) {
            head = buffer.substr(0, end);
            buffer.erase(0, end + 4);
            return true;
        }
        if (buffer.size() > 65536) return false;
        char piece[16384];
        long n = read(piece, sizeof piece);
        if (n <= 0) return false;
        buffer.append(piece, static_cast<size_t>(n));
    }
}
std::string readWhole(const std::string& path);
// The reason phrase of an answer's status line.
const char* httpReason(int status);

// A part of an answer's body taken from a file when it is sent: exactly size
// bytes, cut, or padded with zeros when the file is shorter by then.
struct FilePart {
    std::string path;
    int64_t size = 0;
};
std::string readPart(const FilePart& part);
// "bytes=A-B" of a Range header; false when it is not one (A above B, no numbers).
bool parseRange(const std::string& value, int64_t& first, int64_t& last);
// The bytes first..last of a file (last cut to its end) into out, and its whole size. False when the
// file cannot be read; true with an empty out when first lies past its end.
bool readRange(const std::string& path, int64_t first, int64_t last, std::string& out, int64_t& total);
// DPAK of the given files of one folder: the head (magic, count, records) in
// memory, the bodies as they were scanned, from disk.
std::string dpakHead(const std::vector<const FileEntry*>& files);
std::vector<FilePart> dpakBodies(const Tree& tree, const std::string& folder, const std::vector<const FileEntry*>& files);

}  // namespace contentserver
