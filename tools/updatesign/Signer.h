#pragma once
// The publisher's side of the signed update list, for the test world: signs a
// body with a seed, and makes good and broken lists for the tests.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovrane::updatesign {

// The local test world's publisher. The program's default publishing key is this seed's public key.
inline constexpr std::string_view testSeedText = "kovrane test update signer seed!";
void testSeed(uint8_t seed[32]);

// 128 lower-case hex characters: the EdDSA (BLAKE2b-512) signature of message.
std::string signatureHex(const uint8_t seed[32], std::string_view message);
// "QRLT1 ", the signature of context + "\n" + body, LF, then the body as it stands.
std::string signList(const uint8_t seed[32], std::string_view context, std::string_view body);

// A data file for a list body.
struct DataFile {
    std::string path;
    std::string bytes;
};
// The "data" member's array of these files, with their real sizes and SHA-256.
std::string dataArray(const std::vector<DataFile>& files);
// A body: serial, an optional pc entry (build 0 leaves it out) and the data files.
struct ListContents {
    int64_t serial = 1;
    int32_t pcBuild = 0;
    int32_t pcMin = 0;
    std::string pcFile = "torvanex.exe";
    std::string pcBytes;  // the program file the entry describes
    std::string pcName;
    std::vector<DataFile> data;
};
std::string listBody(const ListContents& contents);

// Ways a list can be broken after it was made, for the test world's fault switch:
// "body" changes one body byte, "crlf" ends the signature line in CR LF, "foreign"
// signs with another seed, "context" signs over another context line, "upper"
// writes the signature in capitals (still good). Empty: the list as made.
bool isBreakKind(std::string_view kind);
std::string makeList(const uint8_t seed[32], std::string_view context, std::string_view body, std::string_view breakKind);

}  // namespace kovrane::updatesign
