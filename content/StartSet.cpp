#include "content/StartSet.h"

#include "content/Backoff.h"
#include "content/DataPack.h"
#include "content/Http.h"
#include "content/Index.h"
#include "content/Module.h"
#include "content/PictureCdn.h"
#include "platform/Files.h"
#include "platform/Thread.h"

#include <algorithm>
#include <ctime>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace kovrane::phone {

namespace {
std::atomic<bool> g_noBatches{false};
std::atomic<int> g_keptLogged{0};
std::atomic<int> g_packFailLogged{0};

// Answers of this size and more go to disk as they come instead of being held whole.
constexpr int64_t streamFrom = 1 << 20;
// Streamed bytes are written in runs of about this size.
constexpr size_t writeRun = 1 << 20;

// A pack or batch answer, held in room that the thread keeps between answers.
BodyBuffer& packBody() {
    static thread_local BodyBuffer buffer;
    return buffer;
}

// One /f/ answer. A small one is held in the thread's room and written whole
// at the end; a 200 of streamFrom bytes or more goes to its ".part" file as it
// comes and is renamed over the copy at the end. Either way the copy appears
// under its name only when the answer came whole, with the server's file time.
// (A streamed file's folder is made when its body begins; it stays if the body
// does not come, as another thread may be writing into it by then.)
class FileBody final : public BodySink {
public:
    FileBody(std::string path, int64_t modificationTime) : path_(std::move(path)), time_(modificationTime) {}
    ~FileBody() override { abandon(); }

    void begin(int32_t status, int64_t length) override {
        abandon();
        memory().clear();
        size_ = 0;
        if (status == 200 && length >= streamFrom) open();
        memory().begin(status, fd_ >= 0 ? -1 : length);
    }
    char* room(size_t n) override { return memory().room(n); }
    void took(size_t n) override {
        memory().took(n);
        size_ += static_cast<int64_t>(n);
        if (fd_ >= 0 && memory().view().size() >= writeRun) flush();
    }
    int64_t size() const override { return size_; }

    // Puts the whole answer under its name; false when it could not be written.
    bool store() {
        if (fd_ < 0) return writeFileAtomic(path_, memory().view().data(), memory().view().size(), time_);
        flush();
        bool ok = writeOk_;
        ok = (::close(fd_) == 0) && ok;
        fd_ = -1;
        if (ok) ok = ::rename(part_.c_str(), path_.c_str()) == 0;
        if (!ok) {
            abandon();
            return false;
        }
        part_.clear();
        if (time_ > 0) setFileTimes(path_, static_cast<int64_t>(std::time(nullptr)), time_);
        return true;
    }

private:
    static BodyBuffer& memory() {
        static thread_local BodyBuffer buffer;
        return buffer;
    }
    void open() {
        size_t slash = path_.rfind('/');
        if (slash != std::string::npos && slash > 0) platform::makeDirectories(path_.substr(0, slash));
        fd_ = platform::createTemporaryFile(path_, ".part", 0644, part_);
        writeOk_ = fd_ >= 0;  // else held in memory, and the final write fails as it would have
    }
    void flush() {
        if (writeOk_ && !platform::writeAll(fd_, memory().view())) writeOk_ = false;
        memory().clear();
    }
    void abandon() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        if (!part_.empty()) {
            ::unlink(part_.c_str());
            part_.clear();
        }
    }

    std::string path_;
    int64_t time_;
    int fd_ = -1;
    std::string part_;
    bool writeOk_ = false;
    int64_t size_ = 0;
};

bool isDataFileName(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot));
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext == ".json" || ext == ".bin" || ext == ".txt";
}
}  // namespace

bool batchesOff() { return g_noBatches.load(); }
void resetBatches() {
    g_noBatches = false;
    g_keptLogged = 0;
    g_packFailLogged = 0;
}

bool planFolder(PlanContext& context, const std::string& folder, const std::vector<std::string>* names,
                bool packsAllowed) {
    ListingPtr list = listing(folder);
    if (!list) return false;
    NameSet wanted;
    if (names) wanted.insert(names->begin(), names->end());
    DownloadJob job;
    job.folder = folder;
    job.listing = list;
    int64_t staleBytes = 0;
    // A folder not made yet holds no current copy: no file of it needs a look.
    bool folderThere = platform::isDirectory(contentPath(folder));
    for (const auto& [file, entry] : list->files) {
        std::string name = joinName(folder, file);
        bool current = folderThere && isCurrent(contentPath(name), entry);
        if (!current) staleBytes += entry.size;
        if (names && wanted.count(file) == 0) continue;
        if (current) continue;
        if (!context.planned.insert(name).second) continue;
        job.names.push_back(file);
        job.bytes += entry.size;
    }
    if (job.names.empty()) return true;
    if (packsAllowed && job.names.size() >= 2 && list->total <= packFolderLimit && job.bytes * 2 >= staleBytes) {
        job.usePack = true;
        job.bytes = list->total;
    }
    context.progress.bytesTotal.fetch_add(job.bytes);
    context.jobs.push_back(std::move(job));
    return true;
}

