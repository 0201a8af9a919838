// libFuzzer target: the content index and its zlib coding. Byte 0 bit 0 picks:
//   0  the rest is a zlib stream: inflated with a small cap (out untouched on a
//      refusal), and what comes out read as an index;
//   1  the rest is index text: read, each folder's lines read as its listing, and
//      the picture server's list condensed and read again.
// Both roads check that stored zlib blocks of the rest inflate back to it.

#include "content/Index.h"
#include "content/Listing.h"
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

using namespace kovrane;

namespace {

constexpr size_t cap = 1 << 20;

void checkIndex(const std::string& text) {
    auto index = phone::parseIndex(text);
    const bool isIndex = text.size() >= 7 && std::memcmp(text.data(), "DPIX 1\n", 7) == 0;
    FUZZ_CHECK(static_cast<bool>(index) == isIndex);
    if (!index) return;
    FUZZ_CHECK(index->text == text);
    FUZZ_CHECK(index->files >= 0);
    const int64_t size = static_cast<int64_t>(text.size());
    for (const auto& [folder, range] : index->folders) {
        FUZZ_CHECK(folder.empty() || phone::isSafePath(folder));
        FUZZ_CHECK(range.first >= 7 && range.first <= range.second && range.second <= size);
        auto listing = phone::parseListing(folder, std::string_view(text).substr(
                                                       static_cast<size_t>(range.first),
                                                       static_cast<size_t>(range.second - range.first)));
        for (const auto& [name, entry] : listing->files) FUZZ_CHECK(phone::isPlainName(name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("index-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);

    if ((data[0] & 1) == 0) {
        std::string out = "untouched";
        if (phone::inflateString(rest, out, rest.size(), cap)) {
            FUZZ_CHECK(out.size() <= cap);
            checkIndex(out);
        } else {
            FUZZ_CHECK(out == "untouched");
        }
    } else {
        checkIndex(rest);
        phone::CdnIndex cdn;
        cdn.text = rest;
        std::string condensed = phone::condenseIndex(cdn);
        FUZZ_CHECK(condensed.size() <= std::max<size_t>(rest.size(), 7));
        checkIndex(condensed);
    }

    std::string back;
    FUZZ_CHECK(phone::inflateString(phone::zlibStore(rest), back, rest.size(), cap));
    FUZZ_CHECK(back == rest);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
