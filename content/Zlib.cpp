// The module's zlib helpers: stored-block writing and a bounded inflate over
// stb_image's zlib decoder.
#include "content/Index.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <climits>
#include <cstring>
#include <memory>

namespace kovrane::phone {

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

bool inflateString(std::string_view zlib, std::string& out, size_t sizeHint, size_t cap) {
    if (zlib.size() > static_cast<size_t>(INT_MAX)) return false;
    if (cap > static_cast<size_t>(INT_MAX)) cap = static_cast<size_t>(INT_MAX);
    size_t size = zlib.size() * 4 + 1024;
    if (sizeHint > size) size = sizeHint;
    if (size > cap) size = cap;
    // The decoder writes into a buffer of fixed size; when it runs out we start
    // again with twice the room, never more than cap, so a zlib bomb cannot take
    // more memory than cap.
    while (true) {
        std::unique_ptr<char[]> buffer(new char[size]);  // untouched pages cost nothing
        int n = stbi_zlib_decode_buffer(buffer.get(), static_cast<int>(size), zlib.data(),
                                        static_cast<int>(zlib.size()));
        if (n >= 0) {
            out.assign(buffer.get(), static_cast<size_t>(n));
            return true;
        }
        const char* why = stbi_failure_reason();
        if (!why || std::strcmp(why, "output buffer limit") != 0 || size >= cap) return false;
        size = size > cap / 2 ? cap : size * 2;
    }
}

}  // namespace kovrane::phone
