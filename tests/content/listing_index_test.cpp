/*
 * Exercises the content code that turns server text and compressed bytes into usable data: folder
 * listings, the index that can answer for them, the pin lines, and the zlib helpers. Parser tests
 * feed literal text and check what survives. Server tests build a content tree, start a local
 * server on it, point the content module at its port, then count requests or read the log. The
 * current index and the game loop thread id are shared between calls, so tests that touch them
 * call resetRun. Log lines go to client.log in the working directory, which is why tests reading
 * it first switch to a temporary directory.
 */
#include "content/ContentFixture.h"
#include "content/Index.h"
#include "content/Listing.h"
#include "content/OnDemand.h"
#include "content/Module.h"
#include "tests/support/Found.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace kovrane::phone {
namespace {

// Makes real deflate streams as input for the inflate tests, so those don't depend on zlibStore,
// which only writes stored blocks. Sizes pass through int, so the input must fit in one; the
// largest used here is 32 MiB.
std::string compress(const std::string& bytes) {
    int len = 0;
    unsigned char* z = stbi_zlib_compress(reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())),
                                          static_cast<int>(bytes.size()), &len, 8);
    std::string out(reinterpret_cast<char*>(z), static_cast<size_t>(len));
    // The buffer came from the library's allocator, so it is released with the matching macro, and
    // only after the bytes are copied out.
    STBIW_FREE(z);
    return out;
}

std::string hex(const std::string& bytes) {
    std::string out;
    char b[4];
    // The unsigned type matters: a signed char such as 0xFF would be widened to a negative int and
    // print as eight digits. Two digits, a space and the terminator fill the four-byte buffer
    // exactly.
    for (unsigned char c : bytes) {
        std::snprintf(b, sizeof b, "%02X ", c);
        out += b;
    }
    if (!out.empty()) out.pop_back();
    return out;
}

// Four names survive: a.png, b.png, the 255-character name and max. The b.png line shows that a
// leading space, a plus sign and a CR before the LF are accepted, while the size limit of 67108864
// is itself allowed and one more is not.
TEST(ContentListing, LineRules) {
    resetRun();
    test::TempDir cwd;
    test::ScopedCwd in(cwd.path);
    std::string text =
        "a.png\t1234\t1700000000\n"
        "b.png\t 10\t+5\r\n"
        "one\ttab only\n"
        "no tabs at all\n"
        ".\t1\t1\n..\t1\t1\n"
        "x/y\t1\t1\nx\\y\t1\t1\nc:d\t1\t1\n" +
        std::string(256, 'n') + "\t1\t1\n" + std::string(255, 'm') + "\t2\t2\n" +
        "big\t67108865\t1\n"
        "max\t67108864\t1\n"
        "neg\t-1\t1\n"
        "a.png\t4\t9";  // a repeated name: the later entry, counted twice
    auto l = parseListing("ui", text);
    ASSERT_EQ(l->files.size(), 4u);
    EXPECT_EQ(l->files[0].first, "a.png");
    EXPECT_EQ(test::found(l->find("a.png"), "a.png").size, 4);
    EXPECT_EQ(test::found(l->find("a.png"), "a.png").time, 9);
    EXPECT_EQ(test::found(l->find("b.png"), "b.png").size, 10);
    EXPECT_EQ(test::found(l->find("b.png"), "b.png").time, 5);
    EXPECT_EQ(test::found(l->find("max"), "max").size, 67108864);
    EXPECT_NE(l->find(std::string(255, 'm')), nullptr);
    // The total is summed per accepted line, not per distinct file, so a.png adds both 1234 and 4
    // although only the entry with size 4 can be found.
    EXPECT_EQ(l->total, 1234 + 10 + 2 + 67108864 + 4);
    // One log line per left-out line with two TABs; none for the others.
    int leftOut = 0;
    for (const auto& line : test::readLines(cwd.file("client.log")))
        leftOut += line.find("listing of ui: \"") != std::string::npos && line.find("left out") != std::string::npos;
    // The eight are the two dot names, the three names holding a slash, backslash or colon, the
    // 256-character name, big and neg.
    EXPECT_EQ(leftOut, 8);
}

