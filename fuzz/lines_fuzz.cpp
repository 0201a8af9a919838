// libFuzzer target: the line-based text files. Byte 0 picks what the rest is:
//   0 a warm list or start list, 1 a per-character preferences file (byte 0's high bits
//   bound the values per line), 2 options.txt.
// Names kept from a list are safe content names; preferences written back read back the
// same; options written back read back to the same text.

#include "content/LocalCopies.h"
#include "content/StartupWork.h"
#include "core/CharacterPrefs.h"
#include "core/Options.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <string>

using namespace kovrane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0:
            for (const std::string& name : phone::warmListNames(rest)) {
                FUZZ_CHECK(phone::isSafePath(name) && name[0] != '#');
                FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
            }
            break;
        case 1: {
            const size_t maxValues = data[0] >= 128 ? SIZE_MAX : data[0] / 3;
            const CharacterLines lines = readCharacterLines(rest, maxValues);
            CharacterLines storable;
            for (const auto& [name, values] : lines) {
                FUZZ_CHECK(!name.empty() && values.size() <= maxValues);
                if (characterNameStorable(name)) storable.emplace(name, values);
            }
            FUZZ_CHECK(readCharacterLines(writeCharacterLines(lines)) == storable);
            break;
        }
        default: {
            Options options;
            parseOptions(options, rest);
            for (float v : {options.sfx, options.music, options.bright, options.uiFactor}) FUZZ_CHECK(std::isfinite(v));
            const std::string text = formatOptions(options);
            Options again;
            parseOptions(again, text);
            FUZZ_CHECK(formatOptions(again) == text);
            break;
        }
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
