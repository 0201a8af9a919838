/*
 * Loads items, dialogues, skills and quests from JSON tables and answers the game's questions
 * about them, including names, icons and quest state. GameData::load fills the tables by id, and
 * applyItemTableRow lays numeric rows over an item map while keeping its texts. For icons,
 * drawIcon asks itemPicture for the best picture the asset cache has ready, and fitIconRect places
 * it in its box. The file-level icon records are shared by these steps and last until resetIconLog
 * clears them.
 */
#include "assets/GameData.h"

#include "assets/Draw.h"
#include "assets/Json.h"
#include "assets/TextFit.h"
#include "combat/PsiNames.h"
#include "content/Content.h"
#include "core/Game.h"
#include "core/Log.h"

#include <nlohmann/json.hpp>

#include <SDL.h>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kovrane {

using nlohmann::json;

namespace {

// A missing pic becomes -1, as 0 could be a real picture number; the other numbers fall back to 0.
// The damage range is taken as written here, while applyItemTableRow works it out from dice.
ItemInfo readItem(const json& row) {
    ItemInfo it;
    it.sid = jsonInt(row, "sid", 0);
    it.pic = jsonInt(row, "pic", -1);
    it.level = jsonInt(row, "level", 0);
    it.price = jsonInt(row, "price", 0);
    it.cls = jsonInt(row, "cls", 0);
    it.wear = jsonInt(row, "wear", 0);
    it.def = jsonInt(row, "def", 0);
    it.min = jsonInt(row, "min", 0);
    it.max = jsonInt(row, "max", 0);
    it.hp = jsonInt(row, "hp", 0);
    it.pp = jsonInt(row, "pp", 0);
    it.name = jsonString(row, "name");
    it.nameZh = jsonString(row, "nameZh");
    it.text = jsonString(row, "text");
    it.textZh = jsonString(row, "textZh");
    if (row.is_object()) {
        auto alt = row.find("alt");
        if (alt != row.end() && alt->is_object()) {
            // A missing wear gives -1, which applyItemTableRow never accepts as a match, so such
            // an alternative stays inactive.
            it.altWear = jsonInt(*alt, "wear", -1);
            it.altPic = jsonInt(*alt, "pic", -1);
            it.altName = jsonString(*alt, "name");
            it.altNameZh = jsonString(*alt, "nameZh");
            it.altText = jsonString(*alt, "text");
            it.altTextZh = jsonString(*alt, "textZh");
        }
    }
    return it;
}

// Adds to out in file order and leaves it as it was when the row has no links.
void appendLinks(const json& row, std::vector<DialogueLink>& out) {
    if (!row.is_object()) return;
    auto links = row.find("links");
    if (links == row.end()) return;
    for (const json* l : jsonElements(*links)) out.push_back({jsonString(*l, "t"), jsonInt(*l, "e", 0)});
}

// Kept for the whole run: whether an item has an HD picture, the missing icons already logged and the
// first draws logged.
std::unordered_map<std::string, bool> g_iconHdExists;
std::unordered_set<std::string> g_iconsReported;
int32_t g_iconDrawsLogged = 0;

// Whether the cache gave up on the picture and on its larger copy: null alone may mean still on its way.
bool iconGivenUp(Assets& assets, const std::string& name) {
    // itemPicture falls back from the larger copy to the ordinary picture, so an icon is lost only
    // when both are. Without a record of a larger copy, or with one saying there is none, the
    // ordinary picture decides alone.
    if (!assets.isKnownMissing(name)) return false;
    auto hd = g_iconHdExists.find(name);
    return hd == g_iconHdExists.end() || !hd->second || assets.isKnownMissing(itemHdPictureName(name));
}

}  // namespace

// Dropping the existence answers matters beyond the log: larger copies that have arrived since are
// looked for again on the next draw.
void resetIconLog() {
    g_iconHdExists.clear();
    g_iconsReported.clear();
    g_iconDrawsLogged = 0;
}

