/*
 * Builds signed update lists as one string and damages them on request. listBody turns the
 * contents into JSON text, signList puts a header line with the signature in front of a body, and
 * makeList calls signList and then applies the chosen break. The header has a fixed width that
 * makeList relies on: 6 characters of tag, 128 hex digits, LF at index 134, body from index 135. A
 * change to the tag or the digit count must move those offsets too.
 */
#include "Signer.h"

#include "core/Sha256.h"
#include "net/Crypto.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace kovrane::updatesign {

namespace {

std::string sha256Of(std::string_view bytes) {
    Sha256 state;
    state.update(bytes.data(), bytes.size());
    return sha256Hex(state);
}

}  // namespace

void testSeed(uint8_t seed[32]) { std::memcpy(seed, testSeedText.data(), 32); }

std::string signatureHex(const uint8_t seed[32], std::string_view message) {
    uint8_t signature[64];
    crypto::sign(signature, seed, reinterpret_cast<const uint8_t*>(message.data()), message.size());
    std::string out;
    char digits[3];
    for (uint8_t byte : signature) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        out += digits;
    }
    return out;
}

std::string signList(const uint8_t seed[32], std::string_view context, std::string_view body) {
    std::string message(context);
    message += '\n';
    message.append(body);
    std::string out = "QRLT1 " + signatureHex(seed, message) + "\n";
    out.append(body);
    return out;
}

std::string dataArray(const std::vector<DataFile>& files) {
    // Starts as an array, so that no files give "[]"; a default json value would dump as "null".
    nlohmann::json array = nlohmann::json::array();
    for (const DataFile& f : files)
        array.push_back({{"path", f.path}, {"sha256", sha256Of(f.bytes)}, {"size", f.bytes.size()}});
    return array.dump();
}

std::string listBody(const ListContents& contents) {
    nlohmann::json body = {{"serial", contents.serial}};
    if (contents.pcBuild != 0)
        body["pc"] = {{"build", contents.pcBuild},     {"min", contents.pcMin},
                      {"size", contents.pcBytes.size()}, {"file", contents.pcFile},
                      {"sha256", sha256Of(contents.pcBytes)}, {"name", contents.pcName}};
    // Parsed back so that the files nest as an array; assigned as text they would become one
    // quoted string.
    if (!contents.data.empty()) body["data"] = nlohmann::json::parse(dataArray(contents.data));
    return body.dump(1) + "\n";
}

bool isBreakKind(std::string_view kind) {
    return kind.empty() || kind == "body" || kind == "crlf" || kind == "foreign" || kind == "context" ||
           kind == "upper";
}

std::string makeList(const uint8_t seed[32], std::string_view context, std::string_view body,
                     std::string_view breakKind) {
    if (breakKind == "foreign") {
        uint8_t other[32];
        std::memcpy(other, seed, 32);
        // One changed byte gives another key pair, so the signature is well formed but does not
        // match the public key of the given seed.
        other[0] ^= 0x5a;
        return signList(other, context, body);
    }
    if (breakKind == "context") {
        std::string changed(context);
        if (!changed.empty()) changed.back() = changed.back() == '2' ? '3' : '2';
        return signList(seed, changed, body);
    }
    std::string list = signList(seed, context, body);
    // With a body from listBody, which ends in "}" and LF, this turns '}' (0x7d) into '|' (0x7c)
    // while the signature stays the one made for the unchanged body.
    if (breakKind == "body" && list.size() > 135) list[list.size() - 2] ^= 0x01;
    if (breakKind == "crlf") list.insert(134, "\r");
    if (breakKind == "upper")
        std::transform(list.begin() + 6, list.begin() + 134, list.begin() + 6,
                       [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    return list;
}

}  // namespace kovrane::updatesign