std::vector<size_t> chunkEnds(const DownloadJob& job) {
    std::vector<size_t> ends;
    size_t i = 0;
    while (i < job.names.size()) {
        size_t start = i;
        int64_t bytes = 0;
        while (i < job.names.size() && i - start < chunkNames) {
            const ListingEntry* e = job.listing ? job.listing->find(job.names[i]) : nullptr;
            int64_t size = e ? e->size : 0;
            if (i > start && bytes + size > chunkBytes) break;
            bytes += size;
            ++i;
        }
        ends.push_back(i);
    }
    return ends;
}

void batchWorker(std::atomic<int64_t>& claim, const std::vector<DownloadJob>& jobs, Progress& progress) {
    while (!cancelRequested()) {
        int64_t index = claim.fetch_add(1);
        if (index < 0 || index >= static_cast<int64_t>(jobs.size())) return;
        const DownloadJob& job = jobs[static_cast<size_t>(index)];
        if (job.usePack) {
            fetchPack(job.folder, *job.listing);
            progress.bytesDone.fetch_add(job.bytes);
            continue;
        }
        size_t start = 0;
        for (size_t end : chunkEnds(job)) {
            if (cancelRequested()) return;
            std::vector<std::string> chunk(job.names.begin() + static_cast<long>(start),
                                           job.names.begin() + static_cast<long>(end));
            if (chunk.size() >= 2) fetchSome(job.folder, *job.listing, chunk);
            for (const std::string& file : chunk) {
                const ListingEntry* entry = job.listing->find(file);
                if (!entry) continue;
                std::string name = joinName(job.folder, file);
                if (!cancelRequested() && !isCurrent(contentPath(name), *entry)) fetchOne(name, *entry);
                progress.bytesDone.fetch_add(entry->size);
            }
            start = end;
        }
    }
}

StoredBytes storedBytes(const std::vector<DownloadJob>& jobs) {
    StoredBytes out;
    for (const DownloadJob& job : jobs) {
        for (const std::string& file : job.names) {
            const ListingEntry* entry = job.listing ? job.listing->find(file) : nullptr;
            if (!entry) continue;
            std::string path = contentPath(joinName(job.folder, file));
            // A copy of the listed size and time is current at one look; any other
            // goes through the whole rule (kept copies).
            FileInfo info;
            bool listed = fileInfo(path, info) && info.size == entry->size && info.modified == entry->time;
            if (listed || (isCurrent(path, *entry) && fileInfo(path, info))) out.stored += info.size;
            else out.missing += entry->size;
        }
    }
    return out;
}

bool fetchOne(const std::string& name, const ListingEntry& entry) {
    if (!isSafePath(name)) return false;
    if (fetchPictureFile(name, entry)) {
        failedAsks().succeeded(fileKey(name));
        return true;
    }
    std::string path = contentPath(name);
    FileBody body(path, entry.time);
    ContentAnswer answer;
    int status = contentGetTo("/f/" + percentEncode(name), answer, body, 67108864);
    if (status == 404) {
        {
            std::lock_guard<std::mutex> lock(catalogMutex);
            catalog().goneNames.insert(name);
        }
        log("not on the server any more (404): %s", name.c_str());
        return false;
    }
    if (status != 200) {
        // named once per run of failures; the next ask waits (Backoff.h)
        if (failedAsks().failed(fileKey(name), entry)) log("download failed: %s", name.c_str());
        return false;
    }
    if (!body.store()) return false;
    failedAsks().succeeded(fileKey(name));
    int64_t length = body.size();
    FileInfo info;
    if (length != entry.size && fileInfo(path, info)) {
        {
            std::lock_guard<std::mutex> lock(catalogMutex);
            catalog().keptCopies[path] = {info.size, info.modified};
        }
        if (g_keptLogged.fetch_add(1) < logCap)
            log("%s changed on the server after its index (%lld bytes, the index says %lld): kept as it came",
                name.c_str(), static_cast<long long>(length), static_cast<long long>(entry.size));
    }
    return true;
}

bool fetchPack(const std::string& folder, const Listing& list) {
    ContentAnswer answer;
    BodyBuffer& body = packBody();
    if (fetchPicturePack(folder, list) ||
        (contentGetTo("/pack/" + percentEncode(folder), answer, body, 17825792) == 200 &&
         readDpak(folder, list, body.view()))) {
        failedAsks().succeeded(packKey(folder));
        return true;
    }
    if (failedAsks().failed(packKey(folder), packCopy(list)) && g_packFailLogged.fetch_add(1) < logCap)
        log("pack failed: %s", folder.c_str());
    return false;
}