TEST(ContentListing, FromTheIndexWithoutARequest) {
    resetRun();
    auto index = parseIndex("DPIX 1\n/ui\na.png\t5\t7\n/\nitems.json\t2\t3\n");
    ASSERT_TRUE(index);
    setCurrentIndex(index);
    auto ui = listing("ui");
    ASSERT_TRUE(ui);
    EXPECT_EQ(test::found(ui->find("a.png"), "a.png").size, 5);
    auto root = listing("");
    ASSERT_TRUE(root);
    EXPECT_EQ(test::found(root->find("items.json"), "items.json").size, 2);
    // With an index set, a folder it doesn't name gives an empty listing rather than null; null is
    // the answer when no listing could be had.
    auto missing = listing("not/listed");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->total, 0);
    EXPECT_EQ(listing("ui"), ui);  // cached
    resetRun();
}

TEST(ContentListing, WithoutAnIndexTheGameLoopNeverWaits) {
    test::ContentTree tree(2);
    test::ContentServerProcess server(tree.dir.path);
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    module().gameLoopThread = std::this_thread::get_id();
    EXPECT_EQ(listing("ui"), nullptr);  // asked of the fetch worker, not waited for
    // A default-constructed id matches no running thread, so from here on this thread no longer
    // counts as the game loop.
    module().gameLoopThread = std::thread::id();
    ASSERT_TRUE(waitFetchIdle(std::chrono::seconds(10)));
    auto ui = listing("ui");
    ASSERT_TRUE(ui);
    EXPECT_EQ(ui->files.size(), 2u);
    EXPECT_EQ(listing("ui"), ui);
    // Three calls to listing, one request: the first call started it and the later two used its
    // stored result.
    EXPECT_EQ(server.count("/ls/ui"), 1u);
    resetRun();
}

// A failure must not be cached as an empty listing. The server answers 500 for the listing path,
// so both calls return null and each one costs a request.
TEST(ContentListing, AFailedRequestIsAskedAgain) {
    test::ContentTree tree(1);
    test::ContentServerProcess server(tree.dir.path, {"--status", "500:/ls/"});
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    EXPECT_EQ(listing("ui"), nullptr);
    EXPECT_EQ(listing("ui"), nullptr);
    EXPECT_EQ(server.count("/ls/ui"), 2u);
    resetRun();
}

TEST(ContentZlib, StoredBlocksExactly) {
    EXPECT_EQ(hex(zlibStore("")), "78 01 01 00 00 FF FF 00 00 00 01");
    // Reads as the two-byte header, a final-block flag, the length 3 in low-byte-first order, its
    // complement, the three bytes, then the Adler-32 high byte first. For "abc" the low sum is
    // 1+97+98+99 = 295 = 0x0127.
    EXPECT_EQ(hex(zlibStore("abc")), "78 01 01 03 00 FC FF 61 62 63 02 4D 01 27");
    // A stored block's length field has 16 bits, so 65535 bytes fill one block and 65536 need a
    // second, with its own five-byte header, for the last byte.
    std::string one(65535, 'q'), two(65536, 'q');
    EXPECT_EQ(zlibStore(one).size(), 2 + 5 + 65535 + 4u);
    std::string z2 = zlibStore(two);
    ASSERT_EQ(z2.size(), 2 + 5 + 65535 + 5 + 1 + 4u);
    EXPECT_EQ(z2[2], 0);               // first block not final
    EXPECT_EQ(z2[2 + 5 + 65535], 1);   // second block final, of one byte
    EXPECT_EQ(z2[2 + 5 + 65535 + 1], 1);
    for (const std::string* s : {&one, &two}) {
        std::string back;
        ASSERT_TRUE(inflateString(zlibStore(*s), back, 0));
        EXPECT_EQ(back, *s);
    }
}

TEST(ContentZlib, InflateIsBoundedAndRefusesDamage) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\n";
    std::string z = compress(text);
    std::string out = "untouched";
    // The text is 208890 bytes long, so the output has to grow far past the hint of 1.
    ASSERT_TRUE(inflateString(z, out, 1));  // a small hint only sizes the first buffer
    EXPECT_EQ(out, text);

    // 32 MiB of zeros in a few KiB: refused at a cap of 1 MiB without taking the memory.
    std::string bomb = compress(std::string(32u << 20, '\0'));
    // The compressed input is itself below the cap, so the refusal that follows can only come from
    // the size of the output.
    ASSERT_LT(bomb.size(), 1u << 20);
    out = "untouched";
    EXPECT_FALSE(inflateString(bomb, out, 0, 1u << 20));
    EXPECT_EQ(out, "untouched");
    EXPECT_TRUE(inflateString(bomb, out, 0, 32u << 20));
    EXPECT_EQ(out.size(), 32u << 20);

    std::string damaged = z;
    // The first two header bytes, read as one big-endian number, must be a multiple of 31. Raising
    // the first byte by one adds 256, which leaves a remainder of 8.
    damaged[0] = 0x79;  // header check fails
    EXPECT_FALSE(inflateString(damaged, out, 0));
    EXPECT_FALSE(inflateString(z.substr(0, z.size() / 2), out, 0));
    EXPECT_FALSE(inflateString("", out, 0));
    // Bytes changed in the stream's own checksum (the trailing Adler-32) are damage too.
    damaged = z;
    damaged.back() = static_cast<char>(damaged.back() ^ 0x5a);
    out = "untouched";
    EXPECT_FALSE(inflateString(damaged, out, 0));
    EXPECT_EQ(out, "untouched");
}

