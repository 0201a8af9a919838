// A new program file of 100 MiB brought in 1 MiB ranged pieces from the local
// HTTPS CDN and checked (size and SHA-256), as the updater does it, against curl
// fetching the same ranges from the same server over one kept connection into a
// file plus sha256sum on the result, in the same run. And fileSha256 alone
// against sha256sum on the same file.

#include "bench/BenchSetup.h"
#include "content/Https.h"
#include "content/Module.h"
#include "content/Update.h"
#include "content/UpdateList.h"
#include "content/UpdatedData.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Exactly 100 blocks of 1 MiB, 104857600 bytes. The generator writes whole blocks, so a size that
// is no multiple of 1 MiB would make the file longer than this constant.
constexpr int64_t kProgramBytes = 100ll << 20;
const char* const kProgramName = "torvanex-99.exe";

// sha256sum's answer for a file: its 64 hex characters, empty when it fails.
std::string sha256sum(const std::string& path) {
    // Stays empty when the tool prints nothing; shorter output is kept as it is, so callers
    // compare the result or check for 64 characters.
    std::string out;
    if (FILE* p = ::popen(("sha256sum '" + path + "'").c_str(), "r")) {
        char buf[128] = {};
        if (std::fgets(buf, sizeof buf, p)) out.assign(buf, std::min<size_t>(64, std::strlen(buf)));
        ::pclose(p);
    }
    return out;
}

// Holds the program file, its digest and the CDN process for both benchmarks. The digest comes
// from the external tool, so the client's hashing is checked against an independent answer.
struct ProgramCdn {
    fs::path top;
    pid_t cdn = -1;
    uint16_t port = 0;
    std::string sha;

    ProgramCdn() {
        top = fs::temp_directory_path() / ("kovrane-bench-program-" + std::to_string(::getpid()));
        fs::create_directories(top / "tree" / "_cdn" / "app");
        std::mt19937_64 random(99);
        {
            // The inner scope closes the stream, and so flushes it, before the file is hashed
            // below.
            std::ofstream out(top / "tree" / "_cdn" / "app" / kProgramName, std::ios::binary);
            std::string block(1 << 20, '\0');
            for (int64_t done = 0; done < kProgramBytes; done += static_cast<int64_t>(block.size())) {
                // Each draw fills 8 bytes, 131072 draws a block; the block size must stay a
                // multiple of 8 or the last copy would run past its end.
                for (size_t i = 0; i < block.size(); i += 8) {
                    uint64_t v = random();
                    std::memcpy(block.data() + i, &v, 8);
                }
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
            }
        }
        sha = sha256sum((top / "tree" / "_cdn" / "app" / kProgramName).string());
        const std::string ca = (top / "ca").string();
        // If the script fails, cdn stays -1 and port 0, and the download benchmark skips itself.
        // The hash benchmark needs only the file.
        if (std::system(("'" KOVRANE_SOURCE_ROOT "/tools/make-test-ca.sh' '" + ca + "' >/dev/null 2>&1").c_str()) == 0)
            cdn = kovrane::bench::startToolServer(
                "kovrane_cdnserver",
                {"--root", (top / "tree").string(), "--cert", ca + "/localhost.pem", "--key", ca + "/localhost.key",
                 "--port", "0"},
                port);
        fs::create_directories(top / "cwd");
        fs::current_path(top / "cwd");
    }
    ~ProgramCdn() {
        if (cdn > 0) {
            ::kill(cdn, SIGTERM);
            // The server is reaped before its tree is removed.
            int status;
            ::waitpid(cdn, &status, 0);
        }
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(top, ec);
    }
    std::string caFile() const { return (top / "ca" / "ca.pem").string(); }
    // The file lies under _cdn/app in the tree, but the address starts at /app.
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/app/" + kProgramName; }
};

ProgramCdn& programCdn() {
    static ProgramCdn w;
    return w;
}

// fwrite counts items, so the product is bytes. A short write returns less than curl handed over,
// and curl then stops the transfer with an error.
size_t appendTo(char* data, size_t size, size_t n, void* out) {
    return std::fwrite(data, size, n, static_cast<FILE*>(out)) * size;
}

