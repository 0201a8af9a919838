// The psionics of the local world, those the fake server's character knows and those its blacksmith teaches:
//   <root>/Data/psi.json          their rows: id, classes, level, PP, target kind and the record's name
//   <root>/psi_round/psi%d.png    the round icon of each: a disc of its own colour on a dark ground
//   <root>/psi/psi%d.png          the square icon of each, the same colours

#include "Canvas.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using nlohmann::json;

struct Psionic {
    int id, level, pp, target;
    const char* name;  // the record's own name, shown where the client's name table has no row
    uint32_t colour;
};

// Levels, PP and targets as the fake server's known list and lesson list give them.
const Psionic kPsionics[] = {
    {30, 1, 8, 3, "超级防护", 0xFFFFC040u},
    {12, 1, 10, 1, "生命之光", 0xFF60E070u},
    {5, 10, 15, 5, "灼焰", 0xFFF05020u},
    {7, 5, 5, 0, "传送", 0xFFA070F0u},
    {8, 15, 20, 3, "狂雷", 0xFF40A0FFu},
    {14, 8, 12, 2, "武器强化", 0xFFE0E0E0u},
};

constexpr int kAllClasses = 15;

}  // namespace

int writePsionicContent(const std::string& root) {
    json rows = json::array();
    for (const Psionic& p : kPsionics)
        rows.push_back(json{{"id", p.id}, {"cls", kAllClasses}, {"level", p.level}, {"pp", p.pp}, {"target", p.target},
                            {"zh", p.name}});
    kovrane::platform::makeDirectories(root + "/Data");
    if (!kovrane::platform::writeFileAtomic(root + "/Data/psi.json", json{{"items", rows}}.dump(1) + "\n")) {
        std::fprintf(stderr, "cannot write %s/Data/psi.json\n", root.c_str());
        return 1;
    }
    bool ok = true;
    for (const Psionic& p : kPsionics) {
        const std::string name = "psi" + std::to_string(p.id) + ".png";
        Canvas round(48, 48);
        round.fill(0, 0, 48, 48, 0xFF182030u);
        round.fill(12, 8, 24, 32, p.colour);
        round.fill(8, 12, 32, 24, p.colour);
        ok = round.save(root + "/psi_round/" + name) && ok;
        Canvas square(40, 40);
        square.fill(0, 0, 40, 40, 0xFF182030u);
        square.fill(4, 4, 32, 32, p.colour);
        ok = square.save(root + "/psi/" + name) && ok;
    }
    return ok ? 0 : 1;
}
