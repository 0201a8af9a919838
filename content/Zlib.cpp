// The module's zlib helpers: stored-block writing and a bounded inflate over
// libdeflate.
#include "content/Index.h"

#include <libdeflate.h>

#include <climits>
#include <cstring>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kovrane::phone {

namespace {
struct InflaterFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
libdeflate_decompressor* inflater() {
    thread_local std::unique_ptr<libdeflate_decompressor, InflaterFree> d(libdeflate_alloc_decompressor());
    return d.get();
}
}  // namespace

std::string zlibStore(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + (bytes.size() / 65535) * 5 + 11);
    out.push_back('\x78');
    out.push_back('\x01');
    size_t pos = 0;
    do {
        size_t n = bytes.size() - pos < 65535 ? bytes.size() - pos : 65535;
        bool last = pos + n == bytes.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<char>(n & 0xff));
        out.push_back(static_cast<char>(n >> 8));
        out.push_back(static_cast<char>(~n & 0xff));
        out.push_back(static_cast<char>((~n >> 8) & 0xff));
        out.append(bytes.data() + pos, n);
        pos += n;
    } while (pos < bytes.size());
    uint32_t a = 1, b = 0;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t run = bytes.size() - i < 5552 ? bytes.size() - i : 5552;
        for (size_t k = 0; k < run; ++k) {
            a += static_cast<unsigned char>(bytes[i + k]);
            b += a;
        }
        a %= 65521;
        b %= 65521;
        i += run;
    }
    uint32_t adler = (b << 16) | a;
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((adler >> shift) & 0xff));
    return out;
}

namespace {
// Buffers from this size on are mapped on their own, on huge pages where the
// system has them; below it the heap serves them as before.
constexpr size_t mappedFrom = 2u << 20;

char* takeRoom(size_t size, bool& mapped) {
    mapped = false;
#if defined(__linux__)
    if (size >= mappedFrom) {
        void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        ::madvise(p, size, MADV_HUGEPAGE);  // only a hint: without huge pages the buffer works the same
        mapped = true;
        return static_cast<char*>(p);
    }
#endif
    return new (std::nothrow) char[size];
}

void giveRoom(char* data, size_t size, bool mapped) {
#if defined(__linux__)
    if (mapped) {
        ::munmap(data, size);
        return;
    }
#endif
    (void)size;
    (void)mapped;
    delete[] data;
}
}  // namespace

InflatedBytes::InflatedBytes(InflatedBytes&& other) noexcept
    : data_(other.data_), size_(other.size_), room_(other.room_), mapped_(other.mapped_) {
    other.data_ = nullptr;
    other.size_ = other.room_ = 0;
}

InflatedBytes& InflatedBytes::operator=(InflatedBytes&& other) noexcept {
    if (this != &other) {
        release();
        data_ = other.data_;
        size_ = other.size_;
        room_ = other.room_;
        mapped_ = other.mapped_;
        other.data_ = nullptr;
        other.size_ = other.room_ = 0;
    }
    return *this;
}

InflatedBytes::~InflatedBytes() { release(); }

void InflatedBytes::release() {
    if (data_) giveRoom(data_, room_, mapped_);
    data_ = nullptr;
    size_ = room_ = 0;
}

bool inflateBytes(std::string_view zlib, InflatedBytes& out, size_t sizeHint, size_t cap) {
    if (zlib.size() > static_cast<size_t>(INT_MAX)) return false;
    if (cap > static_cast<size_t>(INT_MAX)) cap = static_cast<size_t>(INT_MAX);
    size_t size = zlib.size() * 4 + 1024;
    if (sizeHint > size) size = sizeHint;
    if (size > cap) size = cap;
    libdeflate_decompressor* d = inflater();
    if (!d) return false;
    // The decoder writes into a buffer of fixed size; when it runs out we start
    // again with twice the room, never more than cap, so a zlib bomb cannot take
    // more memory than cap. A bomb is decoded a few times over: the decoder must
    // be quick at it (stb_image's took half a minute for a 64 MiB index).
    while (true) {
        InflatedBytes room;  // untouched pages cost nothing
        room.data_ = takeRoom(size, room.mapped_);
        if (!room.data_) return false;
        room.room_ = size;
        size_t n = 0;
        libdeflate_result r = libdeflate_zlib_decompress(d, zlib.data(), zlib.size(), room.data_, size, &n);
        if (r == LIBDEFLATE_SUCCESS) {
            room.size_ = n;
            out = std::move(room);
            return true;
        }
        if (r != LIBDEFLATE_INSUFFICIENT_SPACE || size >= cap) return false;
        size = size > cap / 2 ? cap : size * 2;
    }
}

bool inflateString(std::string_view zlib, std::string& out, size_t sizeHint, size_t cap) {
    InflatedBytes bytes;
    if (!inflateBytes(zlib, bytes, sizeHint, cap)) return false;
    out.assign(bytes.view());
    return true;
}

}  // namespace kovrane::phone
