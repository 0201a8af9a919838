/*
 * Decides which content index is used, turns it into folder byte ranges, and reads the CDN pin
 * that can spare the index download. loadIndex takes its text from img's list when the server
 * confirms the pinned tag, else from the server's answer or the copy kept in storage, and
 * parseIndex then cuts it into folders. It reads pin() throughout, so the pin has to be filled in
 * before it runs. A null result tells the caller to use folder listings instead. The index in use
 * sits behind g_indexLock and is handed out as a shared pointer to const data.
 */
#include "content/Index.h"

#include "content/Http.h"
#include "content/Listing.h"
#include "content/Module.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "platform/Files.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace kovrane::phone {

namespace {
std::mutex g_indexLock;
IndexPtr g_index;

constexpr int64_t indexLimit = 67108864;

bool writeStorageFile(const char* name, std::string_view bytes) {
    return writeFileAtomic(storageFile(name), bytes.data(), bytes.size(), 0);
}

bool isLowerHex(std::string_view s, size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The quotes count towards the 2 to 64 characters, and a weak tag (W/"...") fails because the
// first character must be a quote. Line breaks are refused because loadIndex pastes the tag into a
// request header line, which a break would end early.
bool isPinTag(std::string_view s) {
    if (s.size() < 2 || s.size() > 64 || s.front() != '"' || s.back() != '"') return false;
    return s.find_first_of(" \t\r\n") == std::string_view::npos;
}

// Accepts relative paths only. ".." is refused wherever it stands, so "a..b" fails as well as
// "../b".
bool isPinPath(std::string_view s) {
    if (s.empty() || s.size() > 128 || s.front() == '/' || s.find("..") != std::string_view::npos) return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '-' || c == '/';
        if (!ok) return false;
    }
    return true;
}
}  // namespace

// The returned pointer keeps its index alive, so a caller can go on reading the text and ranges
// after setCurrentIndex has put another in place.
IndexPtr currentIndex() {
    std::lock_guard<std::mutex> lock(g_indexLock);
    return g_index;
}

void setCurrentIndex(IndexPtr index) {
    std::lock_guard<std::mutex> lock(g_indexLock);
    g_index = std::move(index);
}

// Allocated once and never freed, so it stays usable while other statics are destroyed at exit. No
// lock guards it: writes must be finished before other threads read it.
CdnPin& pin() {
    static CdnPin* p = new CdnPin;
    return *p;
}

// One pass that stores offsets into the kept text instead of copying file lines. For "DPIX
// 1\n/a\nx\t1\t2\n" the folder line starts at 7, its files at 10, and the text ends at 16, so "a"
// gets [10, 16) and files is 1. A folder listed twice keeps only its later range.
std::shared_ptr<Index> parseIndex(std::string text) {
    if (text.size() < 7 || std::memcmp(text.data(), "DPIX 1\n", 7) != 0) return nullptr;
    auto index = std::make_shared<Index>();
    // The text is moved before the view is taken, so t looks at the string the index owns and not
    // at the emptied parameter.
    index->text = std::move(text);
    std::string_view t = index->text;
    std::string openFolder;
    int64_t openBegin = -1;  // -1: no folder open, or one left out
    size_t pos = 7;
    while (pos < t.size()) {
        size_t end = t.find('\n', pos);
        size_t next = end == std::string_view::npos ? t.size() : end + 1;
        if (t[pos] == '/') {
            // A folder's range can be closed only when the next folder line is met, because
            // nothing in the text marks its end.
            if (openBegin >= 0) index->folders[openFolder] = {openBegin, static_cast<int64_t>(pos)};
            size_t nameEnd = end == std::string_view::npos ? t.size() : end;
            openFolder.assign(t.substr(pos + 1, nameEnd - pos - 1));
            // Folder names become paths too: an unsafe one is left out with its files.
            if (openFolder.empty() || isSafePath(openFolder)) {
                openBegin = end == std::string_view::npos ? static_cast<int64_t>(t.size())
                                                          : static_cast<int64_t>(next);
            } else {
                log("index: folder \"%s\" left out (not a safe name)", cleanForLog(openFolder).c_str());
                // openFolder already holds the refused name here; -1 keeps the next folder line
                // from storing a range under it.
                openBegin = -1;
            }
        } else {
            // Counts every line that is not a folder line, including those under a folder that was
            // left out.
            index->files += 1;
        }
        pos = next;
    }
    // The last folder has no folder line after it, so it ends with the text.
    if (openBegin >= 0) index->folders[openFolder] = {openBegin, static_cast<int64_t>(t.size())};
    return index;
}

