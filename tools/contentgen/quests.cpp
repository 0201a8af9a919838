// The test world's quest list:
//   <root>/Data/quests.json   flags, level ranges, names and descriptions in Chinese and Korean
// Index 0 is done before the first entry (flag 100); 1 to 3 are the fake game server's chain (hunt three slimes,
// reach level 13, hunt two wolves; tools/fakegame/Quests.cpp), 4 is out of a new character's range, 5 has travel to
// its place only, and the drills after it fill the list past one screen.

#include <nlohmann/json.hpp>

#include "platform/Files.h"

#include <cstdio>
#include <string>

namespace {

using nlohmann::json;

json questRow(int flag, int min, int max, const char* ko, const char* zh, const std::string& koText,
              const std::string& zhText) {
    json row{{"flag", flag}, {"min", min}, {"ko", ko}, {"zh", zh}, {"koText", koText}, {"zhText", zhText}};
    if (max > 0) row["max"] = max;
    return row;
}

}  // namespace

int writeQuestContent(const std::string& root) {
    json rows = json::array({
        questRow(100, 1, 10, "첫 걸음", "第一步", "마을을 한 바퀴 둘러봐요.", "在村子里走一圈。"),
        questRow(101, 1, 20, "슬라임 사냥", "史莱姆狩猎",
                 "마을 동쪽 들판의 슬라임 세 마리를 처치하세요.\n\n보상: 5400 EXP, 500 DN",
                 "消灭村子东边原野上的三只史莱姆。\n\n奖励：5400 EXP，500 DN"),
        questRow(102, 12, 30, "레벨 13 달성", "达到13级", "사냥으로 경험을 쌓아 레벨 13이 되세요.\n\n보상: 1000 EXP, 300 DN",
                 "通过狩猎积累经验，达到13级。\n\n奖励：1000 EXP，300 DN"),
        questRow(103, 13, 30, "늑대 사냥", "狼狩猎", "남쪽 언덕의 늑대 두 마리를 처치하세요.\n\n보상: 2000 EXP, 800 DN, 강철 장검",
                 "消灭南边山丘上的两只狼。\n\n奖励：2000 EXP，800 DN，钢制长剑"),
        questRow(0, 20, 0, "깊은 동굴 탐험", "深洞探险", "레벨 20부터 깊은 동굴에 들어갈 수 있어요.",
                 "20级起可以进入深洞。"),
        questRow(105, 1, 0, "대장장이 방문", "拜访铁匠", "마을의 대장장이에게 말을 걸어 보세요.", "和村里的铁匠说说话。"),
    });
    for (int i = 1; i <= 8; ++i) {
        const std::string n = std::to_string(i);
        rows.push_back(questRow(200 + i, 10 * i, 10 * i + 9, ("수련 " + n).c_str(), ("修炼 " + n).c_str(),
                                "수련장에서 훈련해요. (" + n + ")", "在修炼场训练。(" + n + ")"));
    }
    const std::string folder = root + "/Data";
    kovrane::platform::makeDirectories(folder);
    if (!kovrane::platform::writeFileAtomic(folder + "/quests.json", json{{"items", rows}}.dump(1) + "\n")) {
        std::fprintf(stderr, "cannot write %s/quests.json\n", folder.c_str());
        return 1;
    }
    return 0;
}
