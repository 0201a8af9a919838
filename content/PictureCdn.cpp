/*
 * Downloads the picture server's list of folders, parses it into byte ranges of its own text, and
 * fetches single pictures or whole folder packs that agree with the content server's index.
 * loadCdnIndex only returns a list; pictures are fetched once setCurrentCdnIndex has installed one
 * and the content index is present too. A fetch checks usability, then the offer or the file's
 * line, then sends the request and reports the outcome to notePictureAnswer, which decides about
 * switching the server off. The current list has its own lock, while pictureMutex covers offers
 * and statistics; the two are not held together.
 */
#include "content/PictureCdn.h"

#include "content/DataPack.h"
#include "content/Https.h"
#include "content/LocalCopies.h"
#include "content/Module.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "platform/Files.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace kovrane::phone {

std::mutex pictureMutex;
// Compared with clock::ticks(); zero means no pause, since an unsigned tick count is never below
// it.
std::atomic<uint32_t> pictureCdnOffUntil{0};
std::atomic<bool> pictureCdnOff{false};

namespace {

constexpr int64_t listLimit = 67108864;   // 64 MiB
constexpr int64_t packLimit = 17825792;   // 17 MiB
constexpr int32_t connectMs = 3000;
constexpr int32_t transferMs = 15000;
constexpr uint32_t offForMs = 300000;
constexpr uint32_t statsEveryMs = 60000;

// Guards only the pointer. Readers take their own shared copy, so a list replaced meanwhile stays
// alive until they finish with it.
std::mutex g_currentLock;
CdnIndexPtr g_current;

// Under pictureMutex.
NameMap<PictureOffer>& offers() {
    static auto* map = new NameMap<PictureOffer>;  // never destroyed: detached fetchers may ask at exit
    return *map;
}
PictureStats g_pictureStats;
uint32_t g_lastStatsLine = 0;

// The range is half open, from first up to but not including end. The result is a view into text,
// so the list owning that text must outlive it.
std::string_view folderLines(const std::string& text, int64_t first, int64_t end) {
    return std::string_view(text).substr(static_cast<size_t>(first), static_cast<size_t>(end - first));
}

bool pictureServerUsable() {
    if (pictureCdnOff.load()) return false;
    if (clock::ticks() < pictureCdnOffUntil.load()) return false;
    return currentCdnIndex() && currentIndex();
}

}  // namespace

// Folders are kept as offsets into the stored text, counted from its very start, header included.
// For "R2IX 1\n/ui\tPF\na.png\t10\t5\n" the folder "ui" gets first 14, end 25 and flags 3. File
// lines are stepped over without being checked, and those ahead of the first folder line belong to
// no folder.
std::shared_ptr<CdnIndex> parseCdnIndex(std::string text) {
    if (text.size() < 7 || std::memcmp(text.data(), "R2IX 1\n", 7) != 0) return nullptr;
    auto index = std::make_shared<CdnIndex>();
    index->text = std::move(text);
    // The view is taken after the move, so it looks into the string the index owns and not into
    // the emptied parameter.
    std::string_view t = index->text;
    std::string open;
    bool isOpen = false;
    CdnIndex::Folder folder;
    // A folder's end is known only when the next folder line or the end of the text is reached, so
    // the entry is stored here. If a name occurs twice, the later range replaces the earlier one.
    auto close = [&](size_t at) {
        if (!isOpen) return;
        folder.end = static_cast<int64_t>(at);
        index->folders[open] = folder;
    };
    size_t pos = 7;
    while (pos < t.size()) {
        size_t end = t.find('\n', pos);
        bool hasLf = end != std::string_view::npos;
        size_t lineEnd = hasLf ? end : t.size();
        size_t next = hasLf ? end + 1 : t.size();
        if (t[pos] == '/') {
            close(pos);
            std::string_view line = t.substr(pos + 1, lineEnd - pos - 1);
            size_t tab = line.find('\t');
            open.assign(line.substr(0, tab));
            folder = CdnIndex::Folder{};
            // A folder line that ends the text without an LF has no lines.
            folder.first = static_cast<int64_t>(hasLf ? next : t.size());
            if (tab != std::string_view::npos)
                for (char c : line.substr(tab + 1)) {
                    if (c == 'P') folder.flags |= 1;
                    if (c == 'F') folder.flags |= 2;
                }
            // Folder names become paths: an unsafe one is left out with its files.
            isOpen = open.empty() || isSafePath(open);
            if (!isOpen) log("pictures' CDN: folder \"%s\" left out (not a safe name)", cleanForLog(open).c_str());
        }
        pos = next;
    }
    // No folder line follows the last folder, so it has to be closed by hand or it would be
    // missing.
    close(t.size());
    return index;
}

