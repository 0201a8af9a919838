// libFuzzer target: a folder listing ("name TAB size TAB time" lines) as the
// content server or the index gives it. Every kept file has a plain name and a size
// within the limit, the name table points at its own row, and the listing written
// back out reads the same.

#include "content/Listing.h"
#include "fuzz/FuzzSupport.h"

#include <string>
#include <string_view>

using namespace kovrane;

namespace {

void checkListing(const phone::Listing& l) {
    FUZZ_CHECK(l.byName.size() == l.files.size());
    for (size_t i = 0; i < l.files.size(); ++i) {
        const auto& [name, entry] = l.files[i];
        FUZZ_CHECK(phone::isPlainName(name));
        FUZZ_CHECK(entry.size >= 0 && entry.size <= phone::maxListedSize);
        auto it = l.byName.find(name);
        FUZZ_CHECK(it != l.byName.end() && it->second == i);
        FUZZ_CHECK(l.find(name) == &entry);
    }
    FUZZ_CHECK(l.total >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("listing-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::countInput();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto listing = phone::parseListing("fuzz", text);
    FUZZ_CHECK(listing);
    checkListing(*listing);

    std::string again;
    for (const auto& [name, entry] : listing->files)
        again += name + "\t" + std::to_string(entry.size) + "\t" + std::to_string(entry.time) + "\n";
    auto second = phone::parseListing("fuzz", again);
    FUZZ_CHECK(second);
    FUZZ_CHECK(second->files.size() == listing->files.size());
    for (size_t i = 0; i < second->files.size(); ++i) {
        FUZZ_CHECK(second->files[i].first == listing->files[i].first);
        FUZZ_CHECK(second->files[i].second.size == listing->files[i].second.size);
        FUZZ_CHECK(second->files[i].second.time == listing->files[i].second.time);
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
