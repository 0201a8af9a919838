// libFuzzer target: the picture server's list and its pin. Byte 0 bit 0 picks:
//   0  the rest is list text (R2IX): read; each kept folder's range lies inside the
//      text and is read as a listing; the content index condensed from the list is
//      read, and the offer of every folder made from the two;
//   1  the rest is the pin's body (QNPN): each field kept is whole, as its line gave it.

#include "content/Index.h"
#include "content/Listing.h"
#include "content/PictureCdn.h"
#include "fuzz/FuzzSupport.h"

#include <cstring>
#include <string>
#include <string_view>

using namespace kovrane;

namespace {

bool lowerHex(const std::string& s, size_t n) {
    if (s.size() != n) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool wordIn(const std::string& word, std::string_view text) {
    return !word.empty() && word.find_first_of(" \r\n") == std::string::npos && text.find(word) != std::string_view::npos;
}

void checkList(const std::string& text) {
    auto cdn = phone::parseCdnIndex(text);
    FUZZ_CHECK(static_cast<bool>(cdn) == (text.size() >= 7 && std::memcmp(text.data(), "R2IX 1\n", 7) == 0));
    if (!cdn) return;
    FUZZ_CHECK(cdn->text == text);
    const int64_t size = static_cast<int64_t>(text.size());
    for (const auto& [folder, f] : cdn->folders) {
        FUZZ_CHECK(folder.empty() || phone::isSafePath(folder));
        FUZZ_CHECK(f.first >= 7 && f.first <= f.end && f.end <= size);
        FUZZ_CHECK(f.flags >= 0 && f.flags <= 3);
        const std::string_view lines = std::string_view(text).substr(static_cast<size_t>(f.first),
                                                                      static_cast<size_t>(f.end - f.first));
        auto listing = phone::parseListing(folder, lines);
        for (const auto& [name, entry] : listing->files) FUZZ_CHECK(phone::isPlainName(name));
    }
    auto index = phone::parseIndex(phone::condenseIndex(*cdn));
    if (!index) return;
    for (const auto& [folder, f] : cdn->folders) {
        const phone::PictureOffer offer = phone::makeOffer(*cdn, *index, folder);
        FUZZ_CHECK(offer.version.empty() || lowerHex(offer.version, 16));
        FUZZ_CHECK(offer.pack == ((f.flags & 1) != 0 && !offer.version.empty()));
        FUZZ_CHECK(offer.files == ((f.flags & 2) != 0 && !offer.version.empty()));
    }
}

void checkPin(std::string_view body) {
    const phone::CdnPin pin = phone::parseCdnPin(body);
    const bool headed = body.size() >= 7 && body.substr(0, 7) == "QNPN 1\n";
    FUZZ_CHECK(pin.indexTag.empty() == pin.indexSha256.empty());
    FUZZ_CHECK(pin.dataPackTag.empty() == pin.dataPackSha256.empty() && pin.dataPackTag.empty() == pin.dataPackPath.empty());
    if (!headed) FUZZ_CHECK(pin.indexTag.empty() && pin.dataPackTag.empty());
    if (!pin.indexTag.empty()) {
        FUZZ_CHECK(wordIn(pin.indexTag, body) && pin.indexTag.front() == '"' && pin.indexTag.back() == '"');
        FUZZ_CHECK(lowerHex(pin.indexSha256, 64));
    }
    if (!pin.dataPackTag.empty()) {
        FUZZ_CHECK(wordIn(pin.dataPackTag, body) && lowerHex(pin.dataPackSha256, 64));
        FUZZ_CHECK(wordIn(pin.dataPackPath, body) && pin.dataPackPath.front() != '/' &&
                   pin.dataPackPath.find("..") == std::string::npos);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("cdn-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) checkList(rest);
    else checkPin(rest);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