// The data pack's decoder without the copy: small results on the heap, large
// ones in a buffer of their own, both under the same cap and checks.
TEST(ContentZlib, InflateBytesKeepsTheCapAndChecks) {
    for (size_t size : {size_t{1000}, size_t{3u << 20}}) {
        std::string text;
        // The unsigned product wraps around, giving varied digits instead of one repeated run; the
        // text is then cut to the exact size.
        for (uint32_t i = 0; text.size() < size; ++i) text += std::to_string(i * 2654435761u) + ",";
        text.resize(size);
        InflatedBytes out;
        ASSERT_TRUE(inflateBytes(compress(text), out, 1)) << size;  // grown from a hint far too small
        EXPECT_EQ(out.size(), size);
        EXPECT_TRUE(out.view() == text) << size;
    }

    std::string bomb = compress(std::string(8u << 20, 'z'));
    InflatedBytes held;
    // Holds a known value so that a refused call can be seen to leave the earlier result alone.
    ASSERT_TRUE(inflateBytes(compress("kept"), held, 0));
    EXPECT_FALSE(inflateBytes(bomb, held, 0, (8u << 20) - 1));  // one byte over the cap
    EXPECT_EQ(held.view(), "kept");
    ASSERT_TRUE(inflateBytes(bomb, held, 0, 8u << 20));  // exactly the cap
    EXPECT_EQ(held.size(), 8u << 20);
    EXPECT_EQ(held.view().find_first_not_of('z'), std::string_view::npos);

    std::string damaged = compress("some text to check");
    damaged.back() = static_cast<char>(damaged.back() ^ 0x5a);  // its Adler-32
    EXPECT_FALSE(inflateBytes(damaged, held, 0));
    EXPECT_EQ(held.size(), 8u << 20);

    InflatedBytes moved = std::move(held);
    EXPECT_EQ(moved.size(), 8u << 20);
    // Moving hands over the buffer and leaves the source empty, so the two objects never both
    // claim the 8 MiB.
    EXPECT_EQ(held.size(), 0u);
}

