#pragma once
// The game data tables read from the content at window set-up: item
// definitions, NPC dialogues, psionic rows and quests. Afterwards only the
// server's item table message changes them (it adds and completes items).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kovrane {

// One item definition. The first eleven values and the strings come from
// items.json; all 29 i32 values are (re)set by the server's item table.
struct ItemInfo {
    int32_t sid = 0;
    int32_t pic = -1;  // itemPictureName(pic); negative: no picture
    int32_t level = 0;
    int32_t price = 0;
    int32_t cls = 0;   // class mask: 8 fighter, 4 psionic, 2 sword, 1 gun
    int32_t wear = 0;
    int32_t def = 0;
    int32_t min = 0;
    int32_t max = 0;
    int32_t hp = 0;
    int32_t pp = 0;
    // Filled only by the item table message.
    int32_t stamina = 0;
    int32_t maxDurability = 0;
    int32_t diceCount = 0;
    int32_t diceSides = 0;
    int32_t attackBase = 0;
    int32_t speed = 0;
    int32_t range = 0;
    int32_t weight = 0;
    int32_t needStr = 0;
    int32_t needDex = 0;
    int32_t needWill = 0;
    int32_t charge = 0;
    int32_t usesCharge = 0;
    int32_t keptByte = 0;  // row byte 39, stored only
    int32_t special = 0;
    int32_t keptWord10 = 0;  // stored only
    int32_t setId = 0;
    int32_t keptWord11 = 0;  // stored only

    std::string name, nameZh, text, textZh;
    int32_t altWear = -1;
    int32_t altPic = -1;
    bool altActive = false;  // the alternative strings are swapped in
    std::string altName, altNameZh, altText, altTextZh;
};

// One row of the server's item table, as read off the wire: twelve i16
// (word 0 the item id), one u32 (the price), fourteen u8 (row bytes 28..41).
struct ItemTableRow {
    std::array<int16_t, 12> words{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    uint32_t price = 0;
    std::array<uint8_t, 14> bytes{};
};

// Creates or completes the item of row word 0 and swaps the alternative
// strings in or out when the row's wear and picture say so.
void applyItemTableRow(std::map<int32_t, ItemInfo>& items, const ItemTableRow& row);

struct DialogueLink {
    std::string t;
    int32_t e = 0;
};
struct DialogueButton {
    int32_t p = 0;  // 10 buy, 11 sell, 6 learn psionics, 14 quest, other: repair
    int32_t e = 0;
};
struct Dialogue {
    std::string text;    // Korean, reflowed
    std::string textZh;  // Chinese, reflowed
    std::vector<DialogueLink> links;    // of the Chinese file: the list the talk window walks
    std::vector<DialogueLink> linksKo;  // of the Korean file, by index
    std::vector<DialogueButton> buttons;
};

struct PsiRow {
    int32_t id = 0;
    int32_t cls = 0;
    int32_t level = 0;
    int32_t pp = 0;
    int32_t target = 0;
    std::string zh;
};

// A quest is known by its index in the table.
struct QuestInfo {
    int32_t flag = 0;  // done-flag number; 0 or less: none
    int32_t min = 0;
    int32_t max = 10000;
    std::string zh, zhText, ko, koText;
};

struct GameData {
    std::vector<QuestInfo> quests;
    std::map<int32_t, ItemInfo> items;
    std::map<int32_t, Dialogue> dialogues;
    std::vector<PsiRow> psiRows;

    // Items, dialogues and psionic rows from the content; logs one "[data]" line.
    void load();
    // Appends the rows of Data/quests.json.
    static void loadQuests(std::vector<QuestInfo>& quests);

    const ItemInfo* findItem(int32_t id) const;
    ItemInfo* findItem(int32_t id);
    const Dialogue* dialogue(int32_t id) const;
};

// The content name of item picture number pic: "items/pic<pic>.png".
std::string itemPictureName(int32_t pic);
// Its larger copy: "items/x" becomes "items_hd/x"; empty for a name outside "items/".
std::string itemHdPictureName(const std::string& name);

// The picture of pw x ph fitted into the box keeping its aspect ratio, centred.
struct IconRect {
    int32_t x, y, w, h;
};
IconRect fitIconRect(int32_t pw, int32_t ph, IconRect box);

// Forgets which items have HD pictures and which icon lines were logged (tests).
void resetIconLog();

}  // namespace kovrane
