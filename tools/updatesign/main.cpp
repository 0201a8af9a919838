// The test world's update publisher: signs update lists and makes good and broken ones.
//
//   kovrane_updatesign key  [--seed HEX]
//   kovrane_updatesign sign [--seed HEX] [--context TEXT] BODY-FILE OUT-FILE
//   kovrane_updatesign make [--seed HEX] [--context TEXT] [--break KIND] --serial N
//                           [--pc BUILD:MIN:FILE:PROGRAM-FILE] [--name LABEL] [--data PATH=LOCAL-FILE]... OUT-FILE
//
// The seed defaults to the test signer's and the context line to the build's. "key" prints the seed's
// public key (the build setting KOVRANE_UPDATE_KEY). Break kinds: body, crlf, foreign, context, upper.

#include "Signer.h"

#include "core/BuildConfig.h"
#include "net/Crypto.h"
#include "net/Packet.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace kovrane;

namespace {

// False means the file could not be opened. An empty file is a success and leaves out empty.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode matters: newline translation on some platforms would change the body after it
    // was signed.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Gives exit code 2 for wrong arguments and for input files that cannot be read; main returns 1
// when the output cannot be written.
int usage() {
    std::fprintf(stderr,
                 "usage: kovrane_updatesign key [--seed HEX]\n"
                 "       kovrane_updatesign sign [--seed HEX] [--context TEXT] BODY-FILE OUT-FILE\n"
                 "       kovrane_updatesign make [--seed HEX] [--context TEXT] [--break KIND] --serial N\n"
                 "                               [--pc BUILD:MIN:FILE:PROGRAM-FILE] [--name LABEL]\n"
                 "                               [--data PATH=LOCAL-FILE]... OUT-FILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !crypto::init()) return usage();
    const std::string command = argv[1];
    uint8_t seed[32];
    updatesign::testSeed(seed);
    std::string context = build::updateContext;
    std::string breakKind;
    updatesign::ListContents contents;
    // Zero stands for "not given" in place of the struct's default of 1. atoll also yields 0 for
    // text that is no number, so make refuses both at the end.
    contents.serial = 0;
    std::vector<std::string> positional;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and moves the loop past it. At the end of the line it gives
        // an empty string, which --data then refuses for want of a '='.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--seed") {
            if (!fromHex(next(), seed, sizeof seed)) return usage();
        } else if (a == "--context") {
            context = next();
        } else if (a == "--break") {
            breakKind = next();
            if (!updatesign::isBreakKind(breakKind)) return usage();
        } else if (a == "--serial") {
            contents.serial = std::atoll(next().c_str());
        } else if (a == "--pc") {
            const std::string value = next();
            int build = 0, min = 0;
            char file[256] = {}, program[4096] = {};
            // "120:100:game.exe:out/game.exe" gives build 120, min 100, file "game.exe" and
            // program "out/game.exe". The program path comes last and may hold colons, the file
            // name may not. The widths leave one byte of each buffer for the terminator.
            if (std::sscanf(value.c_str(), "%d:%d:%255[^:]:%4095s", &build, &min, file, program) != 4) return usage();
            contents.pcBuild = build;
            contents.pcMin = min;
            contents.pcFile = file;
            if (!readFile(program, contents.pcBytes)) return usage();
        } else if (a == "--name") {
            contents.pcName = next();
        } else if (a == "--data") {
            const std::string value = next();
            // Split at the first '=', so the local path may hold more of them: "a=b=c" lists "a"
            // with the bytes of "b=c".
            const size_t eq = value.find('=');
            if (eq == std::string::npos) return usage();
            updatesign::DataFile file{value.substr(0, eq), {}};
            if (!readFile(value.substr(eq + 1), file.bytes)) return usage();
            contents.data.push_back(std::move(file));
        } else {
            // An unknown option lands here too; sign and make then refuse it because the number of
            // positional arguments is wrong.
            positional.push_back(a);
        }
    }
    if (command == "key") {
        uint8_t publicKey[32];
        crypto::signingPublicKey(publicKey, seed);
        for (uint8_t b : publicKey) std::printf("%02x", b);
        std::printf("\n");
        return 0;
    }
    // The body is signed byte for byte as read, without parsing it as JSON, so a hand-written or
    // malformed body can be signed as well.
    if (command == "sign" && positional.size() == 2) {
        std::string body;
        if (!readFile(positional[0], body)) return usage();
        return writeFile(positional[1], updatesign::signList(seed, context, body)) ? 0 : 1;
    }
    if (command == "make" && positional.size() == 1 && contents.serial != 0) {
        // breakKind is still empty when --break was not given, and makeList then returns the list
        // as signed.
        const std::string list = updatesign::makeList(seed, context, updatesign::listBody(contents), breakKind);
        return writeFile(positional[0], list) ? 0 : 1;
    }
    return usage();
}