// curl: the same 1 MiB ranges over one kept connection, appended to a file, then sha256sum.
double curlPieces(const std::string& file, std::string& sha) {
    // The clock covers opening the file, the connection, all pieces and the hash, because the
    // client's time includes its own check too.
    auto start = Clock::now();
    FILE* out = std::fopen(file.c_str(), "wb");
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_CAINFO, programCdn().caFile().c_str());
    curl_easy_setopt(curl, CURLOPT_URL, programCdn().url().c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    for (int64_t at = 0; at < kProgramBytes; at += kovrane::phone::appPieceBytes) {
        // Range ends are inclusive, hence the -1: the first piece is 0-1048575, the second starts
        // at 1048576.
        std::string range = std::to_string(at) + "-" + std::to_string(at + kovrane::phone::appPieceBytes - 1);
        curl_easy_setopt(curl, CURLOPT_RANGE, range.c_str());
        // The result is not looked at here; a piece that fails shows up as a different digest in
        // the caller.
        curl_easy_perform(curl);
    }
    curl_easy_cleanup(curl);
    // Closing flushes the last buffered bytes, without which sha256sum would read a shorter file.
    std::fclose(out);
    sha = sha256sum(file);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_ProgramFileFromTheCdnAgainstCurl(benchmark::State& state) {
    ProgramCdn& w = programCdn();
    if (w.cdn <= 0 || w.port == 0 || w.sha.size() != 64) {
        state.SkipWithError("no local CDN (tools/make-test-ca.sh, kovrane_cdnserver) or no sha256sum");
        return;
    }
    namespace phone = kovrane::phone;
    // These settings are process-wide. The update folder lies under store, which each round
    // deletes, so no round can build on pieces left by the one before.
    phone::updater().folder = (w.top / "store" / "update").string();
    phone::module().appCdnBase = "https://127.0.0.1:" + std::to_string(w.port) + "/app";
    phone::setHttpsCaFile(w.caFile());
    // Describes the generated file to the downloader, with the size and digest its result has to
    // match.
    phone::UpdateList list;
    list.serial = 1;
    list.pc.build = 99;
    list.pc.size = kProgramBytes;
    list.pc.file = kProgramName;
    list.pc.sha256 = w.sha;
    // No content server: every piece must come from the CDN.
    phone::UpdateFetch none = [](const std::string&, std::string&, uint64_t, const std::string&) { return -1; };
    double client = 0, yardstick = 0;
    int rounds = 0;
    for (auto _ : state) {
        // Done before the clock starts, so deleting the previous 100 MiB is not charged to the
        // client.
        fs::remove_all(w.top / "store");
        phone::Progress progress;
        std::string path, error;
        auto start = Clock::now();
        int result = phone::downloadAppFile(none, list, progress, path, error);
        client += std::chrono::duration<double>(Clock::now() - start).count();
        if (result != 0) {
            state.SkipWithError(("the download failed: " + error).c_str());
            return;
        }
        std::string sha;
        yardstick += curlPieces((w.top / "curl.bin").string(), sha);
        // A wrong file would make curl's time meaningless, so the run ends here rather than
        // reporting a ratio.
        if (sha != w.sha) {
            state.SkipWithError("curl's file differs");
            return;
        }
        fs::remove(w.top / "curl.bin");
        ++rounds;
    }
    state.counters["MB"] = static_cast<double>(kProgramBytes) / 1048576.0;
    state.counters["download_s"] = client / rounds;
    // The 100.0 is the file's size in MiB and must change with kProgramBytes: three rounds in 6 s
    // give 50.
    state.counters["download_MBps"] = 100.0 * rounds / client;
    state.counters["curl_sha256sum_s"] = yardstick / rounds;
    // Client time over curl time, so below 1 means the client was faster.
    state.counters["ratio"] = client / yardstick;
}
BENCHMARK(BM_ProgramFileFromTheCdnAgainstCurl)->Iterations(3)->Unit(benchmark::kSecond);

void BM_FileSha256AgainstSha256sum(benchmark::State& state) {
    ProgramCdn& w = programCdn();
    const std::string file = (w.top / "tree" / "_cdn" / "app" / kProgramName).string();
    double ours = 0, theirs = 0;
    int rounds = 0;
    for (auto _ : state) {
        // Filled in by fileSha256 and compared below, so a file read only in part is noticed.
        int64_t size = 0;
        auto start = Clock::now();
        std::string sha = kovrane::phone::fileSha256(file, size);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        // This span also pays for starting a shell and the tool, a small fixed cost beside hashing
        // 100 MiB.
        start = Clock::now();
        std::string other = sha256sum(file);
        theirs += std::chrono::duration<double>(Clock::now() - start).count();
        // An absent sha256sum gives an empty string, which ends the run here as well.
        if (sha != other || size != kProgramBytes) {
            state.SkipWithError("the hashes differ");
            return;
        }
        ++rounds;
    }
    state.counters["fileSha256_s"] = ours / rounds;
    state.counters["fileSha256_MBps"] = 100.0 * rounds / ours;
    state.counters["sha256sum_s"] = theirs / rounds;
    state.counters["ratio"] = ours / theirs;
}
BENCHMARK(BM_FileSha256AgainstSha256sum)->Iterations(5)->Unit(benchmark::kSecond);

}  // namespace