// Overwrites the numbers of the item with id w[0] and leaves its texts alone. An id not yet in the
// map gets a new entry with empty names.
void applyItemTableRow(std::map<int32_t, ItemInfo>& items, const ItemTableRow& row) {
    const auto& w = row.words;
    const auto& b = row.bytes;  // row bytes 28..41
    ItemInfo& it = items[w[0]];
    it.sid = w[0];
    it.pic = w[1];
    it.level = w[2];
    it.def = w[3];
    it.speed = w[4];
    it.maxDurability = w[5];
    it.hp = w[6];
    it.pp = w[7];
    it.stamina = w[8];
    it.charge = w[9];
    it.keptWord10 = w[10];
    it.keptWord11 = w[11];
    it.price = static_cast<int32_t>(row.price);
    it.wear = b[0];
    it.cls = b[1];
    it.diceCount = b[2];
    it.diceSides = b[3];
    it.attackBase = b[4];
    it.range = b[5];
    it.weight = b[6];
    it.needStr = b[7];
    it.needDex = b[8];
    it.needWill = b[9];
    it.usesCharge = b[10];
    it.keptByte = b[11];
    it.special = b[12];
    it.setId = b[13];
    // The lowest roll is a 1 on every die and the highest the full sides: 2 dice of 6 with base 3
    // give 5 to 15. Without dice the range is 0 to 0, whatever the base.
    if (it.diceCount != 0) {
        it.min = it.attackBase + it.diceCount;
        it.max = it.diceCount * it.diceSides + it.attackBase;
    } else {
        it.min = 0;
        it.max = 0;
    }
    // The row shows the alternative form when both wear and picture match it. The texts are
    // swapped only when that state changes, so applying the same row twice does not swap them
    // back.
    bool alt = it.altWear >= 0 && it.wear == it.altWear && it.pic == it.altPic;
    if (alt != it.altActive) {
        std::swap(it.name, it.altName);
        std::swap(it.nameZh, it.altNameZh);
        std::swap(it.text, it.altText);
        std::swap(it.textZh, it.altTextZh);
        it.altActive = alt;
    }
}

// Reads the tables in an order that matters for dialogues: the Chinese file creates the entries
// and the Korean one adds to them.
void GameData::load() {
    json doc = loadJson("items.json");
    for (const json* row : jsonRows(doc, "items")) {
        ItemInfo it = readItem(*row);
        // A later row with the same sid replaces the earlier one whole.
        items[it.sid] = std::move(it);
    }

    doc = loadJson(phone::hasFile("Data/say_zh.json") ? "Data/say_zh.json" : "say_zh.json");
    for (const json* row : jsonRows(doc, "items")) {
        Dialogue d;
        d.textZh = reflowText(jsonString(*row, "text"));
        appendLinks(*row, d.links);
        if (row->is_object()) {
            auto buttons = row->find("buttons");
            if (buttons != row->end())
                for (const json* bt : jsonElements(*buttons))
                    d.buttons.push_back({jsonInt(*bt, "p", 0), jsonInt(*bt, "e", 0)});
        }
        // This replaces the entire entry, so run after the Korean file it would wipe the Korean
        // text and links.
        dialogues[jsonInt(*row, "id", 0)] = std::move(d);
    }

    doc = loadJson("Data/say_ko.json");
    for (const json* row : jsonRows(doc, "items")) {
        // Finds the entry made from the Chinese file, or creates one that has Korean text and
        // links only.
        Dialogue& d = dialogues[jsonInt(*row, "id", 0)];
        d.text = reflowText(jsonString(*row, "text"));
        appendLinks(*row, d.linksKo);
    }

    doc = loadJson("Data/psi.json");
    // Skills are appended rather than keyed by id, so a second load would list them twice, unlike
    // items and dialogues.
    for (const json* row : jsonRows(doc, "items"))
        psiRows.push_back({jsonInt(*row, "id", 0), jsonInt(*row, "cls", 0), jsonInt(*row, "level", 0),
                           jsonInt(*row, "pp", 0), jsonInt(*row, "target", 0), jsonString(*row, "zh")});

    // The content name stands for the path: the log's tail leaves the machine.
    const char* found = phone::localFile("items.json").empty() ? "" : "items.json";
    logf("[data] %zu items, %zu dialogues, %zu skills; items.json at '%s'", items.size(), dialogues.size(),
         psiRows.size(), found);
}

// Appends to the caller's list without clearing it.
void GameData::loadQuests(std::vector<QuestInfo>& quests) {
    json doc = loadJson("Data/quests.json");
    for (const json* row : jsonRows(doc, "items")) {
        QuestInfo q;
        q.flag = jsonInt(*row, "flag", 0);
        q.min = jsonInt(*row, "min", 0);
        // With min 0 and max 10000 as defaults, a quest without bounds passes the level test of
        // questAvailable from 0 to 10000.
        q.max = jsonInt(*row, "max", 10000);
        q.zh = jsonString(*row, "zh");
        q.zhText = jsonString(*row, "zhText");
        q.ko = jsonString(*row, "ko");
        q.koText = jsonString(*row, "koText");
        quests.push_back(std::move(q));
    }
}

std::string itemPictureName(int32_t pic) { return "items/pic" + std::to_string(pic) + ".png"; }