// Each folder maps to a half-open range of offsets into the index text, covering its file lines
// but not its own line. Folder a spans the six bytes of its one line; b has no files, so its start
// equals its end.
TEST(ContentIndex, ParseRanges) {
    auto i = parseIndex("DPIX 1\n/a\nx\t1\t2\n/b\n");
    ASSERT_TRUE(i);
    EXPECT_EQ(i->files, 1);
    ASSERT_EQ(i->folders.size(), 2u);
    auto a = i->folders.at("a");
    EXPECT_EQ(i->text.substr(static_cast<size_t>(a.first), static_cast<size_t>(a.second - a.first)), "x\t1\t2\n");
    auto b = i->folders.at("b");
    EXPECT_EQ(b.first, b.second);

    auto bare = parseIndex("DPIX 1\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->files, 0);
    EXPECT_TRUE(bare->folders.empty());
    EXPECT_FALSE(parseIndex("DPIX 2\n/a\n"));
    EXPECT_FALSE(parseIndex("DPIX 1"));

    // Empty lines count as files; a folder named twice keeps the later range; the last
    // folder line without LF has an empty range.
    auto j = parseIndex("DPIX 1\nloose\t1\t1\n/a\n\nq\t1\t1\n/a\nr\t2\t2\n/end");
    ASSERT_TRUE(j);
    // The four are the loose line before any folder, the empty line, q and r. Lines under the
    // replaced range of a still count.
    EXPECT_EQ(j->files, 4);
    auto ra = j->folders.at("a");
    EXPECT_EQ(j->text.substr(static_cast<size_t>(ra.first), static_cast<size_t>(ra.second - ra.first)), "r\t2\t2\n");
    EXPECT_EQ(j->folders.at("end").first, static_cast<int64_t>(j->text.size()));
}

// Names with a ".." part or an empty part are dropped, while the bare slash stays as the root
// folder, stored under the empty name.
TEST(ContentIndex, UnsafeFolderNamesAreLeftOut) {
    test::TempDir cwd;
    test::ScopedCwd in(cwd.path);
    auto i = parseIndex("DPIX 1\n/../../etc\npasswd\t1\t1\n/ok\na\t1\t1\n/x//y\nb\t1\t1\n/\nc\t1\t1\n");
    ASSERT_TRUE(i);
    EXPECT_EQ(i->folders.count("../../etc"), 0u);
    EXPECT_EQ(i->folders.count("x//y"), 0u);
    EXPECT_EQ(i->folders.count("ok"), 1u);
    EXPECT_EQ(i->folders.count(""), 1u);
}

// The header is swapped and whatever follows the TAB on a folder line is cut. File lines pass
// through unchanged, and no LF is added after the last one.
TEST(ContentIndex, CondensedFromThePictureList) {
    CdnIndex cdn;
    cdn.text = "R2IX 1\n/ui\tPF\na.png\t1\t2\n/\tF\nitems.json\t3\t4";
    EXPECT_EQ(condenseIndex(cdn), "DPIX 1\n/ui\na.png\t1\t2\n/\nitems.json\t3\t4");
}

// Each flag says whether that kind of line should be accepted, judged by its field being
// non-empty. The tag needs its quotes and may hold no TAB, the hash must be lower-case hex, and
// the path must be relative, without ".." and with nothing after it. A CR is tolerated at the end
// of an entry line but not on the header.
TEST(ContentIndex, PinLines) {
    std::string sha(64, 'a'), other(64, 'b');
    struct Case {
        std::string body;
        bool index, pack;
    } cases[] = {
        {"QNPN 1\nindex \"t1\" " + sha + "\ndatapack \"d1\" " + other + " packs/data.z\n", true, true},
        {"QNPN 1\nindex t1 " + sha + "\n", false, false},
        {"QNPN 1\nindex \"t1\" " + std::string(64, 'A') + "\n", false, false},
        {"QNPN 1\ndatapack \"d\" " + sha + " /abs/path\n", false, false},
        {"QNPN 1\ndatapack \"d\" " + sha + " a/../b\n", false, false},
        {"QNPN 1\ndatapack \"d\" " + sha + " p extra\n", false, false},
        {"QNPN 1\nindex \"t1\" " + sha + "\r\n", true, false},
        {"QNPN 1\r\nindex \"t1\" " + sha + "\n", false, false},
        {"QNPN 1\nindex \"t\tx\" " + sha + "\n", false, false},
        {"QNPN 2\nindex \"t1\" " + sha + "\n", false, false},
    };
    for (const auto& c : cases) {
        CdnPin p = parseCdnPin(c.body);
        EXPECT_EQ(!p.indexTag.empty(), c.index) << c.body;
        EXPECT_EQ(!p.dataPackPath.empty(), c.pack) << c.body;
    }
    CdnPin p = parseCdnPin(cases[0].body);
    // The quotes are kept as part of the tag.
    EXPECT_EQ(p.indexTag, "\"t1\"");
    EXPECT_EQ(p.indexSha256, sha);
    EXPECT_EQ(p.dataPackPath, "packs/data.z");
    // A later valid line of a kind replaces an earlier one.
    EXPECT_EQ(parseCdnPin("QNPN 1\nindex \"a\" " + sha + "\nindex \"b\" " + sha + "\n").indexTag, "\"b\"");
}

TEST(ContentIndex, PinFromTheServer) {
    test::ContentTree tree(1);
    std::string sha(64, 'c');
    tree.dir.write("_server/cdnpin.txt", "QNPN 1\nindex \"abc\" " + sha + "\n");
    test::ContentServerProcess server(tree.dir.path);
    test::TempDir store;
    test::ScopedCwd in(store.path);
    test::setUpContent(store.path, server.port);
    CdnPin p = loadCdnPin();
    EXPECT_EQ(p.indexTag, "\"abc\"");
    EXPECT_TRUE(p.dataPackPath.empty());
    auto log = test::readLines(store.file("client.log"));
    // Compares whole lines, so the logged text must match exactly, with nothing before or after
    // it.
    EXPECT_NE(std::find(log.begin(), log.end(), "[content] cdn pin: index yes, data pack no"), log.end());
    resetRun();
}

}  // namespace
}  // namespace kovrane::phone