// Produces the DPIX text from img's list: file lines are copied unchanged and folder lines are cut
// at their first tab, so "/a\tP" becomes "/a". The first seven bytes are skipped without a check.
// Offsets in cdnIndex.folders do not fit the result, since the cuts shift everything behind them.
std::string condenseIndex(const CdnIndex& cdnIndex) {
    std::string out = "DPIX 1\n";
    std::string_view t = cdnIndex.text;
    size_t pos = 7;
    while (pos < t.size()) {
        size_t end = t.find('\n', pos);
        bool hasLf = end != std::string_view::npos;
        if (!hasLf) end = t.size();
        std::string_view line = t.substr(pos, end - pos);
        if (!line.empty() && line.front() == '/') line = line.substr(0, line.find('\t'));
        out.append(line);
        if (hasLf) out.push_back('\n');
        pos = end + 1;
    }
    return out;
}

// Tries the cheapest source first: img's list confirmed by a 304, then a plain request that names
// the stored copy's tag, then the stored copy itself. The files in storage are renewed on the way,
// so the next run can be answered with a 304.
IndexPtr loadIndex(const CdnIndexPtr& cdnIndex) {
    std::string cachedTag = trimSpace(readWholeFile(storageFile("content_index.etag")));
    FileInfo cacheInfo;
    bool cachePresent = fileInfo(storageFile("content_index.z"), cacheInfo);
    const CdnPin& p = pin();
    // cdnpin.stale holds a pinned tag that the server was seen to have moved on from. The shortcut
    // stays off while the pin still names that tag and comes back as soon as the pin names
    // another.
    bool pinStale = !p.indexTag.empty() && p.indexTag == trimSpace(readWholeFile(storageFile("cdnpin.stale")));
    // If the stored copy already carries the pinned tag, the plain request below can get the same
    // 304 without condensing img's list again.
    bool cacheIsPinned = cachePresent && cachedTag == p.indexTag;

    ContentAnswer answer;
    int status = -1;
    std::string condensed;
    bool haveCondensed = false;
    bool answered = false;
    bool plainAllowed = true;
    if (cdnIndex && !p.indexTag.empty() && !pinStale) {
        if (cdnIndex->sha256 == p.indexSha256 && !cacheIsPinned) {
            // Sends the pinned tag, not the stored one: a 304 proves that img's list, whose hash
            // matched the pin, is still the server's index. A 200 brings the current index in its
            // body, so no second request is needed.
            status = contentGet("/index", answer, indexLimit, "If-None-Match: " + p.indexTag + "\r\n");
            if (status == 304) {
                condensed = condenseIndex(*cdnIndex);
                haveCondensed = true;
            } else {
                log("index: img's copy not the server's now (%d)", status);
            }
            answered = haveCondensed || status == 200;
            plainAllowed = worthAskingPlainly(status, answer.failure);
        } else if (cdnIndex->sha256 != p.indexSha256 && !cacheIsPinned) {
            log("index: img's list is not the pinned one");
        }
    }
    if (!answered && plainAllowed) {
        std::string header;
        // The tag is sent only when its body is there too; a 304 without a stored copy would leave
        // nothing to read.
        if (cachePresent && !cachedTag.empty()) header = "If-None-Match: " + cachedTag + "\r\n";
        for (int attempt = 1; attempt <= 60; ++attempt) {
            status = contentGet("/index", answer, indexLimit, header);
            // Only a 503 is retried, and only without a stored copy, for at most 60 requests with
            // 59 pauses between them. With a copy in storage the fallback below is taken at once.
            if (status != 503 || cachePresent || attempt == 60 || cancelRequested()) break;
            clock::delay(1000);
        }
    }
    if (!p.indexTag.empty() && !haveCondensed) {
        // After a 304 to the plain request the server's tag is the one that was sent, cachedTag.
        // Other statuses reveal no tag and so cannot mark the pin as stale.
        std::string serverTag = status == 200 ? answer.etag : (status == 304 ? cachedTag : std::string());
        if (!serverTag.empty() && serverTag != p.indexTag && !pinStale) writeStorageFile("cdnpin.stale", p.indexTag);
    }

    std::string bytes;
    const char* word = "new";
    if (haveCondensed) {
        // Compressed again so that content_index.z has the same form whichever source filled it.
        // It is stored under the pinned tag, which the server has just confirmed.
        writeStorageFile("content_index.z", zlibStore(condensed));
        writeStorageFile("content_index.etag", p.indexTag);
        word = "img's copy, the server's (304)";
    } else if (status == 304) {
        bytes = readWholeFile(storageFile("content_index.z"));
        word = "the same as before";
    } else if (status == 200) {
        bytes = std::move(answer.body);
        // The tag only after its body, so the two never disagree.
        writeStorageFile("content_index.z", bytes);
        writeStorageFile("content_index.etag", answer.etag);
    } else if (status == 404 || !cachePresent) {
        // A 404 means the server has no index, so even a stored copy is passed over. Other
        // failures end here only when there is no copy.
        log("index: none from the server (%d): folder listings instead", status);
        return nullptr;
    } else {
        bytes = readWholeFile(storageFile("content_index.z"));
        log("index: the server answered %d - the one from before", status);
    }

    std::shared_ptr<Index> index;
    if (haveCondensed) {
        index = parseIndex(std::move(condensed));
    } else {
        std::string text;
        // Six times the compressed size is only a hint for the output buffer; the limit is
        // inflateCap.
        if (inflateString(bytes, text, bytes.size() * 6)) index = parseIndex(std::move(text));
        if (!index) {
            log("index: not readable (%zu bytes): folder listings instead", bytes.size());
            // Without its tag the unreadable copy is no longer offered to the server, whose 304
            // would lead straight back to the same bytes.
            platform::deleteFile(storageFile("content_index.etag"));
            return nullptr;
        }
    }
    if (!index) return nullptr;
    log("index: %lld files in %zu folders (%s, %zu KB)", static_cast<long long>(index->files),
        index->folders.size(), word, bytes.size() / 1024);
    return index;
}

