// libFuzzer target: the installed art archive. The input is the archive file;
// its id is made the way the id file's writer makes it (the digest of the index
// the trailer points at, and the payload's size), so the index is read, not
// refused at the digest. Byte 0 (when the input is longer than 1) bends the id:
// bit 0 a payload size one short, bit 1 a wrong digest. Every entry the index
// keeps is then extracted twice; what comes back has the entry's size and CRC-32.

#include "content/ArtArchive.h"
#include "core/Sha256.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

using namespace kovrane;

namespace {
std::string g_folder;

uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool checkName(std::string_view name) { return phone::isSafePath(name); }

// The id file's line for the archive bytes: where the payload starts is the
// writer's own knowledge (after a stored member's header, else at 0).
std::string idFor(std::string_view archive, uint8_t bend) {
    const auto* b = reinterpret_cast<const unsigned char*>(archive.data());
    size_t start = 0;
    if (archive.size() >= 30 && archive.substr(0, 4) == std::string_view("PK\x03\x04", 4))
        start = 30 + (b[26] | b[27] << 8) + (b[28] | b[29] << 8);
    if (start > archive.size()) start = archive.size();
    size_t payload = archive.size() - start;
    std::string digest(64, '0');
    if (payload >= 16) {
        const size_t indexLen = le32(b + archive.size() - 16);
        if (indexLen <= payload - 16) {
            Sha256 sha;
            sha.update(archive.data() + archive.size() - 16 - indexLen, indexLen);
            digest = sha256Hex(sha);
        }
    }
    if (bend & 1) payload = payload > 0 ? payload - 1 : 0;
    if (bend & 2) digest[0] = digest[0] == 'a' ? 'b' : 'a';
    return digest + " " + std::to_string(payload);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_folder = fuzz::setUpStorage("art-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const std::string_view archive(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string file = g_folder + "/art.tvx";
    fuzz::writeFile(file, std::string(archive));
    const std::string content = g_folder + "/art-content";
    std::error_code ignored;
    std::filesystem::remove_all(content, ignored);

    phone::ArtArchive art;
    const bool opened = phone::parseArtArchive(art, ::open(file.c_str(), O_RDONLY | O_CLOEXEC), idFor(archive, data[0]),
                                               checkName);
    FUZZ_CHECK(opened == !art.index.empty());
    if (!opened) return 0;
    FUZZ_CHECK(art.payloadStart < archive.size());
    int tried = 0;
    for (const auto& [name, entry] : art.index) {
        if (++tried > 64) break;
        FUZZ_CHECK(checkName(name));
        // Offsets are the file's own 64-bit numbers: compared against what is left, never summed.
        const uint64_t payload = archive.size() - art.payloadStart;
        FUZZ_CHECK(entry.offset >= 8 && entry.offset <= payload && entry.size <= payload - entry.offset);
        for (int round = 0; round < 2; ++round) {
            const std::string path = phone::readArtEntry(art, name, content, phone::writeFileAtomic);
            if (path.empty()) continue;
            FUZZ_CHECK(path == content + "/" + name);
            const std::string bytes = platform::readWholeFile(path);
            FUZZ_CHECK(bytes.size() == entry.size && phone::crc32(bytes.data(), bytes.size()) == entry.crc);
        }
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
