// The signed update list. The signature is checked before the JSON parser sees
// a byte of the body, and every field is read with its exact JSON kind.
#include "content/UpdateList.h"

#include "content/UpdatedData.h"
#include "core/BuildConfig.h"
#include "core/Log.h"
#include "net/Crypto.h"
#include "net/Packet.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdarg>
#include <cstdio>
#include <limits>

namespace kovrane::phone {

using json = nlohmann::json;

namespace {

// A strlen that can run at compile time, needed because the length sizes the key arrays.
constexpr size_t keyTextLength(const char* text) {
    size_t n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

// The publishing key stays scrambled in the program's data; it is a public key,
// so this only keeps it from standing out in a dump.
constexpr uint32_t keyWord = 0x5be1c0d3u;
constexpr size_t storedKeyLength = keyTextLength(build::updateKey);

// Each byte is XORed with the top byte of a generator state that is stepped before use. The same
// steps from the same keyWord give the text back, so the seed, both constants and the order must
// stay in line with unscrambleString.
constexpr std::array<uint8_t, storedKeyLength> scrambleKey() {
    std::array<uint8_t, storedKeyLength> out{};
    uint32_t state = keyWord;
    for (size_t i = 0; i < storedKeyLength; ++i) {
        state = state * 1103515245u + 12345u;
        out[i] = static_cast<uint8_t>(static_cast<uint8_t>(build::updateKey[i]) ^ static_cast<uint8_t>(state >> 24));
    }
    return out;
}
// Being constexpr, this is worked out during the build, and the program reads the key through this
// array.
constexpr std::array<uint8_t, storedKeyLength> storedKey = scrambleKey();

constexpr bool isContextText(const char* text) {
    if (keyTextLength(text) != 18) return false;
    for (size_t i = 0; i < 18; ++i)
        if (text[i] < 0x20 || text[i] > 0x7e) return false;
    return true;
}
// The context opens the signed message, so a malformed one would spoil each signature check; the
// build stops instead.
static_assert(isContextText(build::updateContext), "the update context must be 18 printable ASCII characters");

constexpr std::string_view signatureTag = "QRLT1 ";
// 6 characters of tag and 128 hex digits for the 64 signature bytes, without the newline.
constexpr size_t signatureLineLength = 134;

// True for an empty text as well, so callers test the length themselves.
bool isLowerHexText(std::string_view text) {
    return text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string publishingKeyText() { return unscrambleString(storedKey.data(), storedKey.size(), keyWord); }

// A member of the wrong JSON kind makes the whole body unreadable.
struct ListWrongKind {};

// Integers only: a fraction, text, null or boolean where a number belongs is the wrong kind.
// Values past i64 read as the largest one, so they fail every range check.
int64_t listInteger(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return 0;
    // Must come before the is_number_integer test, which is also true for unsigned numbers; a
    // value above the i64 range would then wrap to a negative one.
    if (it->is_number_unsigned()) {
        const auto value = it->get<uint64_t>();
        return value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                   ? std::numeric_limits<int64_t>::max()
                   : static_cast<int64_t>(value);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    throw ListWrongKind{};
}

// A missing member reads as empty text and is left to the caller's checks; a member of another
// kind throws and ends the whole parse.
std::string listText(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return {};
    if (!it->is_string()) throw ListWrongKind{};
    return it->get<std::string>();
}

// An i32 field that is out of its range keeps a value outside it, never a wrapped one.
int32_t narrowToI32(int64_t value) {
    // 4294967297 becomes 2147483647 here, where a plain cast would give 1.
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// The fields are filled in before they are checked, so false can leave a partly filled entry that
// the caller must refuse. The range checks use the 64-bit values, not the narrowed copies. The
// file must be a bare name with the given ending, which leaves no room for a folder in it.
bool readAppEntry(const json& object, AppEntry& entry, int64_t maxSize, std::string_view fileEnding) {
    const int64_t build = listInteger(object, "build");
    const int64_t min = listInteger(object, "min");
    entry.build = narrowToI32(build);
    entry.min = narrowToI32(min);
    entry.size = listInteger(object, "size");
    entry.file = listText(object, "file");
    entry.sha256 = listText(object, "sha256");
    entry.name = listText(object, "name");
    if (build < 1 || build > 1000000000) return false;
    if (min < 0 || build < min) return false;
    if (entry.size < 1 || entry.size > maxSize) return false;
    if (!isPlainFileName(entry.file, 64) || !endsWith(entry.file, fileEnding)) return false;
    if (!isSha256Hex(entry.sha256)) return false;
    // An empty label is allowed, but isPlainFileName refuses empty text, so "0" is checked in its
    // place.
    return isPlainFileName(entry.name.empty() ? std::string_view("0") : std::string_view(entry.name), 24);
}

// A path from the list goes into error texts and log lines: its control bytes are shown, not written.
std::string escapeControl(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Made unsigned first: where char is signed, bytes from 0x80 up would be negative and
        // count as control bytes. They pass through unchanged, while a newline becomes the four
        // characters \x0a.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

enum class BodyResult { ok, notList, noSerial, badApk, badPc, tooMany, badElement, notAllowed, twice, tooBig };

// Stops at the first rule that is broken and may leave the list partly filled. Kind errors do not
// come back as a result; they leave as ListWrongKind and are caught in parseUpdateListWithKey.
BodyResult readBody(const json& root, UpdateList& list, std::string& refusedPath) {
    if (!root.is_object()) return BodyResult::notList;
    list.serial = listInteger(root, "serial");
    if (list.serial < 1) return BodyResult::noSerial;
    // An entry that is missing or not an object is skipped and keeps build 0, which reads as no
    // newer build. One that is present must be valid in full. The size limits are 400 MiB here and
    // 100 MiB for "pc".
    if (auto apk = root.find("apk"); apk != root.end() && apk->is_object())
        if (!readAppEntry(*apk, list.apk, 419430400, ".apk")) return BodyResult::badApk;
    if (auto pc = root.find("pc"); pc != root.end() && pc->is_object())
        if (!readAppEntry(*pc, list.pc, 104857600, ".exe")) return BodyResult::badPc;
    auto data = root.find("data");
    if (data == root.end() || !data->is_array()) return BodyResult::ok;
    // The cap also keeps the comparison of each path with the earlier ones small, at most 2016
    // pairs.
    if (data->size() > 64) return BodyResult::tooMany;
    int64_t total = 0;
    for (const json& element : *data) {
        if (!element.is_object()) return BodyResult::badElement;
        UpdateDataEntry entry;
        entry.path = listText(element, "path");
        entry.sha256 = listText(element, "sha256");
        entry.size = listInteger(element, "size");
        if (!isUpdateDataPath(entry.path) || !isSha256Hex(entry.sha256) || entry.size < 1 || entry.size > 2097152) {
            refusedPath = entry.path.substr(0, 60);
            return BodyResult::notAllowed;
        }
        for (const UpdateDataEntry& earlier : list.data)
            if (earlier.path == entry.path) return BodyResult::twice;
        // Cannot overflow: 64 entries of at most 2 MiB give 128 MiB. That is still above the 16
        // MiB allowed for all together, hence the test after the loop.
        total += entry.size;
        list.data.push_back(std::move(entry));
    }
    return total > 16777216 ? BodyResult::tooBig : BodyResult::ok;
}

// Lets a failing check set its reason and return false in one statement.
bool listFails(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

}  // namespace

UpdaterState& updater() {
    static auto* state = new UpdaterState;  // never destroyed: workers may outlive main's locals
    return *state;
}

bool isPlainFileName(std::string_view text, size_t maxLength) {
    // Refusing a leading dot rules out "." and "..", and the character set below has no slash, so
    // an accepted name stays inside the folder it is joined to.
    if (text.empty() || text.size() > maxLength || text.front() == '.') return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool isSha256Hex(std::string_view text) { return text.size() == 64 && isLowerHexText(text); }

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length test must come first: with a shorter text the subtraction would wrap and substr
    // would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool isUpdateDataPath(std::string_view path) {
    // Keeps a listed file inside the data folder and to known places and kinds. "fx/rain.json"
    // passes; "fx/../a.txt" fails on the dots, "fx/rain.png" on its ending and "maps/a.txt" on its
    // folder. Backslashes and drive colons fail the character test.
    if (path.empty() || path.size() > 120 || path.front() == '/') return false;
    if (path.find("..") != std::string_view::npos || path.find("//") != std::string_view::npos) return false;
    for (char c : path) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-' || c == '/';
        if (!ok) return false;
    }
    if (path.size() < 4 || !(endsWith(path, ".json") || endsWith(path, ".txt"))) return false;
    // The one file accepted outside the three folders.
    if (path == "hud_layout_default.json") return true;
    return path.starts_with("fx/") || path.starts_with("Data/") || path.starts_with("ui_new/");
}

bool hasPublishingKey() {
    // Tests only the form of the key, 64 lower-case hex digits, which is how a build without a
    // usable key is told apart.
    const std::string key = publishingKeyText();
    return key.size() == 64 && isLowerHexText(key);
}

AppEntry pcEntry(const UpdateList& list) { return list.pc; }

bool parseUpdateList(std::string_view text, UpdateList& list, std::string& error) {
    return parseUpdateListWithKey(text, publishingKeyText(), list, error);
}

// The checks run from cheap to costly: size, key, signature line, signature, then the JSON. The
// list is emptied at the start and again after an exception, but a rule refused by readBody can
// leave fields in it, so callers must go by the return value.
bool parseUpdateListWithKey(std::string_view text, std::string_view keyText, UpdateList& list, std::string& error) {
    list = UpdateList{};
    error.clear();
    if (text.size() > updateListMaxBytes) return listFails(error, "too big");

    uint8_t key[32];
    if (keyText.size() != 64 || !isLowerHexText(keyText) || !fromHex(keyText, key, sizeof key))
        return listFails(error, "no publishing key in this app");

    uint8_t signature[64];
    // The first newline must sit at exactly 134, so the 128 digits fill the rest of the line. A
    // line ending in CR LF has it at 135 and is refused. The test also guarantees enough text for
    // both substr calls.
    if (text.find('\n') != signatureLineLength || !text.starts_with(signatureTag) ||
        !fromHex(text.substr(signatureTag.size(), 128), signature, sizeof signature))
        return listFails(error, "not a signed list");

    const std::string_view body = text.substr(signatureLineLength + 1);
    // What is signed is the context, a newline and the body byte for byte, so even a change of
    // spacing in the JSON needs a new signature.
    std::string message = std::string(build::updateContext) + "\n";
    message.append(body);
    if (!crypto::verifySignature(key, reinterpret_cast<const uint8_t*>(message.data()), message.size(), signature))
        return listFails(error, "the signature is not our publisher's");

    std::string refusedPath;
    BodyResult result;
    try {
        // The last two arguments ask for exceptions on bad input and for comments to count as
        // errors.
        const json root = json::parse(body.begin(), body.end(), nullptr, true, false);
        result = readBody(root, list, refusedPath);
    } catch (const json::exception&) {
        list = UpdateList{};
        return listFails(error, "not readable");
    } catch (const ListWrongKind&) {
        list = UpdateList{};
        return listFails(error, "not readable");
    }
    switch (result) {
        case BodyResult::ok: return true;
        case BodyResult::notList: return listFails(error, "not a list");
        case BodyResult::noSerial: return listFails(error, "no serial");
        case BodyResult::badApk: return listFails(error, "the app's entry is not well formed");
        case BodyResult::badPc: return listFails(error, "the PC entry is not well formed");
        case BodyResult::tooMany: return listFails(error, "too many data files");
        case BodyResult::badElement: return listFails(error, "a data entry is not well formed");
        case BodyResult::notAllowed:
            return listFails(error, "a data entry is not allowed: " + escapeControl(refusedPath));
        case BodyResult::twice: return listFails(error, "a data file twice");
        case BodyResult::tooBig: return listFails(error, "the data files are too big together");
    }
    return listFails(error, "not readable");
}

std::string readFileLimited(const std::string& path, size_t limit) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return {};
    std::string out;
    char block[65536];
    bool tooLong = false;
    for (;;) {
        const size_t got = std::fread(block, 1, sizeof block, file);
        if (got == 0) break;
        out.append(block, got);
        // Checked after each block, so an oversized file costs at most the limit plus one block of
        // 64 KiB before reading stops.
        if (out.size() > limit) {
            tooLong = true;
            break;
        }
    }
    // Asked before fclose, after which the handle may not be used. A read error gives empty text
    // rather than the part read so far; an empty file looks the same to the caller.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (tooLong || failed) return {};
    return out;
}

void updateLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformatCut(400, format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign from a path
    // or server text is not read as a conversion.
    SDL_Log("[update] %s", text.c_str());
    logLine("[update] " + text);
}

void loadKeptUpdateList(const std::string& storageFolder) {
    UpdaterState& state = updater();
    state.folder = storageFolder + "/update";
    // The serial and the data-file map are cleared first, so each early return below leaves no
    // list in use. The folder stays set in those cases, since fetchUpdateList needs it to ask the
    // server.
    state.serialInUse = 0;
    UpdateList::findWholeDataFiles(UpdateList{});
    if (!hasPublishingKey()) return;
    const std::string kept = readFileLimited(state.folder + "/manifest.txt", updateListMaxBytes);
    if (kept.empty()) return;
    UpdateList list;
    std::string error;
    // The kept copy goes through the same size, signature and content checks as a list from the
    // server, so a file changed on disk is not taken into use.
    if (!parseUpdateList(kept, list, error)) {
        updateLog("the kept list is not used (%s)", error.c_str());
        return;
    }
    state.serialInUse = list.serial;
    UpdateList::findWholeDataFiles(list);
    updateLog("kept from before: list %lld, %zu of %zu data files whole", static_cast<long long>(list.serial),
              updatedDataFileCount(), list.data.size());
}

void resetUpdater() {
    // This empties the folder too, so fetchUpdateList stops early until a kept list has been
    // loaded again.
    updater() = UpdaterState{};
    UpdateList::findWholeDataFiles(UpdateList{});
}

}  // namespace kovrane::phone
