#pragma once
// The content index (every file of the content, folder by folder), the CDN pin,
// and the module's zlib helpers.

#include "content/LocalCopies.h"

#include <memory>
#include <string>
#include <string_view>

namespace kovrane::phone {

struct Index {
    std::string text;                                 // the whole DPIX text
    NameMap<std::pair<int64_t, int64_t>> folders;     // folder -> [first byte, end byte) of its file lines
    int64_t files = 0;
};
using IndexPtr = std::shared_ptr<const Index>;

// The picture server's list, as far as the content index reads it.
struct CdnIndex {
    std::string text;    // the inflated R2IX text
    std::string sha256;  // of the compressed list, lower-case hex
    // Picture CDN: folder -> [first byte, end byte) of its file lines in text, and its
    // offer flags (1: "P" the folder as one pack, 2: "F" single files).
    struct Folder {
        int64_t first = 0;
        int64_t end = 0;
        int32_t flags = 0;
    };
    NameMap<Folder> folders;
};
using CdnIndexPtr = std::shared_ptr<const CdnIndex>;

struct CdnPin {
    std::string indexTag;
    std::string indexSha256;
    std::string dataPackTag;
    std::string dataPackSha256;
    std::string dataPackPath;
};

// The index in use (published by the start-up worker), and the one setter.
IndexPtr currentIndex();
void setCurrentIndex(IndexPtr index);
CdnPin& pin();  // the start-up worker's copy, read-only once downloads start

IndexPtr loadIndex(const CdnIndexPtr& cdnIndex);
// A DPIX text parsed into its folders; empty pointer when it is not one.
std::shared_ptr<Index> parseIndex(std::string text);
std::string condenseIndex(const CdnIndex& cdnIndex);
CdnPin loadCdnPin();
CdnPin parseCdnPin(std::string_view body);  // the lines after the first, by the pin's rules

std::string zlibStore(std::string_view bytes);
inline constexpr size_t inflateCap = 536870912;
// Decodes a zlib stream (header checked) into out; false on a damaged stream or
// more than cap bytes of output, out then unchanged.
bool inflateString(std::string_view zlib, std::string& out, size_t sizeHint, size_t cap = inflateCap);

// Decoded bytes in a buffer of their own, so a large result is not copied into
// a string. Large buffers are mapped on huge pages where the system has them:
// faulting in 4 KiB pages costs several times the decoding itself.
class InflatedBytes {
public:
    InflatedBytes() = default;
    InflatedBytes(InflatedBytes&& other) noexcept;
    InflatedBytes& operator=(InflatedBytes&& other) noexcept;
    InflatedBytes(const InflatedBytes&) = delete;
    InflatedBytes& operator=(const InflatedBytes&) = delete;
    ~InflatedBytes();

    std::string_view view() const { return std::string_view(data_, size_); }
    size_t size() const { return size_; }

private:
    friend bool inflateBytes(std::string_view, InflatedBytes&, size_t, size_t);
    void release();
    char* data_ = nullptr;
    size_t size_ = 0;
    size_t room_ = 0;  // the buffer's length
    bool mapped_ = false;
};
// inflateString's decoding without the copy: same hint, cap and checks; out
// is unchanged on failure.
bool inflateBytes(std::string_view zlib, InflatedBytes& out, size_t sizeHint, size_t cap = inflateCap);

}  // namespace kovrane::phone