namespace {
// The names' single files from the picture server, claimed in order by up to
// `lanes` threads; after the first failure no further name is claimed (those
// under way finish). True when every listed, stale name came.
bool fetchPictureFiles(const std::string& folder, const Listing& list, const std::vector<std::string>& names,
                       int lanes) {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto lane = [&] {
        while (!failed.load()) {
            size_t i = next.fetch_add(1);
            if (i >= names.size()) return;
            const ListingEntry* entry = list.find(names[i]);
            if (!entry) continue;
            std::string name = joinName(folder, names[i]);
            if (isCurrent(contentPath(name), *entry)) continue;
            if (!fetchPictureFile(name, *entry)) failed = true;
        }
    };
    // One answer at a time leaves the connection idle while the client writes
    // and the server reads: more of them at once keep both busy.
    std::vector<std::thread> helpers;
    for (int k = 1; k < lanes && static_cast<size_t>(k) < names.size(); ++k) {
        try {
            helpers.push_back(platform::startThread(lane));
        } catch (const std::system_error&) {
            break;  // fewer lanes share the names
        }
    }
    lane();
    for (std::thread& t : helpers) t.join();
    return !failed.load();
}
}  // namespace

bool fetchSome(const std::string& folder, const Listing& list, const std::vector<std::string>& names, int lanes) {
    if (pictureCdnReady() && currentIndex()) {
        PictureOffer offer = pictureOffer(folder);
        if (offer.pack && list.total <= chunkBytes) {
            if (fetchPicturePack(folder, list)) return true;
        } else if (offer.files) {
            if (fetchPictureFiles(folder, list, names, lanes)) return true;
        }
    }
    if (g_noBatches.load()) return false;
    std::string path = "/some/" + percentEncode(folder) + "?f=";
    int64_t limit = 65536;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) path += ",";
        path += percentEncode(names[i]);
        if (const ListingEntry* entry = list.find(names[i])) limit += entry->size;
    }
    if (limit > 17825792) limit = 17825792;
    ContentAnswer answer;
    BodyBuffer& body = packBody();
    int status = contentGetTo(path, answer, body, limit);
    if (status == 400 || status == 404) {
        g_noBatches = true;
        return false;
    }
    if (status == 200) return readDpak(folder, list, body.view());
    return false;
}

bool fetchChunks(const std::string& folder, const Listing& list, const std::vector<std::string>& names,
                 const std::vector<size_t>& ends, int lanes) {
    auto chunk = [&](size_t k) {
        const size_t start = k == 0 ? 0 : ends[k - 1];
        return std::vector<std::string>(names.begin() + static_cast<long>(start), names.begin() + static_cast<long>(ends[k]));
    };
    const bool pictureServer = pictureCdnReady() && currentIndex() && pictureOffer(folder).flags() != 0;
    if (pictureServer || lanes <= 1 || ends.size() <= 1) {
        // The picture server's files come in lanes within each chunk already.
        for (size_t k = 0; k < ends.size(); ++k) {
            if (cancelRequested()) return false;
            if (!fetchSome(folder, list, chunk(k), lanes)) return false;
        }
        return true;
    }
    // One batch at a time leaves the line idle while its files are written and the next is asked for:
    // several lanes, each on a connection of its own, keep the server sending meanwhile.
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto lane = [&] {
        while (!failed.load() && !cancelRequested()) {
            const size_t k = next.fetch_add(1);
            if (k >= ends.size()) return;
            if (!fetchSome(folder, list, chunk(k), 1)) failed = true;
        }
    };
    std::vector<std::thread> helpers;
    for (int h = 1; h < lanes && static_cast<size_t>(h) < ends.size(); ++h) {
        try {
            helpers.push_back(platform::startThread(lane));
        } catch (const std::system_error&) {
            break;  // fewer lanes share the chunks
        }
    }
    lane();
    for (std::thread& t : helpers) t.join();
    return !failed.load() && next.load() >= ends.size();
}

bool dataPackNeeded() {
    IndexPtr index = currentIndex();
    if (!index) return false;
    std::string_view text = index->text;
    for (const auto& [folder, range] : index->folders) {
        std::string_view lines = text.substr(static_cast<size_t>(range.first),
                                             static_cast<size_t>(range.second - range.first));
        bool hasData = false;
        size_t pos = 0;
        while (pos < lines.size() && !hasData) {
            size_t end = lines.find('\n', pos);
            if (end == std::string_view::npos) end = lines.size();
            std::string_view line = lines.substr(pos, end - pos);
            hasData = isDataFileName(line.substr(0, line.find('\t')));
            pos = end + 1;
        }
        if (!hasData) continue;
        ListingPtr list = listing(folder);
        if (!list) continue;
        for (const auto& [file, entry] : list->files) {
            if (!isDataFileName(file) || entry.size > chunkBytes) continue;
            if (!isCurrent(contentPath(joinName(folder, file)), entry)) return true;
        }
    }
    return false;
}

}  // namespace kovrane::phone
