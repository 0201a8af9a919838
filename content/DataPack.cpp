/*
 * Reads DPAK containers, which hold many content files in one download, and writes the wanted ones
 * into the content folder. There are two ways in: readDpak takes one folder's pack with its
 * listing, and loadDataPack fetches the large compressed pack and hands it to unpackDataPack. Both
 * parse with readDpakEntries and both write only files that a listing names at the same size and
 * that are not already current. The large pack is first reduced to a list of writes, which several
 * threads then share through an atomic counter. Entries are offsets into the container's bytes, so
 * those bytes must outlive every use of them.
 */
#include "content/DataPack.h"

#include "content/Http.h"
#include "content/Https.h"
#include "content/Index.h"
#include "content/Module.h"
#include "content/StartSet.h"
#include "core/Sha256.h"
#include "platform/Files.h"
#include "platform/Thread.h"

#include <cstring>
#include <system_error>
#include <thread>

namespace kovrane::phone {

namespace {
uint32_t readU32(const char* p) {
    // Read as unsigned bytes, since a plain char of 0x80 or more could be sign-extended and spoil
    // the upper bits. Putting the value together by shifts gives little-endian on every machine:
    // 10 01 00 00 in hex is 272.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}
uint16_t readU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}
}  // namespace

// The layout is "DPAK", a 32-bit count, that many records (16-bit name length, name, 32-bit size),
// then the bodies back to back in the same order. False means the header or the table is broken
// and entries stays empty. True with whole unset means the table was fine but a body was cut, and
// entries holds those that are complete.
bool readDpakEntries(std::string_view data, std::vector<DpakEntry>& entries, bool& whole) {
    entries.clear();
    whole = false;
    if (data.size() < 8 || std::memcmp(data.data(), "DPAK", 4) != 0) return false;
    uint32_t count = readU32(data.data() + 4);
    size_t pos = 8;
    // The bodies begin only after the last record, so offsets cannot be given until the whole
    // table has been read.
    std::vector<DpakEntry> records;
    for (uint32_t i = 0; i < count; ++i) {
        // pos never passes the end, so the subtraction cannot wrap, and comparing what is left
        // avoids an overflow in a sum. A count that is too large simply fails here when the
        // records run out.
        if (data.size() - pos < 2) return false;
        uint16_t n = readU16(data.data() + pos);
        pos += 2;
        if (data.size() - pos < static_cast<size_t>(n) + 4) return false;
        DpakEntry e;
        e.name.assign(data.data() + pos, n);
        pos += n;
        e.size = readU32(data.data() + pos);
        pos += 4;
        records.push_back(std::move(e));
    }
    for (DpakEntry& e : records) {
        if (data.size() - pos < e.size) return true;  // a body runs past the end: what came before stands
        e.offset = pos;
        pos += e.size;
        entries.push_back(std::move(e));
    }
    whole = true;
    return true;
}

// Entry names are bare file names inside the folder, so any other name is skipped before a path is
// made from it. False means the pack was unreadable or cut; files already written from a cut one
// stay, and a later pass finds them current.
bool readDpak(const std::string& folder, const Listing& listing, std::string_view body) {
    if (body.size() <= 7) return false;
    std::vector<DpakEntry> entries;
    bool whole = false;
    if (!readDpakEntries(body, entries, whole)) return false;
    std::vector<std::pair<std::string, ListingEntry>> remembered;
    for (const DpakEntry& e : entries) {
        if (!isPlainName(e.name)) continue;
        const ListingEntry* listed = listing.find(e.name);
        if (!listed) continue;
        std::string path = contentPath(joinName(folder, e.name));
        if (isCurrent(path, *listed)) continue;
        if (static_cast<int64_t>(e.size) == listed->size)
            writeFileAtomic(path, body.data() + e.offset, e.size, listed->time);
        else
            remembered.emplace_back(e.name, *listed);
    }
    if (!whole) return false;
    for (const auto& [name, listed] : remembered) fetchOne(joinName(folder, name), listed);
    return true;
}

namespace {
// 64 MiB, the limit given to the CDN and to the content server alike for one answer.
constexpr int64_t dataPackLimit = 67108864;

// Each folder of the write list once, with every missing folder above it.
void makeFolders(const std::vector<PackWrite>& list) {
    NameSet made;
    for (const PackWrite& w : list) {
        std::string path = contentPath(w.name);
        std::string folder = path.substr(0, path.rfind('/'));
        // Many files share a folder, so the set spares a call for each file. This runs before the
        // writers start, and they rely on the folders being there.
        if (made.insert(folder).second) platform::makeDirectories(folder);
    }
}
}  // namespace

// Runs on several threads at once. fetch_add gives each index to exactly one writer, so no two
// take the same entry, and a writer ends when it draws an index past the list. The count covers
// successful writes only; a failed one does not stop the rest.
void packWriter(std::atomic<size_t>& claim, const std::vector<PackWrite>& list, std::string_view container,
                std::atomic<int>& written) {
    while (true) {
        size_t i = claim.fetch_add(1);
        if (i >= list.size()) return;
        const PackWrite& w = list[i];
        // Through a temporary name like every other write: a crash must not leave
        // a cut file under the final name, where it could be handed out.
        if (writeFileAtomic(contentPath(w.name), container.data() + w.offset, w.size, w.time)) written.fetch_add(1);
    }
}

// Names here are whole content paths, so each is split and looked up in its own folder's listing;
// a folder without a listing is skipped. An empty list with readable set means there is nothing to
// write, which is not an error.
std::vector<PackWrite> dataPackWrites(std::string_view container, bool& readable) {
    std::vector<PackWrite> list;
    std::vector<DpakEntry> entries;
    bool whole = false;
    readable = readDpakEntries(container, entries, whole);
    if (!readable) return list;
    NameSet taken;  // a name twice in the pack is written once: the writers write distinct files
    for (const DpakEntry& e : entries) {
        if (!isSafePath(e.name) || taken.count(e.name)) continue;
        auto [folder, file] = splitName(e.name);
        ListingPtr folderListing = listing(folder);
        if (!folderListing) continue;
        const ListingEntry* listed = folderListing->find(file);
        if (!listed || listed->size != static_cast<int64_t>(e.size)) continue;
        if (isCurrent(contentPath(e.name), *listed)) continue;
        taken.insert(e.name);
        // The pack carries no times, so the file gets the listing's.
        list.push_back(PackWrite{e.name, e.offset, e.size, listed->time});
    }
    return list;
}

// Returns the number of files written, or -1 when the pack cannot be read. 0 is a normal result,
// for instance when every file is already current.
int unpackDataPack(std::string_view compressed) {
    InflatedBytes unpacked;
    if (!inflateBytes(compressed, unpacked, compressed.size() * 6) || unpacked.size() < 8 ||
        unpacked.view().compare(0, 4, "DPAK") != 0) {
        log("data pack: not readable");
        return -1;
    }
    // A view into unpacked, which therefore has to live until the writers have been joined.
    std::string_view container = unpacked.view();
    bool readable = false;
    std::vector<PackWrite> list = dataPackWrites(container, readable);
    if (!readable) {
        log("data pack: not readable");  // its table of files runs past its end
        return -1;
    }
    makeFolders(list);
    std::atomic<size_t> claim{0};
    std::atomic<int> written{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // An exception leaving this loop would destroy threads that are still joinable, which ends
        // the program. Caught here, those already started finish the list between them.
        try {
            threads.push_back(platform::startThread(packWriter, std::ref(claim), std::cref(list),
                                                    container, std::ref(written)));
        } catch (const std::system_error&) {
            break;  // fewer writers share the list
        }
    }
    // When not even one thread could be started, the calling thread does all the writing itself.
    if (threads.empty()) packWriter(claim, list, container, written);
    for (std::thread& t : threads) t.join();
    return written.load();
}

// Tries the CDN first if the pin names a pack and a base is set, and otherwise asks the content
// server. The CDN's body must match the pinned SHA-256, and the server then confirms it by tag, so
// a large download can be replaced by a short 304. Returns what unpackDataPack gives, or -1 when
// no pack was had.
int loadDataPack(int64_t& bytesReceived) {
    bytesReceived = 0;
    const CdnPin& p = pin();
    const std::string& base = module().cdnBase;
    ContentAnswer held;
    bool have = false;
    bool askPlainly = true;
    if (!p.dataPackPath.empty() && !base.empty()) {
        ContentAnswer cdn = httpsGet(base + "/" + p.dataPackPath, dataPackLimit, -1, -1, 3000, 15000, "");
        bool good = false;
        if (cdn.status == 200) {
            Sha256 sha;
            sha.update(cdn.body.data(), cdn.body.size());
            good = sha256Hex(sha) == p.dataPackSha256;
        }
        if (!good) {
            log("data pack: cdn's copy not had (%d, %zu bytes) - the content server", static_cast<int>(cdn.status),
                cdn.body.size());
        } else {
            // 304 means the pinned tag still holds and the CDN's bytes are used. 200 brings the
            // server's own pack in the same answer, and that one replaces them.
            ContentAnswer confirm;
            int status = contentGet("/datapack", confirm, dataPackLimit, "If-None-Match: " + p.dataPackTag + "\r\n");
            if (status == 304) {
                log("data pack: cdn's copy, the server's (304)");
                held.body = std::move(cdn.body);
                have = true;
            } else if (status == 200) {
                held.body = std::move(confirm.body);
                have = true;
            } else {
                log("data pack: the server answered %d to cdn's copy", status);
                // Decides whether a second request without the tag is made after this answer; if
                // not, the pack is given up below.
                askPlainly = worthAskingPlainly(status, confirm.failure);
            }
        }
    }
    if (!have) {
        // -1 stands for not asking at all and takes the same way out as a failed request.
        int status = askPlainly ? contentGet("/datapack", held, dataPackLimit) : -1;
        // Set before the status check, so the bytes of an unsuccessful answer are counted too.
        bytesReceived = static_cast<int64_t>(held.body.size());
        if (status != 200) {
            log("data pack: none from the server (%d)", status);
            return -1;
        }
    }
    bytesReceived = static_cast<int64_t>(held.body.size());
    return unpackDataPack(held.body);
}

}  // namespace kovrane::phone
