// libFuzzer target: the signed update list. Byte 0 picks what the rest is:
//   0 a whole list as it came (signature line and body), checked against the test signer's key:
//     the head, the hex and the signature check see every input;
//   1 a body, signed here with the test signer's seed, so the body's reader sees every input.
// A list accepted holds only what the updater may act on: safe data paths, each once, sizes that
// cannot be negative, a program file name without folders.

#include "content/UpdateList.h"
#include "core/BuildConfig.h"
#include "fuzz/FuzzSupport.h"
#include "net/Crypto.h"
#include "Signer.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

using namespace kovrane;

namespace {

uint8_t g_seed[32];
std::string g_key;

void checkAccepted(const phone::UpdateList& list) {
    FUZZ_CHECK(list.data.size() <= 64);
    std::set<std::string> paths;
    int64_t total = 0;
    for (const phone::UpdateDataEntry& e : list.data) {
        FUZZ_CHECK(phone::isUpdateDataPath(e.path));
        FUZZ_CHECK(paths.insert(e.path).second);
        FUZZ_CHECK(phone::isSha256Hex(e.sha256));
        // The sum is checked before it is made: a list that would wrap it fails here, not as overflow.
        FUZZ_CHECK(e.size >= 0 && e.size <= INT64_MAX - total);
        total += e.size;
    }
    for (const phone::AppEntry* app : {&list.pc, &list.apk}) {
        FUZZ_CHECK(app->size >= 0);
        if (app->build != 0) FUZZ_CHECK(phone::isPlainFileName(app->file, 64) && phone::isSha256Hex(app->sha256));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    crypto::init();
    updatesign::testSeed(g_seed);
    uint8_t key[32];
    crypto::signingPublicKey(key, g_seed);
    char digits[3];
    for (uint8_t byte : key) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        g_key += digits;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string text = data[0] % 2 == 0 ? rest : updatesign::signList(g_seed, build::updateContext, rest);
    phone::UpdateList list;
    std::string error;
    if (phone::parseUpdateListWithKey(text, g_key, list, error)) {
        FUZZ_CHECK(error.empty());
        checkAccepted(list);
    } else {
        FUZZ_CHECK(!error.empty());
        FUZZ_CHECK(error.find_first_of("\r\n") == std::string::npos);
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
