// libFuzzer target: a DPAK container (folder pack, batch or data pack). The
// records and bodies are read; every even-numbered plain name is listed with its
// body's size, so readDpak writes it into an empty folder, and each file written
// must hold the bytes of a body of its name. Odd names are not listed: never written.

#include "content/DataPack.h"
#include "content/Listing.h"
#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

using namespace kovrane;

namespace {

const char* const folder = "pack";
std::string g_folderPath;

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("dpak-fuzz");
    g_folderPath = phone::contentPath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::countInput();
    std::string_view body(reinterpret_cast<const char*>(data), size);
    std::vector<phone::DpakEntry> entries;
    bool whole = false;
    const bool read = phone::readDpakEntries(body, entries, whole);
    if (!read) FUZZ_CHECK(entries.empty() && !whole);
    size_t previousEnd = 8;
    for (const phone::DpakEntry& e : entries) {
        FUZZ_CHECK(e.offset >= previousEnd && e.offset <= size && size - e.offset >= e.size);
        previousEnd = e.offset + e.size;
    }

    std::error_code ignored;
    std::filesystem::remove_all(g_folderPath, ignored);
    phone::Listing listing;
    std::set<std::string> unlisted;
    for (size_t i = 0; i < entries.size(); ++i) {
        const phone::DpakEntry& e = entries[i];
        if (!phone::isPlainName(e.name)) continue;
        if (i % 2 == 1) {
            if (!listing.find(e.name)) unlisted.insert(e.name);
            continue;
        }
        unlisted.erase(e.name);
        if (listing.find(e.name)) continue;
        listing.byName.emplace(e.name, listing.files.size());
        listing.files.emplace_back(e.name, phone::ListingEntry{static_cast<int64_t>(e.size), 1700000000});
    }
    const bool unpacked = phone::readDpak(folder, listing, body);
    FUZZ_CHECK(unpacked == (read && whole && size > 7));

    for (const auto& [name, entry] : listing.files) {
        const std::string path = phone::contentPath(phone::joinName(folder, name));
        if (!std::filesystem::exists(path, ignored)) continue;
        const std::string stored = fileText(path);
        bool matches = false;
        for (const phone::DpakEntry& e : entries)
            if (e.name == name && static_cast<int64_t>(e.size) == entry.size)
                matches = matches || stored == body.substr(e.offset, e.size);
        FUZZ_CHECK(matches);
    }
    for (const std::string& name : unlisted)
        FUZZ_CHECK(!std::filesystem::exists(phone::contentPath(phone::joinName(folder, name)), ignored));
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
