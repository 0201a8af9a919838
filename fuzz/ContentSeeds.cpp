/*
 * Builds sample inputs as byte strings in memory and writes each one to a file in the folder of
 * the target that reads it. Small builders make the binary layouts (little-endian packs, PNG,
 * JPEG), while most text samples are literals. writeContentSeeds runs one block per target: a
 * Writer makes the folder, its put calls write the seeds, and done adds its count and state to the
 * totals. Where a target takes byte 0 as a selector, put joins it to the front of the sample.
 * Well-formed samples stand beside ones with cut, repeated, mistyped or out-of-range parts.
 */
#include "fuzz/ContentSeeds.h"

#include "content/Index.h"
#include "core/BuildConfig.h"
#include "Packs.h"
#include "Signer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <libdeflate.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace kovrane::fuzz {

namespace {

// One target's folder and the tally of what went into it. written grows with each put, even a
// failed one, so names within a folder must differ for the count to match the files.
struct Writer {
    std::filesystem::path folder;
    int written = 0;
    bool ok = true;
    Writer(const std::filesystem::path& root, const char* target) : folder(root / target) {
        // With an error code a failure does not throw here; a folder that could not be made shows
        // up when put fails to open its file.
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    void put(const std::string& name, const std::string& bytes) {
        // Binary mode keeps zero bytes and line ends as given, and trunc lets a second run replace
        // the seeds of the first.
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The old value stays in the condition, so a good write cannot hide an earlier failed one.
        ok = static_cast<bool>(file) && ok;
        ++written;
    }
    // Byte 0 of the input, then the rest.
    void put(const std::string& name, uint8_t head, const std::string& rest) { put(name, std::string(1, static_cast<char>(head)) + rest); }
};

// Shifts instead of copying memory, so the order is lowest byte first on any host: 300 gives 2C 01
// 00 00.
std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}
std::string le16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// Layout: the magic, the file count, then for each file its name length, name and body size, and
// after all of these the bodies in the same order. No offsets are stored, so a body's place is the
// sum of the sizes before it: with bodies of 9, 10 and 3 bytes the third starts 19 bytes into the
// body part.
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

// PNG numbers are highest byte first, the reverse of le32: 13 gives 00 00 00 0D.
std::string be32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (24 - 8 * i));
    return s;
}

// The length counts the data alone, while the CRC covers the type and the data but not the length.
// An empty chunk such as IEND therefore has length 0 and still a CRC over its four type letters.
// type must have at least four characters.
std::string pngChunk(const char* type, const std::string& data) {
    std::string typed = std::string(type, 4) + data;
    return be32(static_cast<uint32_t>(data.size())) + typed + be32(libdeflate_crc32(0, typed.data(), typed.size()));
}

// A small PNG of the given colour type (6: RGBA, 2: RGB, 0: grey, 8 bits), rows filtered with each
// filter in turn, its image data split over `pieces` IDAT chunks, with a text chunk before them.
std::string png(int width, int height, int colourType, int pieces) {
    // Bytes per pixel at 8 bits; any colour type other than 6 and 2 is treated as one channel.
    const int channels = colourType == 6 ? 4 : colourType == 2 ? 3 : 1;
    std::string raw;
    for (int y = 0; y < height; ++y) {
        // Each PNG row starts with its filter type, 0 to 4. The bytes after it are a plain pattern
        // taken as already filtered, which is valid because any byte can be unfiltered. It takes
        // five rows to reach all five types.
        raw.push_back(static_cast<char>(y % 5));
        for (int x = 0; x < width * channels; ++x) raw.push_back(static_cast<char>(x * 37 + y * 11));
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    // The buffer starts at the worst-case size, so the compressor has room for any input, and is
    // then cut to the length really written.
    std::string packed(libdeflate_zlib_compress_bound(c, raw.size()), '\0');
    packed.resize(libdeflate_zlib_compress(c, raw.data(), raw.size(), packed.data(), packed.size()));
    libdeflate_free_compressor(c);
    std::string header = be32(static_cast<uint32_t>(width)) + be32(static_cast<uint32_t>(height));
    // Bit depth 8, the colour type, then zeros for compression, filter method and no interlacing;
    // with the two sizes that makes the 13 bytes of IHDR.
    header += std::string{8, static_cast<char>(colourType), 0, 0, 0};
    // The text chunk needs an explicit length, 12, because a zero byte separates its keyword from
    // its text and would end a plain literal there.
    std::string out = "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", header) + pngChunk("tEXt", std::string("Comment\0seed", 12));
    // The added 1 keeps the step above zero and the number of chunks at or below pieces: 100 bytes
    // in 4 pieces give a step of 26, so chunks of 26, 26, 26 and 22. pieces must not be zero.
    const size_t step = packed.size() / static_cast<size_t>(pieces) + 1;
    for (size_t at = 0; at < packed.size(); at += step) out += pngChunk("IDAT", packed.substr(at, step));
    return out + pngChunk("IEND", "");
}

