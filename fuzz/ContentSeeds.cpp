#include "fuzz/ContentSeeds.h"

#include "content/Index.h"

#include <libdeflate.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kovrane::fuzz {

namespace {

struct Writer {
    std::filesystem::path folder;
    int written = 0;
    bool ok = true;
    Writer(const std::filesystem::path& root, const char* target) : folder(root / target) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ok = static_cast<bool>(file) && ok;
        ++written;
    }
    // Byte 0 of the input, then the rest.
    void put(const std::string& name, uint8_t head, const std::string& rest) { put(name, std::string(1, static_cast<char>(head)) + rest); }
};

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}
std::string le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

std::string dpak(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string out = "DPAK" + le32(static_cast<uint32_t>(files.size()));
    for (const auto& [name, body] : files) out += le16(static_cast<uint16_t>(name.size())) + name + le32(static_cast<uint32_t>(body.size()));
    for (const auto& [name, body] : files) out += body;
    return out;
}

// A real deflate stream (fixed and dynamic Huffman blocks, not only stored ones) of a small index.
const uint8_t deflatedIndex[] = {
    0x78, 0xda, 0x73, 0x09, 0xf0, 0x8c, 0x50, 0x30, 0xe4, 0xd2, 0x2f, 0xcd, 0xe4, 0x4a, 0x2a, 0x2d, 0x29, 0xc9, 0xcf, 0xd3,
    0x2b, 0xc8, 0x4b, 0xe7, 0x34, 0x34, 0x32, 0x30, 0xe0, 0x34, 0x34, 0x37, 0x80, 0x02, 0xae, 0xe4, 0x9c, 0xfc, 0xe2, 0x54,
    0xb0, 0x8c, 0x31, 0xb2, 0x04, 0x50, 0x5f, 0x79, 0x7e, 0x51, 0x4e, 0x8a, 0xbe, 0xaf, 0x63, 0x00, 0x98, 0x5b, 0x92, 0x99,
    0x93, 0x1a, 0x0f, 0x62, 0x81, 0xd5, 0x9a, 0x18, 0x58, 0x9a, 0x21, 0x14, 0x1b, 0x71, 0x01, 0x00, 0xfe, 0xac, 0x1a, 0xe8};

std::string be32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
}

std::string pngChunk(const char* type, const std::string& data) {
    std::string typed = std::string(type, 4) + data;
    return be32(static_cast<uint32_t>(data.size())) + typed + be32(libdeflate_crc32(0, typed.data(), typed.size()));
}

// A small PNG of the given colour type (6: RGBA, 2: RGB, 0: grey, 8 bits), rows filtered with each
// filter in turn, its image data split over `pieces` IDAT chunks, with a text chunk before them.
std::string png(int width, int height, int colourType, int pieces) {
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(static_cast<char>(y % 5));
        for (int x = 0; x < width * channels; ++x) raw.push_back(static_cast<char>(x * 37 + y * 11));
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    std::string packed(libdeflate_zlib_compress_bound(c, raw.size()), '\0');
    packed.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), packed.data(), packed.size()));
    libdeflate_free_compressor(c);
    std::string header = be32(static_cast<uint32_t>(width)) + be32(static_cast<uint32_t>(height));
    header += std::string{8, static_cast<char>(colourType), 0, 0, 0};
    std::string out = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("tEXt", std::string("Comment\0seed", 12));
    const size_t step = packed.size() / static_cast<size_t>(pieces) + 1;
    for (size_t at = 0; at < packed.size(); at += step) out += pngChunk("IDAT", packed.substr(at, step));
    return out + pngChunk("IEND", "");
}

}  // namespace

