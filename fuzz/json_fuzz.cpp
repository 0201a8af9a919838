// libFuzzer target: the game's JSON tables as the content brings them. Byte 0
// picks the file the rest becomes (items, the Chinese and Korean dialogues, the
// psionic rows, the quests); the tables are then loaded as at start. A file of any
// shape is read or left out, never a crash, and what is kept is keyed as it says.

#include "assets/GameData.h"
#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace kovrane;

namespace {
const char* const files[] = {"items.json", "Data/say_zh.json", "say_zh.json", "Data/say_ko.json", "Data/psi.json",
                             "Data/quests.json"};
constexpr size_t fileCount = sizeof files / sizeof files[0];
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("json-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    const std::string path = phone::contentPath(files[data[0] % fileCount]);
    fuzz::writeFile(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    GameData tables;
    tables.load();
    for (const auto& [id, item] : tables.items) FUZZ_CHECK(item.sid == id);
    for (const auto& [id, d] : tables.dialogues) FUZZ_CHECK(d.links.size() < size && d.linksKo.size() < size);
    FUZZ_CHECK(tables.psiRows.size() < size);
    std::vector<QuestInfo> quests;
    GameData::loadQuests(quests);
    FUZZ_CHECK(quests.size() < size);

    std::remove(path.c_str());
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