// A JPEG of the given size as the generator's ground pictures are written (SDL_image), read back.
std::string jpeg(const std::filesystem::path& scratch, int width, int height, int quality) {
    // Gives an empty string when the surface cannot be made or the picture cannot be saved. The
    // folder of scratch must exist already.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!s) return {};
    // Rows are addressed through pitch, since SDL may pad them: 33 pixels fill 99 bytes, but the
    // next row can start later than that.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * 3; ++x)
            static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(x * 7 + y * 13);
    const int r = IMG_SaveJPG(s, scratch.c_str(), quality);
    SDL_FreeSurface(s);
    if (r != 0) return {};
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ignored;
    // The scratch file lies in the seed folder itself, so it has to go or it would stay there as
    // one more seed.
    std::filesystem::remove(scratch, ignored);
    return bytes;
}

}  // namespace

// A failed write does not stop the run: the later blocks still write their seeds, and only the
// result tells of the failure.
int writeContentSeeds(const std::filesystem::path& root) {
    bool ok = true;
    int written = 0;
    // Each block calls this after its last put; what a Writer holds is lost with its scope
    // otherwise.
    auto done = [&](const Writer& w) {
        ok = ok && w.ok;
        written += w.written;
    };

    {
        Writer w(root, "http");
        const std::string head = "HTTP/1.1 200 OK\r\nServer: content\r\nContent-Length: 5\r\nETag: \"v1\"\r\n\r\n";
        w.put("head", 0, head);
        w.put("whole", 1, head + "hello");
        // Differs from the seed before only in the top bit of byte 0: 0x81 is 1 with bit 7 set.
        w.put("whole-small-limit", 0x81, head + "hello");
        // Promises 50 bytes and brings 5, so the input ends inside the body.
        w.put("cut-body", 1, "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort");
        // Has no length at all; in HTTP such a body ends where the connection does.
        w.put("to-the-close", 1, "HTTP/1.0 200 OK\r\nConnection: close\r\n\r\nthe body runs to the close");
        // A 304 has no body, whatever its Content-Length says, so a reader that waits for the 9
        // bytes would wait for nothing.
        w.put("not-modified", 1, "HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\nContent-Length: 9\r\n\r\n");
        // An interim answer alone, with no final one after it.
        w.put("interim", 1, "HTTP/1.1 100 Continue\r\n\r\n");
        w.put("chunked", 1, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        w.put("bad-length", 1, "HTTP/1.1 200 OK\r\nContent-Length: -3\r\n\r\nabc");
        // The body is the two letters "no"; a second status line follows at once and does not
        // belong to it.
        w.put("extra-after-body", 1, "HTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nnoHTTP/1.1 200 OK\r\n\r\n");
        // 4294967496 is 2^32 + 200, so a status kept in 32 bits without a range check would look
        // like 200.
        w.put("wide-status", 1, "HTTP/1.1 4294967496 OK\r\nContent-Length: 0\r\n\r\n");
        done(w);
    }
    // Mixes good lines with a repeated name, a path that climbs out, a number beyond 32 bits, a
    // negative one, a line without tabs, one of empty fields, and numbers with blanks or a plus
    // sign. It must end in a newline, because the index text below goes on with a folder line.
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
    // Lines that start with a slash open a folder, and the lines after them are its files. The
    // listing is reused under /ui; then come an ordinary folder, one named "..", and the root,
    // whose last file has no newline.
    const std::string indexText = "DPIX 1\n/ui\n" + listingText + "/world/MAP0001\ntile_0001.png\t4096\t1700000002\n/..\nx.png\t1\t1\n/\nroot.png\t2\t2";
    {
        Writer w(root, "index");
        // The length comes from sizeof, as the table holds a zero byte that would end a C string
        // early.
        w.put("deflated", 0, std::string(reinterpret_cast<const char*>(deflatedIndex), sizeof deflatedIndex));
        w.put("stored", 0, phone::zlibStore(indexText));
        // The same text as the seed before, unpacked: byte 0 is 1 here and 0 for the two packed
        // forms.
        w.put("text", 1, indexText);
        w.put("picture-list", 1, "R2IX 1\n/ui\tabc\t12\nbutton.png\t1200\t1\n/world\tdef\n");
        done(w);
    }
    {
        Writer w(root, "dpak");
        w.put("two-files", dpak({{"button.png", "PNGDATA-1"}, {"close.png", "PNGDATA-22"}, {"third.png", "333"}}));
        // The two entries called a.png differ in both length and content, so it shows which one a
        // reader kept.
        w.put("same-name-twice", dpak({{"a.png", "first"}, {"b.png", "x"}, {"a.png", "second!"}}));
        // A parent path, an empty name and a subfolder stand before one ordinary name, which can
        // still be reached only if the bad ones are stepped over by their sizes.
        w.put("unsafe-names", dpak({{"../up.png", "up"}, {"", "empty"}, {"sub/dir.png", "dir"}, {"ok.png", "ok"}}));
        std::string cut = dpak({{"a.png", "0123456789"}, {"b.png", "abcdefghij"}});
        // The header still gives b.png 10 bytes, but only 6 are left.
        cut.resize(cut.size() - 4);
        w.put("body-cut", cut);
        // Claims 4294967295 files and carries one, so memory reserved from the count alone would
        // be far out of proportion to these few bytes.
        w.put("count-too-big", "DPAK" + le32(0xFFFFFFFF) + le16(1) + "a" + le32(1) + "x");
        done(w);
    }
    {
        Writer w(root, "json");
        // 2147483648 is one more than a signed 32-bit number holds, and 1.5e300 fits a double but
        // not a float. The second item's name is a number, and the list ends with an array and a
        // null where objects are expected.
        w.put("items", 0,
              "{\"items\": [{\"sid\": 845, \"pic\": 12, \"level\": 3, \"price\": 100, \"name\": \"검\", \"nameZh\": \"剑\","
              " \"alt\": {\"wear\": 1, \"pic\": 12, \"name\": \"빛나는 검\"}},"
              " {\"sid\": 2147483648, \"price\": 1.5e300, \"name\": 7}, [], null]}");
        // Here items is an object keyed by name rather than an array, a comment line stands before
        // the JSON, and the second button has a text for p and no e.
        w.put("say-zh", 1,
              "// comment\n{\"items\": {\"a\": {\"id\": 3001, \"text\": \"你好\\n世界\", \"links\": [{\"t\": \"商店\", \"e\": 10}],"
              " \"buttons\": [{\"p\": 10, \"e\": 1}, {\"p\": \"x\"}]}}}");
        w.put("say-zh-old-place", 2, "{\"items\": [{\"id\": 1, \"text\": \"\"}]}");
        w.put("say-ko", 3, "{\"items\": [{\"id\": 3001, \"text\": \"안녕하세요 여러분\", \"links\": {\"0\": {\"t\": \"상점\", \"e\": 10}}}]}");
        w.put("psi", 4, "{\"items\": [{\"id\": 1, \"cls\": 1, \"level\": 5, \"pp\": 20, \"target\": 2, \"zh\": \"火球\"}]}");
        w.put("quests", 5, "{\"items\": [{\"flag\": 7, \"min\": 1, \"max\": 20, \"zh\": \"任务\", \"ko\": \"퀘스트\"}, {\"flag\": -1}]}");
        // Ends inside the first object, with neither bracket nor brace closed.
        w.put("broken", 0, "{\"items\": [{\"sid\": 1,");
        done(w);
    }
    {
        Writer w(root, "kit");
        // Besides well-formed pieces this holds tint values outside 0 to 255, an anchor with two
        // numbers where its neighbour has four, a cap far beyond 32 bits and a negative one, file
        // names that leave the folder or name a drive, and a slice that is a number. The base and
        // overlay seeds share it, so only byte 0 differs.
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
        // Six rows, so each of the five filter types occurs and type 0 comes twice.
        w.put("rgba", png(7, 6, 6, 1));
        w.put("rgba-split", png(33, 9, 6, 4));
        w.put("rgb", png(5, 5, 2, 1));
        // One byte per pixel and three rows, which use filter types 0 to 2.
        w.put("grey", png(4, 3, 0, 2));
        done(w);
    }
    {
        Writer w(root, "art");
        // The names mix upper and lower case, and the second body has an explicit length of 18
        // because a zero byte lies inside it.
        const contentgen::NamedBytes entries = {{"ui/Button.PNG", std::string(300, 'b')},
                                                {"items/pic1.png", std::string("item picture\0bytes", 18)},
                                                {"world/MAP0001/tile_0.png", std::string(700, 't')}};
        w.put("plain", 0, contentgen::artArchive(entries, contentgen::ArtWrap::plain).archive);
        w.put("stored-member", 0, contentgen::artArchive(entries, contentgen::ArtWrap::stored).archive);
        w.put("deflated-member", 0, contentgen::artArchive(entries, contentgen::ArtWrap::deflated).archive);
        // This seed and the next hold the same archive as the plain one; byte 0 alone sets the
        // three apart.
        w.put("short-payload", 1, contentgen::artArchive(entries, contentgen::ArtWrap::plain).archive);
        w.put("wrong-digest", 2, contentgen::artArchive(entries, contentgen::ArtWrap::plain).archive);
        const std::string body(64, 'x');
        // The first two lines are made from slices of body: 18 is 8 plus the 10 bytes the first
        // line covers. The handwritten ones give 99999, far more than the 64 bytes there are, and
        // leave out the last field.
        w.put("bad-lines", 0,
              contentgen::artArchiveWithIndex(body, contentgen::artIndexLine("a.png", 8, body.substr(0, 10)) +
                                                        contentgen::artIndexLine("../up.png", 18, body.substr(10, 4)) +
                                                        "b.png\t30\t99999\t1\nc.png\t8\t4\n",
                                              contentgen::ArtWrap::plain).archive);
        // Two names that differ only in case give the same 8 and 10 but different last fields, so
        // both cannot be right about the same bytes.
        w.put("wrong-crc", 0,
              contentgen::artArchiveWithIndex(body, "a.png\t8\t10\t12345\nA.PNG\t8\t10\t1\n", contentgen::ArtWrap::stored)
                  .archive);
        done(w);
    }
    {
        Writer w(root, "cdn");
        // Folder lines carry a second field here. One folder has no files, one climbs out with
        // "..", and the text ends on a folder line without a newline.
        const std::string r2ix = "R2IX 1\n/ui\tPF\nbutton.png\t1200\t1700000000\nclose.png\t300\t1700000001\n"
                                 "/world/MAP0001\tP\ntile_0001.png\t4096\t1700000002\n/items\tF\n/../up\tPF\nx.png\t1\t1\n"
                                 "/\tPF\nroot.png\t2\t2\n/last\tPF";
        w.put("list", 0, r2ix);
        w.put("list-crlf", 0, "R2IX 1\r\n/ui\tPF\r\na.png\t1\t2\r\n");
        // The first pair has digests of the full 64 characters and mixed line ends. The second
        // pair repeats both keywords with a digest that is too short and a path that climbs out.
        w.put("pin", 1,
              "QNPN 1\nindex \"ab12\" " + std::string(64, 'a') + "\ndatapack \"v7\" " + std::string(64, '0') +
                  " c/datapack.z\r\nindex \"x\" short\ndatapack \"v\" " + std::string(64, 'f') + " ../up.z\n");
        // Runs of blanks around the fields, an empty line and a line with an unknown first word.
        w.put("pin-words", 1, "QNPN 1\n  index   \"t\"  " + std::string(64, 'e') + "  \n\nother line\n");
        done(w);
    }
    {
        Writer w(root, "jpeg");
        const std::filesystem::path scratch = root / "jpeg" / "scratch.jpg";
        w.put("small", jpeg(scratch, 16, 8, 80));
        // Neither side is a multiple of 8: 33 is 4 * 8 + 1 and 17 is 2 * 8 + 1, so the last JPEG
        // blocks are only partly filled.
        w.put("odd-size", jpeg(scratch, 33, 17, 30));
        std::string cut = jpeg(scratch, 40, 24, 90);
        cut.resize(cut.size() / 2);
        w.put("cut-short", cut);
        // The literal is split before "ab" because a and b are hex digits, and \x04 would swallow
        // them. The length, 22, is given because there are zero bytes inside.
        w.put("header-only", std::string("\xFF\xD8\xFF\xE0\x00\x04" "ab\xFF\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20\x01\x01\x11\x00", 22));
        done(w);
    }
    {
        Writer w(root, "map");
        w.put("world", 0, R"({"ox": 0, "oy": 2048, "cols": 4, "rows": 4, "chunk": 1024, "pxW": 4000, "pxH": 3900})");
        // 1e40 is beyond the range of a float, and the box also ends in a negative number.
        w.put("world-box", 0, R"({"ox": -1e3, "oy": 5, "cols": 4096, "rows": 1, "chunk": 64, "box": [0, 0, 1e40, -3]})");
        w.put("sprites", 1,
              R"(// objects
[{"k": 1, "l": -4, "t": -60, "w": 8, "h": 64, "shadow": true, "frames": 3, "fps": 1e9, "seq": [2, 1, 0], "al": 1, "ah": 2},
 {"k": 2, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false}])");
        w.put("sprites-object", 1, R"({"a": {"k": 1, "l": 0, "t": 0, "w": 1, "h": 1, "shadow": false, "frames": 2, "seq": []}})");
        // The frame count is the largest signed 32-bit number, so adding one to it would overflow;
        // the last cell has two entries where the others have three.
        w.put("anim", 2, R"({"fps": 2.5, "stacks": {"a": {"frames": 1}, "b": {"frames": 2147483647}}, "cells": [[-1, -1, 1], [2147483647, 3, 0], [1, 1]]})");
        // The first literal needs its length for the zero bytes. It holds 16 and 8 in
        // little-endian form, and 16 * 8 = 128 is just the number of bits in the 16 bytes that
        // follow.
        w.put("walk", 3, std::string("\x10\0\0\0\x08\0\0\0", 8) + std::string(16, '\x55'));
        w.put("chunk", 4, R"([[0, 100, 200], [1, -5, 7], [5, 1, 1], ["x", 1, 2], [0, 1]])");
        // The rows sit in an object instead of an array, with both ends of the signed 32-bit range
        // among the numbers.
        w.put("chunk-object", 4, R"({"a": [1, 2, 3], "b": [0, 2147483647, -2147483648]})");
        done(w);
    }
    {
        Writer w(root, "worldjson");  // byte 0: the file (fuzz/worldjson_fuzz.cpp)
        w.put("looks", 0,
              "[\n {\"id\": 1, \"dir\": \"m_slime\", \"code\": 101},\n {\"id\": 2, \"dir\": \"m_wolf\"},\n"
              " {\"id\": 3, \"dir\": \"../up\"}, {\"id\": 2147483648, \"dir\": \"big\"}, {\"id\": 1.5, \"dir\": 7}, null\n]\n");
        // idle and walk agree on eight directions, 16 / 2 and 32 / 4. hit breaks the pattern with
        // a perDir of 0, which must not become a divisor, and light has a negative count.
        w.put("look", 1,
              "{\"pivotX\": 32, \"pivotY\": 60, \"w\": 64, \"h\": 64, \"top\": 40,\n \"actions\": {\"idle\": {\"frames\": 16, "
              "\"perDir\": 2}, \"walk\": {\"frames\": 32, \"perDir\": 4}, \"hit\": {\"frames\": 1e9, \"perDir\": 0}},\n"
              " \"shadow\": {\"idle\": 16}, \"light\": {\"walk\": -3}}\n");
        // 1e-30 and 3e38 both fit a float, but a time worked out from them is huge or nearly zero;
        // at 1e-30 one frame lasts 1e33 milliseconds. The last sequence is empty.
        w.put("timing", 2,
              "{\"players\": {\"_player\": {\"attack\": {\"fps\": 14}, \"suit\": {\"fps\": 10, \"seq\": [0, 1, 2, 3, 4, 5]}}},\n"
              " \"looks\": {\"mob1\": {\"idle\": {\"fps\": 4, \"seq\": [0, 1, 1, 0]}, \"walk\": {\"fps\": 1e-30}, "
              "\"attack\": {\"fps\": 3e38, \"seq\": []}}}}\n");
        w.put("stride", 3, "{\"min\": 0.6, \"max\": 2.0, \"looks\": {\"mob1\": 24, \"m_wolf\": 48, \"small\": 2}}\n");
        w.put("player", 4,
              "{\"pivotX\": 64, \"pivotY\": 112, \"w\": 128, \"h\": 128,\n"
              " \"actions\": {\"idle\": {\"perDir\": 4}, \"run\": {\"perDir\": 8, \"pivotY\": 110}, \"hit\": {}, "
              "\"dead\": {\"perDir\": 4000}},\n \"layerCanvas\": {\"weapon\": {\"attack\": {\"pivotX\": 70, \"pivotY\": 116}}},\n"
              " \"blend\": {\"effect\": {\"attack\": \"add\", \"idle\": \"normal\"}}}\n");
        w.put("guardian", 5,
              "{\"pivotX\": 24, \"pivotY\": 44, \"actions\": {\"idle\": {\"perDir\": 2, \"frames\": 16}},\n"
              " \"timing\": {\"idle\": {\"fps\": 6}}, \"light\": {\"idle\": 16}}\n");
        w.put("guardian-effect", 6, "{\"px\": 16, \"py\": 30, \"perDir\": 12, \"frames\": 12}\n");
        // With 8 frames counted from 0, the 7 that ends the sequence is the last valid one.
        w.put("ebody", 7,
              "{\"pivotX\": 50, \"pivotY\": 90, \"actions\": {\"idle\": {\"frames\": 8}},\n"
              " \"timing\": {\"idle\": {\"fps\": 5, \"seq\": [0, 2, 4, 7]}}, \"light\": {\"idle\": 8}}\n");
        done(w);
    }
    {
        Writer w(root, "uijson");  // byte 0: 0 HUD layout, 1 presentation, 2 cursors, 3 effects, 4 pivot
        w.put("layout", 0,
              R"({"version": 1, "layouts": {"phone_portrait": {"minimap": {"ax": 2, "ay": 0, "x": -8, "y": 8, "s": 1.2}},)"
              R"( "pc": {"plate": {"x": 2999.5, "y": -2999}, "pk": {"x": 3000}, "skill5": {"x": 1}}}})");
        w.put("layout-empty", 0, "// local world: the built-in layout\n{\"version\": 1, \"layouts\": {}}\n");
        // The last value, 1e40, is a valid JSON number but too large for a float.
        w.put("present", 1,
              "// Window presentation\n{\n  \"glassOpacity\": 0.82,\n  \"backdropDim\": 0.35,\n  \"openMs\": 160,\n"
              "  \"closeMs\": 110,\n  \"openScale\": 0.96,\n  \"openSlidePx\": 10,\n  \"sweepMs\": 420,\n"
              "  \"ringPulseMs\": 2400,\n  \"countUpMs\": 350,\n  \"shadow\": true,\n  \"vignette\": false,\n"
              "  \"reduceMotion\": false,\n  \"shadowUnderGlass\": false,\n  \"glassTint\": 1.0,\n  \"underGlass\": 1e40\n}\n");
        std::string cursors = "{\"items\": [\n";
        // The comma goes before each entry but the first, so the text can be continued. hx runs
        // from 0 to 11 and starts again: entry 12 has 0 and entry 19 has 7.
        for (int n = 0; n < 20; ++n) cursors += std::string(n ? ",\n" : "") + "  {\"hx\": " + std::to_string(n % 12) + ", \"hy\": 1}";
        // Adds three odd entries to the twenty and only then closes the array and the object;
        // cursors is not complete JSON before this.
        w.put("cursors", 2, cursors + ",\n  {\"hx\": -4, \"hy\": 3e12}, [], {\"hx\": \"7\"}\n]}\n");
        // Holds rates of 0 and 1e-9, a frame of -1, and a slot with neither rate nor sequence.
        w.put("effects", 3,
              "[\n  {\"name\": \"eff030\", \"ani\": {\"slots\": [{\"slot\": 0, \"fps\": 12, \"seq\": [[0, 1, 2, 3, 4, 5]]}]}},\n"
              "  {\"name\": \"eff006\", \"ani\": {\"slots\": [{\"slot\": 0, \"fps\": 0, \"seq\": [[0, -1, 2], [9]]}, {\"slot\": 5}]}},\n"
              "  {\"name\": \"eff1000\", \"ani\": {\"slots\": [{\"slot\": 0, \"fps\": 1e-9, \"seq\": [[0, 1]]}, "
              "{\"slot\": 6, \"fps\": 24, \"seq\": [[3, 2, 1]]}]}}\n]\n");
        w.put("effects-object", 3, R"({"a": {"name": "eff7x", "ani": {"slots": [{"slot": 1, "seq": []}]}}, "b": 5})");
        w.put("pivot", 4, "{\"pivotX\": 0.5, \"pivotY\": 0.1}\n");
        done(w);
    }
    {
        Writer w(root, "lines");  // byte 0: 0 warm or start list, 1 character preferences, 2 options
        // Has an indented line with a CRLF end, a comment, an empty line, a parent path and an
        // absolute one; the last line has no newline.
        w.put("warm", 0, "ui/button.png\n  world/MAP0001/ground_0_0.jpg\r\n# comment\n\nfonts/a.ttf\n../x\n/abs\nitems/pic1.png");
        // One name occurs twice with different numbers, one line has a name alone and one only
        // blanks. The names also cover multi-byte letters and a number beyond 32 bits.
        w.put("prefs", 1, "가람 3 -1 40 2147483647\nKovr 1 2 3 4 5 6 7 8 9 10 11 12\nx 99999999999 4\n  \nlone\n가람 5\n");
        w.put("prefs-bounded", 7, "a 1 2 3 4\nb\t5\t6\r\n");
        w.put("options", 2,
              "sfx 0.5\nmusic 1\nbright 1.2\nshake 1\nsaver 0\nlessmotion 0\ntranslate 1\nt0 1\nt2 1\nt4 0\nt5 0\n"
              "whisper 1\ntrade 0\nlang 1\nview 2\nui 1.25\nahp2 70\napp 40\narange 12\naloot 1\napsi 1\n");
        // Not a number, out of range for a float or a 32-bit integer, negative, and a key without
        // a value.
        w.put("options-odd", 2, "sfx nan\nmusic -5\nui 1e40\nahp2 999999999999\nlang -7\nview\n");
        done(w);
    }
    {
        Writer w(root, "https");  // byte 0: bit 0 a 16-byte limit, bit 1 a range request
        const std::string head = "HTTP/1.1 200 OK\r\nServer: cdn\r\nContent-Length: 5\r\nETag: \"v1\"\r\n\r\n";
        w.put("whole", 0, head + "hello");
        // The body is 40 bytes against the 16 that byte 0 allows.
        w.put("over-limit", 1, "HTTP/1.1 200 OK\r\nContent-Length: 40\r\n\r\n" + std::string(40, 'x'));
        // Bytes 0 to 9 are ten, as Content-Length says. The tag has a tab before it, blanks after
        // it and a two-byte UTF-8 letter inside.
        w.put("range", 2, "HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/100\r\nContent-Length: 10\r\n"
                          "ETag:\t \"r\xC3\xA9\"  \r\n\r\n0123456789");
        // A server may answer a range request with 200 and the whole body, so this has to be told
        // apart from a 206.
        w.put("range-ignored", 2, head + "hello");
        w.put("not-modified", 0, "HTTP/1.1 304 Not Modified\r\nETag: \"v1\"\r\n\r\n");
        // Both answers carry a tag, "early" and "v1", so a header kept from the interim answer
        // would show.
        w.put("interim-then-answer", 0, "HTTP/1.1 100 Continue\r\nETag: \"early\"\r\n\r\n" + head + "hello");
        w.put("chunked", 0, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        w.put("to-the-close", 0, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nthe body runs to the close");
        w.put("long-tag", 0, "HTTP/1.1 404 Not Found\r\nETag: \"" + std::string(300, 't') + "\"\r\nContent-Length: 2\r\n\r\nno");
        w.put("redirect", 0, "HTTP/1.1 302 Found\r\nLocation: https://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n");
        done(w);
    }
    {
        Writer w(root, "sound");  // byte 0: 0 sounds.json, 1 looks codes, 2 zone grid
        w.put("sounds", 0,
              R"({"sfx": ["WALK_M1", "HIT_F2", 7, "x"], "timing": {"101": [120, 340], "x": [1, 2], "7": [1.5, true],)"
              R"( "8": [1e12, 0], "9": [1]}})");
        w.put("sounds-array", 0, R"([{"sfx": ["a"]}])");
        // Three hundred arrays inside each other, which costs a recursive reader one level of
        // stack for each.
        w.put("sounds-deep", 0, std::string(300, '[') + std::string(300, ']'));
        w.put("codes", 1, R"([{"id": 1, "code": "101_slime"}, {"code": "7"}, {"id": 2, "code": "9x9"}, {"id": 3, "code": 5}])");
        // Two rows of 4 cells: runs of 3, 300 (past the end) and one of a u16 length above 255.
        w.put("grid", 2, le32(4) + le32(2) + le16(3) + "\x01\x02" + le16(300) + "\x03\x04" + le16(0x0102) + "\x05\x06");
        // 65535 * 65535 is 4294836225, which fits an unsigned 32-bit number but not a signed one;
        // a single run follows.
        w.put("grid-huge", 2, le32(65535) + le32(65535) + le16(0xFFFF) + "\x01\x01");
        // Read as signed, 0xFFFFFFF0 is -16.
        w.put("grid-negative", 2, le32(0xFFFFFFF0u) + le32(4) + le16(1) + "\x01\x01");
        // Seven bytes, one short of the two 32-bit sizes.
        w.put("grid-short", 2, std::string("\x04\x00\x00\x00\x02\x00\x00", 7));
        // Sizes at the int32 edge: the cells next to the corners must not be worked out in int32.
        w.put("grid-height-int-min", 2, le32(7) + le32(0x80000000u));
        w.put("grid-width-int-min", 2, le32(0x80000000u) + le32(7));
        done(w);
    }
    {
        Writer w(root, "update");  // byte 0: 0 a whole list as it came, 1 a body signed by the target
        const std::string hash(64, 'a');
        // The first data entry is well formed, with 64 hex digits for a SHA-256; the second has a
        // parent path, an empty digest and a size of -1.
        const std::string body = R"({"serial": 3, "pc": {"build": 47, "min": 40, "size": 1024, "file": "torvanex-47.exe",)"
                                 R"( "sha256": ")" + hash + R"(", "name": "1.47"}, "data": [{"path": "Data/update_note.txt",)"
                                 R"( "sha256": ")" + hash + R"(", "size": 12}, {"path": "../x.json", "sha256": "", "size": -1}]})";
        w.put("body", 1, body);
        // The same path twice with equal digest and size, so the repeated name is the only thing
        // wrong.
        w.put("body-twice", 1,
              R"({"serial": 1, "data": [{"path": "a.json", "sha256": ")" + hash + R"(", "size": 1}, {"path": "a.json", "sha256": ")" +
                  hash + R"(", "size": 1}]})");
        w.put("body-not-object", 1, "[1, 2, 3]");
        uint8_t seed[32];
        // Has to run before signList, as seed is uninitialised until then.
        updatesign::testSeed(seed);
        w.put("signed", 0, updatesign::signList(seed, build::updateContext, body));
        // The signature has its 128 digits but is made up, so the form passes while the check
        // against the body cannot.
        w.put("bad-signature", 0, "QRLT1 " + std::string(128, '0') + "\n" + body);
        w.put("crlf", 0, "QRLT1 " + std::string(128, 'f') + "\r\n{}");
        done(w);
    }
    {
        Writer w(root, "windowjson");  // byte 0: 0 gacha reveal, 1 guild marks, 2 map info, 3 map world, 4 overview
        w.put("reveal", 0,
              R"({"dimMs": 300, "flyMs": 1e12, "glowEff": 2147483648, "grades6": {"glow": {"alpha": [1, true, "x"]}},)"
              R"( "gradeColors": [[255, 0, 0], [1e40, -5, 2]], "framePiece": [1, "frame"]})");
        // 4 columns by 2 rows make 8 marks for 6 ids; among these are a 2 that comes twice, a
        // fraction and a 9, more than there are marks.
        w.put("marks", 1, R"({"cell": [16, 12], "cols": 4, "rows": 2, "ids": [1, 2, 8, 3.5, 9, 2]})");
        w.put("marks-big", 1, R"({"cell": [64, 64], "cols": 256, "rows": 256, "ids": []})");
        // 1e-40 is below the smallest normal float and 1e39 above the largest.
        w.put("info", 2, R"({"tile": 64, "cols": 8, "rows": 6, "scale": 1e-40, "box": [0, 0, 1e39, -1e39]})");
        w.put("world", 3, R"({"ox": 1e38, "oy": "3", "w": 64})");
        // As a float this rounds to the smallest positive value, about 1.4e-45, so dividing by it
        // gives infinity.
        w.put("overview", 4, R"({"scale": 1e-45})");
        done(w);
    }
    {
        Writer w(root, "replies");  // byte 0: bits 0-1 which reply, bit 2 window open, bits 4-6 the tab
        // The target's content server is 127.0.0.1 on port 1 (fuzz/FuzzSupport.cpp): a page there may open.
        const std::string address = "http://127.0.0.1:1/support?token=t";
        // A state byte, a 16-bit length and then the address; the length is taken from the string
        // so the two agree.
        w.put("entry-page", 0, std::string(1, '\x01') + le16(static_cast<uint16_t>(address.size())) + address);
        // Byte 0 is 4, so the window is open, and 22 is the length of the address written out by
        // hand.
        w.put("entry-foreign-page", 4, std::string(1, '\x01') + le16(22) + "http://example.org/x?y");
        w.put("entry-busy", 0, std::string(1, '\x02'));
        std::string chat = std::string(1, '\x01') + '\x05' + le16(3) + "tok" + le32(9) + le16(3);
        // Appends the three messages that the last le16(3) above announced; the ids are out of
        // order, 3, 9, 4. Adding one here means raising that count too.
        for (uint32_t id : {3u, 9u, 4u}) chat += le32(id) + '\x01' + le32(1700000000) + le32(0) + le16(2) + "hi";
        w.put("conversation", 1, chat);
        // 5 is 1 + 4: the same reply as before, now with the window open.
        w.put("conversation-sent", 5, chat);
        // Announces 65535 messages and ends there.
        w.put("conversation-huge-count", 1, std::string(1, '\x01') + '\x00' + le16(0) + le32(0) + le16(0xFFFF));
        std::string ranks = std::string(1, '\x02') + le32(60) + '\x02';
        // strlen counts bytes, not letters: the first name has two letters but takes 6 bytes in
        // UTF-8.
        for (const char* name : {"가람", "Rowan"}) ranks += le32(1) + le16(static_cast<uint16_t>(std::strlen(name))) + name + '\x01' + le32(40) + le32(99);
        // 0x22 is reply 2 with tab 2, the same number as the first byte of ranks.
        w.put("rankings", 0x22, ranks + '\x01' + le32(7) + le16(2) + "me" + '\x02' + le32(3) + le32(4));
        // Announces 0x33, that is 51, rows and brings none.
        w.put("rankings-too-many", 0x02, std::string(1, '\x00') + le32(100) + '\x33');
        done(w);
    }
    return ok ? written : -1;
}

}  // namespace kovrane::fuzz