// "items/pic12.png" becomes "items_hd/pic12.png". Names outside "items/" give an empty string,
// which itemPicture takes as having no larger copy.
std::string itemHdPictureName(const std::string& name) {
    static const std::string prefix = "items/";
    if (name.compare(0, prefix.size(), prefix) != 0) return {};
    return "items_hd/" + name.substr(prefix.size());
}

// Null for an unknown id; indexing the map instead would add an empty item.
const ItemInfo* GameData::findItem(int32_t id) const {
    auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

ItemInfo* GameData::findItem(int32_t id) {
    auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

const Dialogue* GameData::dialogue(int32_t id) const {
    auto it = dialogues.find(id);
    return it == dialogues.end() ? nullptr : &it->second;
}

// Uses the smaller of the two ratios so the picture fits whole, then centres it; small pictures
// are enlarged. A 64x32 picture in a 40x40 box gets factor 0.625, so 40x20 with 10 rows free
// above. A picture without size gives an empty rectangle and avoids dividing by zero.
IconRect fitIconRect(int32_t pw, int32_t ph, IconRect box) {
    if (pw <= 0 || ph <= 0) return {box.x, box.y, 0, 0};
    float f = std::min(static_cast<float>(box.h) / static_cast<float>(ph),
                       static_cast<float>(box.w) / static_cast<float>(pw));
    return {box.x + static_cast<int32_t>((static_cast<float>(box.w) - f * static_cast<float>(pw)) / 2),
            box.y + static_cast<int32_t>((static_cast<float>(box.h) - f * static_cast<float>(ph)) / 2),
            static_cast<int32_t>(static_cast<float>(pw) * f), static_cast<int32_t>(static_cast<float>(ph) * f)};
}

// Prefers the larger copy but returns the ordinary picture while that is not ready, so an icon can
// appear early and sharpen later. Null means neither is ready yet or neither can be had.
Picture* Game::itemPicture(const std::string& name) {
    if (const std::string hd = itemHdPictureName(name); !hd.empty()) {
        auto known = g_iconHdExists.find(name);
        // The existence check runs once per name and its answer is kept, as icons are asked for on
        // every draw.
        if (known == g_iconHdExists.end()) known = g_iconHdExists.emplace(name, assets.exists(hd)).first;
        if (known->second)
            if (Picture* p = assets.textureNotUrgent(hd)) return p;
    }
    return assets.textureNotUrgent(name);
}

void Game::drawIcon(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
    Picture* picture = itemPicture(name);
    if (!picture || !picture->texture) {
        // A picture still on its way is no failure: only one the cache gave up on is named, once.
        if (iconGivenUp(assets, name) && g_iconsReported.insert(name).second) {
            // Content names only: the log's tail leaves the machine.
            logf("no icon %s (%s)", cleanForLog(name).c_str(),
                 assets.resolvePath(name).empty() ? "no such file" : "the file is there but is no usable picture");
        }
        return;
    }
    IconRect dst = fitIconRect(picture->width, picture->height, {x, y, w, h});
    // Only the first eight draws are logged, enough to check sizes and placing without flooding
    // the log.
    if (g_iconDrawsLogged < 8) {
        ++g_iconDrawsLogged;
        logf("icon %s %dx%d dst %d,%d %dx%d -> %d,%d %dx%d", cleanForLog(name).c_str(), picture->width,
             picture->height, x, y, w, h, dst.x, dst.y, dst.w, dst.h);
    }
    SDL_Rect rect{dst.x, dst.y, dst.w, dst.h};
    renderCopy(renderer, picture->texture, nullptr, &rect);
}

// An unknown id shows as "#" and its number, so a missing item stays recognisable. An empty
// Chinese name falls back to the default one.
std::string Game::itemName(int32_t id) const {
    const ItemInfo* it = data.findItem(id);
    if (!it) return "#" + std::to_string(id);
    return language == 1 && !it->nameZh.empty() ? it->nameZh : it->name;
}

// Without an entry in the name table, the row's own Chinese name is used in either language.
std::string Game::psionicName(const PsiRow& row) const {
    if (const PsiNameEntry* e = findPsiName(row.id)) return pickLanguage(language, e->name, e->zhName);
    return row.zh;
}

// A quest with flag 0 or below never counts as done, so questAvailable judges it by level alone.
bool Game::questDone(const QuestInfo& quest) const { return quest.flag > 0 && travel.doneQuestFlags.count(quest.flag) > 0; }

bool Game::questAvailable(const QuestInfo& quest) const {
    // Both level bounds are inclusive.
    return !questDone(quest) && items.level >= quest.min && items.level <= quest.max;
}

}  // namespace kovrane