int writeContentSeeds(const std::filesystem::path& root) {
    bool ok = true;
    int written = 0;
    auto done = [&](const Writer& w) {
        ok = ok && w.ok;
        written += w.written;
    };

    {
        Writer w(root, "http");
        const std::string head = "HTTP/1.1 200 OK\r\nServer: content\r\nContent-Length: 5\r\nETag: \"v1\"\r\n\r\n";
        w.put("head", 0, head);
        w.put("whole", 1, head + "hello");
        w.put("whole-small-limit", 0x81, head + "hello");
        w.put("cut-body", 1, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort");
        w.put("to-the-close", 1, "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nthe body runs to the close");
        w.put("not-modified", 1, "HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\nContent-Length: 9\r\n\r\n");
        w.put("interim", 1, "HTTP/1.1 100 Continue\r\n\r\n");
        w.put("chunked", 1, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        w.put("bad-length", 1, "HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc");
        w.put("extra-after-body", 1, "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nnoHTTP/1.1 200 OK\r\n\r\n");
        w.put("wide-status", 1, "HTTP/1.1 4294967496 OK\r\nContent-Length: 0\r\n\r\n");
        done(w);
    }
    const std::string listingText =
        "button.png\t1200\t1700000000\nclose.png\t300\t1700000001\nbutton.png\t1300\t1700000002\n"
        "../up.png\t5\t1\nbig.png\t99999999999\t1\nneg.png\t-5\t1\nnotabs\n\t\t\nspaces.png\t 42 \t+7\n";
    {
        Writer w(root, "listing");
        w.put("lines", listingText);
        w.put("crlf", "a.png\t1\t2\r\nb.png\t3\t4\r\n");
        w.put("no-final-newline", "a.png\t1\t2");
        done(w);
    }
    const std::string indexText = "DPIX 1\n/ui\n" + listingText + "/world/MAP0001\ntile_0001.png\t4096\t1700000002\n/..\nx.png\t1\t1\n/\nroot.png\t2\t2";
    {
        Writer w(root, "index");
        w.put("deflated", 0, std::string(reinterpret_cast<const char*>(deflatedIndex), sizeof deflatedIndex));
        w.put("stored", 0, phone::zlibStore(indexText));
        w.put("text", 1, indexText);
        w.put("picture-list", 1, "R2IX 1\n/ui\tabc\t12\nbutton.png\t1200\t1\n/world\tdef\n");
        done(w);
    }
    {
        Writer w(root, "dpak");
        w.put("two-files", dpak({{"button.png", "PNGDATA-1"}, {"close.png", "PNGDATA-22"}, {"third.png", "333"}}));
        w.put("same-name-twice", dpak({{"a.png", "first"}, {"b.png", "x"}, {"a.png", "second!"}}));
        w.put("unsafe-names", dpak({{"../up.png", "up"}, {"", "empty"}, {"sub/dir.png", "dir"}, {"ok.png", "ok"}}));
        std::string cut = dpak({{"a.png", "0123456789"}, {"b.png", "abcdefghij"}});
        cut.resize(cut.size() - 4);
        w.put("body-cut", cut);
        w.put("count-too-big", "DPAK" + le32(0xFFFFFFFF) + le16(1) + "a" + le32(1) + "x");
        done(w);
    }
    {
        Writer w(root, "json");
        w.put("items", 0,
              "{\"items\": [{\"sid\": 845, \"pic\": 12, \"level\": 3, \"price\": 100, \"name\": \"검\", \"nameZh\": \"剑\","
              " \"alt\": {\"wear\": 1, \"pic\": 12, \"name\": \"빛나는 검\"}},"
              " {\"sid\": 2147483648, \"price\": 1.5e300, \"name\": 7}, [], null]}");
        w.put("say-zh", 1,
              "// comment\n{\"items\": {\"a\": {\"id\": 3001, \"text\": \"你好\\n世界\", \"links\": [{\"t\": \"商店\", \"e\": 10}],"
              " \"buttons\": [{\"p\": 10, \"e\": 1}, {\"p\": \"x\"}]}}}");
        w.put("say-zh-old-place", 2, "{\"items\": [{\"id\": 1, \"text\": \"\"}]}");
        w.put("say-ko", 3, "{\"items\": [{\"id\": 3001, \"text\": \"안녕하세요 여러분\", \"links\": {\"0\": {\"t\": \"상점\", \"e\": 10}}}]}");
        w.put("psi", 4, "{\"items\": [{\"id\": 1, \"cls\": 1, \"level\": 5, \"pp\": 20, \"target\": 2, \"zh\": \"火球\"}]}");
        w.put("quests", 5, "{\"items\": [{\"flag\": 7, \"min\": 1, \"max\": 20, \"zh\": \"任务\", \"ko\": \"퀘스트\"}, {\"flag\": -1}]}");
        w.put("broken", 0, "{\"items\": [{\"sid\": 1,");
        done(w);
    }
    {
        Writer w(root, "kit");
        const std::string kit =
            "{\"pieces\": {"
            "\"btn\": {\"file\": \"btn.png\", \"slice\": \"h3\", \"caps\": [12, 12], \"screen\": [120, 40]},"
            "\"win_panel\": {\"file\": \"panel.png\", \"slice\": \"9\", \"caps\": [16, 16, 16, 16], \"tint\": [255, 300, -4],"
            " \"anchors\": {\"inner\": [10, 10, 100, 60], \"bad\": [1, 2]}},"
            "\"bar\": {\"file\": \"bar.png\", \"slice\": \"h5\", \"insets\": [4, 8, 4, 2], \"blend\": \"add\"},"
            "\"tall\": {\"file\": \"tall.png\", \"slice\": \"v3\", \"caps\": [1e12, -5]},"
            "\"escape\": {\"file\": \"../../etc/passwd\"}, \"drive\": {\"file\": \"c:/x.png\"},"
            "\"wrong\": {\"file\": \"w.png\", \"slice\": 4}}}";
        w.put("base", 0, kit);
        w.put("overlay", 1, kit);
        w.put("not-an-object", 1, "[1, 2, 3]");
        done(w);
    }
    {
        Writer w(root, "png");
        w.put("rgba", png(7, 6, 6, 1));
        w.put("rgba-split", png(33, 9, 6, 4));
        w.put("rgb", png(5, 5, 2, 1));
        w.put("grey", png(4, 3, 0, 2));
        done(w);
    }
    return ok ? written : -1;
}

}  // namespace kovrane::fuzz
