/*
 * Turns the settings record into lines of key and value and back, and cleans names and groups
 * digits for the texts. Reading finds each key in boolKeys or intKeys and sets the field through
 * its member pointer, while writing follows its own order list, so a new setting needs an entry in
 * both places. Names pass through cleanMonsterName in both directions, so none can break a line.
 */
#include "control/AutoHuntFiles.h"

#include <algorithm>
#include <cstdlib>

namespace kovrane {

namespace {

// The leading integer of the text as atol reads it, 0 when there is none; saturated instead of overflowing.
int64_t leadingNumber(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || (v[i] >= '\t' && v[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-')) negative = v[i++] == '-';
    int64_t n = 0;
    // The cap is applied after each digit, so n stays within INT32_MAX and n * 10 fits in 64 bits;
    // 99999999999 reads as 2147483647.
    for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) n = std::min<int64_t>(n * 10 + (v[i] - '0'), INT32_MAX);
    return negative ? -n : n;
}

// Whole division drops the last digit before the clamp: 47 gives 40, 95 gives 90 and -5 gives 0.
int32_t percentStep(int64_t n) { return static_cast<int32_t>(std::clamp<int64_t>(n / 10 * 10, 0, 90)); }
int32_t clampTo(int64_t n, int32_t lo, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(n, lo, hi)); }

// Without the cast, bytes from 0x80 up, which UTF-8 names use, could compare as negative numbers
// and be taken for control characters.
bool isControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The keys in their write order, each with its field.
struct BoolKey {
    const char* key;
    bool AutoHuntSettings::*field;
};
// lo and hi bound only the keys without step10; with it, percentStep applies its own range of 0 to
// 90.
struct IntKey {
    const char* key;
    int32_t AutoHuntSettings::*field;
    int32_t lo, hi;
    bool step10;
};

const BoolKey boolKeys[] = {
    {"gear", &AutoHuntSettings::pickGear},         {"mat", &AutoHuntSettings::pickMaterials},
    {"use", &AutoHuntSettings::pickConsumables},   {"money", &AutoHuntSettings::pickMoney},
    {"player", &AutoHuntSettings::stopNearPlayers}, {"buff", &AutoHuntSettings::rebuff},
    {"counter", &AutoHuntSettings::counterAttack}, {"others", &AutoHuntSettings::leaveOthersMonsters},
    {"tp", &AutoHuntSettings::teleport},           {"resume", &AutoHuntSettings::resumeAfterManual},
    {"seen", &AutoHuntSettings::introSeen},
};
const IntKey intKeys[] = {
    {"hphigh", &AutoHuntSettings::highHpPercent, 0, 90, true},
    {"grade", &AutoHuntSettings::gearGrade, 0, 2, false},
    {"time", &AutoHuntSettings::timeIndex, 0, 4, false},
    {"psipp", &AutoHuntSettings::psiPpPercent, 0, 90, true},
    {"aoe", &AutoHuntSettings::areaMonsterCount, 1, 5, false},
    {"sp", &AutoHuntSettings::spFoodPercent, 0, 90, true},
    {"saver", &AutoHuntSettings::saverIndex, 0, 4, false},
    {"bisha", &AutoHuntSettings::finisherMode, 0, 4, false},
};

// The names of a set as they are written: cleaned, empty ones left out.
std::set<std::string> cleanedNames(const std::set<std::string>& names) {
    // A set again, since two names may become the same once cleaned.
    std::set<std::string> out;
    for (const std::string& n : names)
        if (std::string c = cleanMonsterName(n); !c.empty()) out.insert(std::move(c));
    return out;
}

}  // namespace

// The lines act on top of what s already holds: a missing key leaves its field alone, and names
// are added to the sets, not removed.
void readAutoHuntSettings(std::string_view text, AutoHuntSettings& s) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t space = line.find(' ');
        if (line.empty() || space == std::string_view::npos) continue;
        // Only the first space separates, so a monster name may contain spaces itself.
        const std::string_view key = line.substr(0, space), value = line.substr(space + 1);
        if (key == "ignore" || key == "first") {
            std::string name = cleanMonsterName(value);
            if (!name.empty()) (key == "ignore" ? s.ignoredMonsters : s.preferredMonsters).insert(std::move(name));
            continue;
        }
        // Text without a number reads as 0, which turns a bool key off. A grade of 7 becomes 2,
        // the top of its range.
        const int64_t n = leadingNumber(value);
        for (const BoolKey& b : boolKeys)
            if (key == b.key) s.*b.field = n != 0;
        for (const IntKey& k : intKeys)
            if (key == k.key) s.*k.field = k.step10 ? percentStep(n) : clampTo(n, k.lo, k.hi);
    }
}

std::string writeAutoHuntSettings(const AutoHuntSettings& s) {
    // The bool fields convert to 1 or 0 here, which the reader takes back as on or off.
    const std::pair<const char*, int32_t> order[] = {
        {"hphigh", s.highHpPercent},   {"grade", s.gearGrade},        {"gear", s.pickGear},
        {"mat", s.pickMaterials},      {"use", s.pickConsumables},     {"money", s.pickMoney},
        {"time", s.timeIndex},         {"player", s.stopNearPlayers}, {"psipp", s.psiPpPercent},
        {"aoe", s.areaMonsterCount},   {"buff", s.rebuff},             {"counter", s.counterAttack},
        {"others", s.leaveOthersMonsters}, {"sp", s.spFoodPercent},    {"tp", s.teleport},
        {"resume", s.resumeAfterManual},   {"saver", s.saverIndex},    {"seen", s.introSeen},
        {"bisha", s.finisherMode},
    };
    std::string out;
    for (const auto& [key, value] : order) {
        if (!out.empty()) out += '\n';
        out += key;
        out += ' ';
        out += std::to_string(value);
    }
    out += '\n';
    for (const std::string& n : cleanedNames(s.ignoredMonsters)) out += "ignore " + n + "\n";
    for (const std::string& n : cleanedNames(s.preferredMonsters)) out += "first " + n + "\n";
    return out;
}

std::string cleanMonsterName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (!isControl(c)) out += c;
    return out;
}

std::string formatGrouped(int64_t n) {
    // The magnitude as unsigned, so the most negative number has one too.
    uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    std::string digits = std::to_string(m), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: 1234567 has six left at index 1 and three at index 4, giving 1,234,567. The i > 0
        // test keeps 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace kovrane