// Lines that break a rule are skipped without spoiling the others. The fields of a line are set
// together, so a tag never pairs with another line's hash, and a later valid line of the same kind
// replaces the earlier. A wrong first line gives an empty pin.
CdnPin parseCdnPin(std::string_view body) {
    CdnPin out;
    if (body.size() < 7 || std::memcmp(body.data(), "QNPN 1\n", 7) != 0) return out;
    size_t pos = 7;
    while (pos < body.size()) {
        size_t end = body.find('\n', pos);
        if (end == std::string_view::npos) end = body.size();
        std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        std::vector<std::string_view> words;
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\r')) ++i;
            // A carriage return separates words just as a space does, so lines ending in CR LF
            // parse the same. The word count must match exactly: an extra word makes the line
            // ignored.
            size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\r') ++i;
            if (i > start) words.push_back(line.substr(start, i - start));
        }
        if (words.size() == 3 && words[0] == "index" && isPinTag(words[1]) && isLowerHex(words[2], 64)) {
            out.indexTag = words[1];
            out.indexSha256 = words[2];
        } else if (words.size() == 4 && words[0] == "datapack" && isPinTag(words[1]) && isLowerHex(words[2], 64) &&
                   isPinPath(words[3])) {
            out.dataPackTag = words[1];
            out.dataPackSha256 = words[2];
            out.dataPackPath = words[3];
        }
    }
    return out;
}

// Also trims trailing slashes from module().cdnBase in place, before the request and whatever its
// outcome, so a path that begins with "/" can be appended. Failure gives an empty pin, which
// switches off the shortcut in loadIndex.
CdnPin loadCdnPin() {
    std::string& base = module().cdnBase;
    while (!base.empty() && base.back() == '/') base.pop_back();
    ContentAnswer answer;
    int status = contentGet("/update/data/cdnpin.txt", answer, 4096);
    if (status != 200) {
        log("cdn pin: none (%d) - the index and the data pack from the content server", status);
        return {};
    }
    // parseCdnPin makes the same check but returns an empty pin silently; checking here gives the
    // bad first line its own log entry.
    if (answer.body.size() < 7 || answer.body.compare(0, 7, "QNPN 1\n") != 0) {
        log("cdn pin: not readable");
        return {};
    }
    CdnPin out = parseCdnPin(answer.body);
    log("cdn pin: index %s, data pack %s", out.indexTag.empty() ? "no" : "yes",
        out.dataPackPath.empty() ? "no" : "yes");
    return out;
}

}  // namespace kovrane::phone