// The multiplication wraps modulo 2^64 by design. Zero padding keeps the result at 16 digits; an
// empty folder gives the seed itself, "14650fb0739d0383".
std::string folderVersion(std::string_view lines) {
    uint64_t h = 0x14650fb0739d0383ull;
    for (unsigned char c : lines) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

// The folder's lines must be byte for byte the same in both lists. One differing size, time or
// even line order gives an empty offer with no version, so no pack is taken from a folder that has
// drifted.
PictureOffer makeOffer(const CdnIndex& cdn, const Index& index, const std::string& folder) {
    PictureOffer offer;
    auto listed = cdn.folders.find(folder);
    auto indexed = index.folders.find(folder);
    if (listed == cdn.folders.end() || indexed == index.folders.end()) return offer;
    std::string_view ours = folderLines(cdn.text, listed->second.first, listed->second.end);
    std::string_view theirs = folderLines(index.text, indexed->second.first, indexed->second.second);
    if (ours != theirs) return offer;
    offer.pack = (listed->second.flags & 1) != 0;
    offer.files = (listed->second.flags & 2) != 0;
    offer.version = folderVersion(ours);
    return offer;
}

CdnIndexPtr currentCdnIndex() {
    std::lock_guard<std::mutex> lock(g_currentLock);
    return g_current;
}

void setCurrentCdnIndex(CdnIndexPtr index) {
    std::lock_guard<std::mutex> lock(g_currentLock);
    g_current = std::move(index);
}

bool pictureCdnReady() { return pictureServerUsable(); }

CdnIndexPtr loadCdnIndex(NoAnswer* failure) {
    if (failure) *failure = NoAnswer::none;
    // A reference, so the trailing slashes are removed from the module's own setting. pictureGet
    // relies on this when it adds its own "/".
    std::string& base = module().pictureBase;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return nullptr;

    FileInfo info;
    const std::string listPath = storageFile("img_index.z");
    const std::string tagPath = storageFile("img_index.etag");
    bool haveCopy = fileInfo(listPath, info);
    // A tag is sent only when the stored list exists; otherwise a 304 would confirm a copy that
    // cannot be read.
    std::string tag = haveCopy ? trimSpace(readWholeFile(tagPath)) : std::string();
    ContentAnswer answer = httpsGet(base + "/c/index.z", listLimit, -1, 0, connectMs, transferMs, tag);
    if (failure) *failure = answer.failure;

    std::string compressed;
    if (answer.status == 200) {
        compressed = std::move(answer.body);
        // The list goes before its tag. A stop between the two leaves an old tag beside the new
        // list, which costs at most another download; the reverse could let a 304 confirm an
        // outdated list.
        writeFileAtomic(listPath, compressed.data(), compressed.size(), 0);
        writeFileAtomic(tagPath, answer.etag.data(), answer.etag.size(), 0);
    } else if (answer.status == 304 && haveCopy) {
        compressed = readWholeFile(listPath);
    } else {
        // Only a 404 discards the stored copy. Other failures leave the list and tag in place for
        // a later load, though this call still returns no list.
        if (answer.status == 404) {
            platform::deleteFile(listPath);
            platform::deleteFile(tagPath);
        }
        log("pictures' CDN: no list (%d) - all from the content server this run", answer.status);
        return nullptr;
    }

    // The digest covers the compressed bytes as received or stored, not the inflated text.
    Sha256 sha;
    sha.update(compressed.data(), compressed.size());
    std::string digest = sha256Hex(sha);
    std::string text;
    std::shared_ptr<CdnIndex> index;
    if (inflateString(compressed, text, compressed.size() * 6)) index = parseCdnIndex(std::move(text));
    if (!index) {
        log("pictures' CDN: its list is not readable (%zu bytes) - all from the content server", compressed.size());
        // Without the tag the next load asks unconditionally, so the same unreadable copy is not
        // confirmed by a 304 again.
        platform::deleteFile(tagPath);
        return nullptr;
    }
    index->sha256 = std::move(digest);
    log("pictures' CDN: list of %zu folders (%s, %zu KB)", index->folders.size(),
        answer.status == 304 ? "the same as before" : "new", compressed.size() / 1024);
    return index;
}

PictureOffer pictureOffer(const std::string& folder) {
    CdnIndexPtr cdn = currentCdnIndex();
    IndexPtr index = currentIndex();
    if (!cdn || !index || cdn->folders.find(folder) == cdn->folders.end()) return {};
    {
        // The lock ends with this block, so comparing and hashing a large folder does not hold up
        // other threads.
        std::lock_guard<std::mutex> lock(pictureMutex);
        auto it = offers().find(folder);
        if (it != offers().end()) return it->second;
    }
    PictureOffer made = makeOffer(*cdn, *index, folder);
    // Two threads may make the same offer; the first one in stays. A folder that
    // differs is cached too, so it is not compared again this run.
    std::lock_guard<std::mutex> lock(pictureMutex);
    return offers().try_emplace(folder, std::move(made)).first->second;
}

bool pictureFileListed(const std::string& folder, const std::string& file, const ListingEntry& entry) {
    CdnIndexPtr cdn = currentCdnIndex();
    if (!cdn) return false;
    auto listed = cdn->folders.find(folder);
    if (listed == cdn->folders.end() || (listed->second.flags & 2) == 0) return false;
    // When the folder matches as a whole, the single line need not be searched. Otherwise a
    // picture can still be served from a folder that differs elsewhere, provided its own name,
    // size and time agree.
    if (pictureOffer(folder).files) return true;
    std::string line = file + "\t" + std::to_string(entry.size) + "\t" + std::to_string(entry.time) + "\n";
    std::string_view lines = folderLines(cdn->text, listed->second.first, listed->second.end);
    // A hit must start a line: searching for "a.png\t10\t5\n" also finds the tail of
    // "ba.png\t10\t5\n", which the check of the preceding character rejects.
    for (size_t at = lines.find(line); at != std::string_view::npos; at = lines.find(line, at + 1))
        if (at == 0 || lines[at - 1] == '\n') return true;
    return false;
}

ContentAnswer pictureGet(const std::string& path, const std::string& version, int64_t maxBytes) {
    return httpsGet(module().pictureBase + "/" + path + "?v=" + version, maxBytes, -1, 0, connectMs, transferMs, "");
}

bool fetchPictureFile(const std::string& name, const ListingEntry& entry) {
    if (!pictureServerUsable() || !isSafePath(name)) return false;
    auto [folder, file] = splitName(name);
    if (!pictureFileListed(folder, file, entry)) return false;
    // The version comes from the entry, so time 1700 and size 42 ask for "?v=1700-42", and a
    // changed picture gets a different URL.
    ContentAnswer answer = pictureGet("c/f/" + percentEncode(name),
                                      std::to_string(entry.time) + "-" + std::to_string(entry.size), entry.size);
    bool ok = answer.status == 200 && static_cast<int64_t>(answer.body.size()) == entry.size;
    // Noted before the write, so a storage failure does not count against the server. A 200 with
    // the wrong length does.
    notePictureAnswer(ok, answer.status, static_cast<int64_t>(answer.body.size()));
    if (!ok) return false;
    return writeFileAtomic(contentPath(name), answer.body.data(), answer.body.size(), entry.time);
}

bool fetchPicturePack(const std::string& folder, const Listing& listing) {
    if (!pictureServerUsable()) return false;
    PictureOffer offer = pictureOffer(folder);
    if (!offer.pack) return false;
    // The root folder has an empty name and gives "c/p/_.dpak"; "ui" gives "c/p/ui/_.dpak".
    std::string path = "c/p/" + (folder.empty() ? std::string() : percentEncode(folder) + "/") + "_.dpak";
    ContentAnswer answer = pictureGet(path, offer.version, packLimit);
    // A pack that arrives but is refused by readDpak counts as a failed answer too.
    bool ok = answer.status == 200 && readDpak(folder, listing, answer.body);
    notePictureAnswer(ok, answer.status, static_cast<int64_t>(answer.body.size()));
    return ok;
}

// Takes pictureMutex itself, so callers must not hold it. Any success clears the run of failures:
// two failures, a success and a failure leave inARow at 1.
void notePictureAnswer(bool ok, int32_t status, int64_t bytes) {
    std::lock_guard<std::mutex> lock(pictureMutex);
    uint32_t now = clock::ticks();
    if (ok) {
        g_pictureStats.answers += 1;
        g_pictureStats.bytes += bytes;
        g_pictureStats.inARow = 0;
    } else {
        g_pictureStats.failed += 1;
        g_pictureStats.inARow += 1;
        // A 429 makes a burst at once, other failures need three in a row. The burst count is not
        // cleared by successes, so a second burst much later still ends use for the run.
        if (status == 429 || g_pictureStats.inARow >= 3) {
            g_pictureStats.inARow = 0;
            g_pictureStats.bursts += 1;
            if (g_pictureStats.bursts == 1) {
                pictureCdnOffUntil = now + offForMs;
                log("pictures' CDN failing (%d): off for 5 minutes - the content server", status);
            } else {
                pictureCdnOff = true;
                log("pictures' CDN failing again (%d): off for this run - the content server", status);
            }
        }
    }
    // Unsigned subtraction gives the right interval even when the tick counter wraps. The line is
    // written only as an answer is noted, so an idle server logs nothing.
    if (now - g_lastStatsLine >= statsEveryMs) {
        log("pictures' CDN: %lld answers (%lld MB), %lld failed (taken from the content server)",
            static_cast<long long>(g_pictureStats.answers), static_cast<long long>(g_pictureStats.bytes / 1048576),
            static_cast<long long>(g_pictureStats.failed));
        g_lastStatsLine = now;
    }
}

PictureStats pictureStatsForTest() {
    std::lock_guard<std::mutex> lock(pictureMutex);
    return g_pictureStats;
}

void resetPictureCdn() {
    setCurrentCdnIndex(nullptr);
    std::lock_guard<std::mutex> lock(pictureMutex);
    offers().clear();
    g_pictureStats = PictureStats{};
    g_lastStatsLine = 0;
    pictureCdnOffUntil = 0;
    pictureCdnOff = false;
}

}  // namespace kovrane::phone
