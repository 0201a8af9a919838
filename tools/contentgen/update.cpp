// The local world's signed update list: _server/update/manifest.txt with its data
// files under _server/update/data/, signed by the test signer, whose public key is
// the program's default publishing key. It offers no newer build (the "pc" entry is
// this build), so a plain start only takes the data file into use. Asked to offer a
// program, the "pc" entry names it as a newer build, brought from _server/update/ or
// from the CDN's app/ folder.
#include "Signer.h"

#include "core/BuildConfig.h"
#include "net/Crypto.h"
#include "platform/Files.h"

#include <cstdio>
#include <filesystem>
#include <string>

int writeUpdateList(const std::string& root, int offerBuild, const std::string& offerProgram) {
    if (!kovrane::crypto::init()) return 1;
    namespace us = kovrane::updatesign;
    const std::string folder = root + "/_server/update";
    us::DataFile note{"Data/update_note.txt", "published by the local world's update signer\n"};
    // The program file the "pc" entry names; build 46 is this program's, so it is never brought.
    std::string program = "the local world publishes no other program\n";
    us::ListContents contents;
    contents.serial = 1;
    contents.pcBuild = 46;
    if (offerBuild > 46) {
        program = kovrane::platform::readWholeFile(offerProgram);
        if (program.empty()) {
            std::fprintf(stderr, "contentgen: no program to offer at %s\n", offerProgram.c_str());
            return 1;
        }
        // The client refuses a whole list whose program file is above 100 MiB.
        if (program.size() > 104857600u) {
            std::fprintf(stderr, "contentgen: %s is above 100 MiB, too big to offer\n", offerProgram.c_str());
            return 1;
        }
        contents.pcBuild = offerBuild;
        contents.pcFile = "torvanex-" + std::to_string(offerBuild) + ".exe";
    }
    contents.pcMin = 0;
    contents.pcBytes = program;
    contents.data = {note};
    uint8_t seed[32];
    us::testSeed(seed);
    const std::string list = us::signList(seed, kovrane::build::updateContext, us::listBody(contents));
    std::filesystem::create_directories(folder + "/data/Data");
    bool ok = kovrane::platform::writeFileAtomic(folder + "/manifest.txt", list);
    ok = ok && kovrane::platform::writeFileAtomic(folder + "/data/" + note.path, note.bytes);
    ok = ok && kovrane::platform::writeFileAtomic(folder + "/" + contents.pcFile, program);
    if (ok && offerBuild > 46) {
        std::filesystem::create_directories(root + "/_cdn/app");
        ok = kovrane::platform::writeFileAtomic(root + "/_cdn/app/" + contents.pcFile, program, 0755);
    }
    if (!ok) std::fprintf(stderr, "contentgen: the update list could not be written\n");
    return ok ? 0 : 1;
}
