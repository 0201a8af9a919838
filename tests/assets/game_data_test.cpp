/*
 * Checks how game tables are read from JSON files, how faulty values fall back to defaults, and
 * how the loaded data is used. The file tests write into a temporary folder that serves as both
 * content and working folder, load from it, then inspect the tables and the lines in client.log.
 * The folder guard must therefore exist before anything is loaded. The later tests use no files:
 * they fill a Game or an item map by hand to check quest conditions, names by language and the
 * changes a packed item row makes.
 */
#include "assets/GameData.h"
#include "assets/Json.h"
#include "combat/PsiNames.h"
#include "content/Module.h"
#include "core/Game.h"
#include "support/Harness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kovrane {
namespace {

// The content module resolves names inside this folder, which is also the working folder (client.log).
struct ContentDir {
    // Member order matters: cwd is built from dir.path, so dir must come first. Destruction runs
    // in reverse, which ends the working-folder change before the temporary folder goes.
    test::TempDir dir;
    test::ScopedCwd cwd{dir.path};
    // Initialised before the constructor body runs, so it holds the previous folder, which the
    // destructor puts back for the tests that follow.
    std::string savedFolder = phone::module().contentFolder;
    ContentDir() { phone::module().contentFolder = dir.path; }
    ~ContentDir() { phone::module().contentFolder = savedFolder; }
    void write(const std::string& name, const std::string& text) {
        // A name such as "Data/psi.json" needs its "Data" folder made first; a plain name skips
        // this step.
        if (auto slash = name.rfind('/'); slash != std::string::npos)
            std::filesystem::create_directories(dir.file(name.substr(0, slash)));
        dir.write(name, text);
    }
    std::vector<std::string> log() const { return test::readLines(dir.file("client.log")); }
};

// Both comment styles are accepted. A file that is absent, lies outside the content folder or
// can't be parsed gives a null value, and just the parse error is logged.
TEST(Json, CommentsMissingAndBadFiles) {
    ContentDir c;
    c.write("a.json", "// first line\n{\"x\": 1, /* inline */ \"y\": [2]}\n");
    c.write("bad.json", "{\"x\": \n");
    nlohmann::json a = loadJson("a.json");
    EXPECT_EQ(a["x"], 1);
    EXPECT_TRUE(loadJson("missing.json").is_null());
    EXPECT_TRUE(loadJson("../a.json").is_null());
    // Must stand before bad.json is loaded, which adds the first line.
    EXPECT_TRUE(c.log().empty());  // a missing file logs nothing
    EXPECT_TRUE(loadJson("bad.json").is_null());
    auto lines = c.log();
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 is a "starts with" test; the parser's own message after the prefix is
    // left open.
    EXPECT_EQ(lines[0].rfind("json bad.json: ", 0), 0u) << lines[0];
    // The log names the file as it was asked for, without the real folder on disk.
    EXPECT_EQ(lines[0].find(c.dir.path), std::string::npos);
}

// A reader returns the given default when the key is absent or the value has the wrong type.
// Fractions are cut toward zero (-3.9 gives -3), true reads as 1, and numbers beyond 32 bits such
// as 4294967296 give the default instead of wrapping to 0. The string "12" isn't converted.
TEST(Json, TolerantReaders) {
    nlohmann::json row = nlohmann::json::parse(R"({"i": 7, "neg": -3, "f": 3.9, "nf": -3.9, "big": 1e20,
        "huge": 4294967296, "u": 2147483647, "b": true, "s": "12", "n": null, "o": {}, "str": "text"})");
    struct Case {
        const char* key;
        int32_t want;
    };
    for (Case c : {Case{"i", 7}, {"neg", -3}, {"f", 3}, {"nf", -3}, {"big", 99}, {"huge", 99}, {"u", 2147483647},
                   {"b", 1}, {"s", 99}, {"n", 99}, {"o", 99}, {"absent", 99}})
        EXPECT_EQ(jsonInt(row, c.key, 99), c.want) << c.key;
    EXPECT_EQ(jsonString(row, "str", "d"), "text");
    EXPECT_EQ(jsonString(row, "i", "d"), "d");
    EXPECT_EQ(jsonString(row, "absent", "d"), "d");
    nlohmann::json notObject = 5;
    EXPECT_EQ(jsonInt(notObject, "i", 99), 99);
    EXPECT_EQ(jsonString(notObject, "i", "d"), "d");
    // Rows may be an array or an object, whose values are then the rows. The list itself must sit
    // in a top-level object under the given key; other shapes give no rows.
    EXPECT_EQ(jsonRows(nlohmann::json::parse(R"({"items": {"a": 1, "b": 2}})"), "items").size(), 2u);
    EXPECT_TRUE(jsonRows(nlohmann::json::parse(R"([{"items": 1}])"), "items").empty());
    EXPECT_TRUE(jsonRows(nlohmann::json::parse(R"({"items": "abc"})"), "items").empty());
    EXPECT_TRUE(jsonRows(nlohmann::json(), "items").empty());
}

// One table with a full row, a repeated sid, wrong types, a row that isn't an object and a partial
// alternative block; none of them stops the rows after it from loading.
TEST(GameData, ItemsWithDefaultsAltAndWrongTypes) {
    ContentDir c;
    c.write("items.json", R"({
      // the item table
      "items": [
        {"sid": 10, "pic": 4, "level": 5, "price": 100, "cls": 15, "wear": 1, "def": 2, "min": 3, "max": 9,
         "hp": 11, "pp": 12, "name": "검", "nameZh": "剑", "text": "설명", "textZh": "说明",
         "alt": {"wear": 1, "pic": 40, "name": "빛검", "nameZh": "光剑", "text": "t", "textZh": "tz"}},
        {"sid": 11, "name": "first"},
        {"sid": 11, "name": "second"},
        {"sid": 12, "pic": "12", "level": 3.7, "price": 1e20, "name": 5, "alt": "none"},
        42,
        {"sid": 13, "alt": {"pic": 7}}
      ]})");
    GameData d;
    d.load();
    const ItemInfo* sword = d.findItem(10);
    ASSERT_TRUE(sword);
    EXPECT_EQ(sword->pic, 4);
    EXPECT_EQ(sword->price, 100);
    EXPECT_EQ(sword->cls, 15);
    EXPECT_EQ(sword->max, 9);
    EXPECT_EQ(sword->pp, 12);
    EXPECT_EQ(sword->nameZh, "剑");
    EXPECT_EQ(sword->textZh, "说明");
    EXPECT_EQ(sword->altWear, 1);
    EXPECT_EQ(sword->altPic, 40);
    EXPECT_EQ(sword->altNameZh, "光剑");
    EXPECT_EQ(sword->altTextZh, "tz");
    // Absent from the JSON row, so it stays 0 until an item table row sets it.
    EXPECT_EQ(sword->maxDurability, 0);

    ASSERT_TRUE(d.findItem(11));
    // With a repeated sid the later row wins.
    EXPECT_EQ(d.findItem(11)->name, "second");
    // For pictures and the alternative block -1 means "none", as 0 could be a real value.
    EXPECT_EQ(d.findItem(11)->pic, -1);
    EXPECT_EQ(d.findItem(11)->altWear, -1);
    EXPECT_EQ(d.findItem(11)->altPic, -1);
    EXPECT_EQ(d.findItem(11)->altName, "");

    // Faulty fields fall back one by one: the string picture gives -1, 3.7 is cut to 3, the
    // oversized price gives 0 and the numeric name becomes empty. The rest of the row is still
    // used.
    const ItemInfo* odd = d.findItem(12);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->pic, -1);
    EXPECT_EQ(odd->level, 3);
    EXPECT_EQ(odd->price, 0);
    EXPECT_EQ(odd->name, "");
    EXPECT_EQ(odd->altWear, -1);

    ASSERT_TRUE(d.findItem(13));
    EXPECT_EQ(d.findItem(13)->altWear, -1);
    // The picture is kept although the block names no wear value. With altWear at -1,
    // applyItemTableRow treats the item as having no alternative.
    EXPECT_EQ(d.findItem(13)->altPic, 7);
    EXPECT_EQ(d.findItem(99), nullptr);
    // Six rows give the keys 10, 11, 12, 13 and 0, since the repeated 11 shares one entry.
    EXPECT_EQ(d.items.size(), 5u);  // the row that is not an object reads as item 0
}

// Chinese and Korean rows with the same id are merged into one Dialogue, each language filling its
// own text and links.
TEST(GameData, DialoguesFromBothFiles) {
    ContentDir c;
    c.write("Data/say_zh.json", R"({"items": [
        {"id": 1, "text": "你好\n\n朋友", "links": [{"t": "买", "e": 3}, {"t": "卖"}],
         "buttons": [{"p": 10, "e": 5}, {"p": 14}]},
        {"id": 2, "text": "old"},
        {"id": 2, "text": "new", "links": "not a list"}]})");
    // Must be ignored, because the file of the same name under Data/ exists and comes first.
    c.write("say_zh.json", R"({"items": [{"id": 1, "text": "top level"}]})");
    c.write("Data/say_ko.json", R"({"items": {
        "a": {"id": 1, "text": "안녕\n\n친구", "links": [{"t": "사기", "e": 3}]},
        "b": {"id": 1, "links": [{"t": "팔기", "e": 4}]},
        "c": {"id": 7, "text": "한국어만"}}})");
    GameData d;
    d.load();
    const Dialogue* one = d.dialogue(1);
    ASSERT_TRUE(one);
    // Chinese lines are joined with nothing between them, as the script uses no spaces.
    EXPECT_EQ(one->textZh, "你好朋友");
    ASSERT_EQ(one->links.size(), 2u);
    EXPECT_EQ(one->links[0].t, "买");
    EXPECT_EQ(one->links[0].e, 3);
    // A link without "e" gets 0, and so does the second button below.
    EXPECT_EQ(one->links[1].e, 0);
    ASSERT_EQ(one->buttons.size(), 2u);
    EXPECT_EQ(one->buttons[0].p, 10);
    EXPECT_EQ(one->buttons[0].e, 5);
    EXPECT_EQ(one->buttons[1].e, 0);
    // The Korean side: the later row's text wins and the links add up.
    EXPECT_EQ(one->text, "");
    // The items are an object here, which the JSON library walks in key order: "a" adds the first
    // link and "b" the second. Row "b" has no text, so its empty text replaces the one from "a".
    ASSERT_EQ(one->linksKo.size(), 2u);
    EXPECT_EQ(one->linksKo[1].t, "팔기");

    ASSERT_TRUE(d.dialogue(2));
    EXPECT_EQ(d.dialogue(2)->textZh, "new");
    // Links of the wrong type count as none, and the later row for id 2 still replaces the text.
    EXPECT_TRUE(d.dialogue(2)->links.empty());

    // An id found just in the Korean file still makes a dialogue, with the Chinese side left
    // empty.
    const Dialogue* koOnly = d.dialogue(7);
    ASSERT_TRUE(koOnly);
    EXPECT_EQ(koOnly->text, "한국어만");
    EXPECT_EQ(koOnly->textZh, "");
    EXPECT_TRUE(koOnly->links.empty());
    EXPECT_TRUE(koOnly->buttons.empty());
    EXPECT_EQ(d.dialogue(3), nullptr);
}

TEST(GameData, KoreanTextIsReflowed) {
    ContentDir c;
    c.write("Data/say_ko.json", R"({"items": [{"id": 4, "text": "안녕\n\n친구"}]})");
    GameData d;
    d.load();
    ASSERT_TRUE(d.dialogue(4));
    // Two line breaks in a row become a single space, unlike in Chinese, because Korean separates
    // words.
    EXPECT_EQ(d.dialogue(4)->text, "안녕 친구");
}

TEST(GameData, ChineseDialoguesFallBackToTheTopLevelFile) {
    ContentDir c;
    c.write("say_zh.json", R"({"items": [{"id": 5, "text": "顶层"}]})");
    GameData d;
    d.load();
    ASSERT_TRUE(d.dialogue(5));
    EXPECT_EQ(d.dialogue(5)->textZh, "顶层");
}

TEST(GameData, PsionicRowsAndLogLine) {
    ContentDir c;
    c.write("items.json", R"({"items": [{"sid": 1}, {"sid": 2}]})");
    c.write("Data/psi.json", R"({"items": [{"id": 2, "cls": 4, "level": 10, "pp": 30, "target": 1, "zh": "鬼火"},
        {"id": 40, "zh": "新技能", "level": "x"}]})");
    GameData d;
    d.load();
    // Psionic rows are a list in file order, so the index here is the position and not the id.
    ASSERT_EQ(d.psiRows.size(), 2u);
    EXPECT_EQ(d.psiRows[0].cls, 4);
    EXPECT_EQ(d.psiRows[0].pp, 30);
    EXPECT_EQ(d.psiRows[0].target, 1);
    EXPECT_EQ(d.psiRows[1].id, 40);
    EXPECT_EQ(d.psiRows[1].level, 0);
    // The log line counts what was loaded and ends with the place where items.json was found, here
    // the top level because there is none under Data/.
    EXPECT_EQ(c.log(), std::vector<std::string>{"[data] 2 items, 0 dialogues, 2 skills; items.json at 'items.json'"});
}

TEST(GameData, MissingAndBrokenFilesLeaveTablesEmpty) {
    ContentDir c;
    // Cut off in the middle of the list: the complete first row isn't kept either, as the whole
    // file fails to parse.
    c.write("Data/psi.json", "{\"items\": [ {\"id\": 1}, ");
    GameData d;
    d.load();
    // Quests aren't part of load(); this static call fills the list it is given.
    GameData::loadQuests(d.quests);
    EXPECT_TRUE(d.items.empty());
    EXPECT_TRUE(d.dialogues.empty());
    EXPECT_TRUE(d.psiRows.empty());
    EXPECT_TRUE(d.quests.empty());
    auto lines = c.log();
    // One line for the broken file and one summary. The absent files, quests.json among them, add
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("json Data/psi.json: ", 0), 0u) << lines[0];
    // The path is empty when no items.json was found.
    EXPECT_EQ(lines[1], "[data] 0 items, 0 dialogues, 0 skills; items.json at ''");
}

// Rows keep file order. A missing or wrongly typed bound falls back to 0 or 10000, which leaves a
// quest without bounds open across that span of levels.
TEST(Quests, RowsDefaultsAndOrder) {
    ContentDir c;
    c.write("Data/quests.json", R"({"items": [
        {"flag": 3},
        {"flag": 0, "min": 5, "max": 9, "zh": "任务", "zhText": "内容", "ko": "퀘스트", "koText": "내용"},
        {"flag": "7", "max": null}]})");
    std::vector<QuestInfo> quests;
    GameData::loadQuests(quests);
    ASSERT_EQ(quests.size(), 3u);
    EXPECT_EQ(quests[0].flag, 3);
    EXPECT_EQ(quests[0].min, 0);
    EXPECT_EQ(quests[0].max, 10000);
    EXPECT_EQ(quests[1].zh, "任务");
    EXPECT_EQ(quests[1].zhText, "内容");
    EXPECT_EQ(quests[1].ko, "퀘스트");
    EXPECT_EQ(quests[1].koText, "내용");
    // The string "7" isn't read as a number, so the flag becomes 0, which means the quest can't
    // count as done.
    EXPECT_EQ(quests[2].flag, 0);
    EXPECT_EQ(quests[2].max, 10000);
    EXPECT_TRUE(c.log().empty());
}

TEST(Quests, DoneAndAvailable) {
    auto game = std::make_unique<Game>();
    QuestInfo flagged{3, 5, 9, "", "", "", ""};
    QuestInfo noFlag{0, 0, 10000, "", "", "", ""};
    // Holds 0 on purpose, to show further down that a quest with flag 0 ignores the set.
    game->travel.doneQuestFlags = {0, 4};
    // Both ends of the range 5 to 9 count: 5 and 9 are available, 4 and 10 are not.
    game->items.level = 5;
    EXPECT_FALSE(game->questDone(flagged));
    EXPECT_TRUE(game->questAvailable(flagged));
    game->items.level = 9;
    EXPECT_TRUE(game->questAvailable(flagged));
    game->items.level = 10;
    EXPECT_FALSE(game->questAvailable(flagged));
    game->items.level = 4;
    EXPECT_FALSE(game->questAvailable(flagged));
    // Back inside the range, so that the done flag alone explains the refusal below.
    game->items.level = 7;
    game->travel.doneQuestFlags.insert(3);
    EXPECT_TRUE(game->questDone(flagged));
    EXPECT_FALSE(game->questAvailable(flagged));
    EXPECT_FALSE(game->questDone(noFlag));  // flag 0 is never done
    EXPECT_TRUE(game->questAvailable(noFlag));
}

// Names follow the language, with a fallback for each gap: an unknown item shows "#" and its id,
// and an item without a Chinese name shows its other name.
TEST(GameData, ItemAndPsionicNames) {
    auto game = std::make_unique<Game>();
    ItemInfo a;
    a.name = "물약";
    a.nameZh = "药水";
    ItemInfo b;
    b.name = "돌";
    game->data.items[1] = a;
    game->data.items[2] = b;
    game->language = 0;
    EXPECT_EQ(game->itemName(1), "물약");
    EXPECT_EQ(game->itemName(12345), "#12345");
    game->language = 1;
    EXPECT_EQ(game->itemName(1), "药水");
    EXPECT_EQ(game->itemName(2), "돌");
    EXPECT_EQ(game->itemName(-4), "#-4");

    // Id 2 is in the built-in name table and id 40 isn't. The last field is the name from the data
    // file, which is used just where the table has no entry.
    PsiRow known{2, 0, 0, 0, 0, "数据名"};
    PsiRow unknown{40, 0, 0, 0, 0, "新技能"};
    struct Case {
        int32_t language;
        const PsiRow& row;
        const char* name;
    };
    for (const Case& c : {Case{0, known, "TELEKINESIS"}, Case{1, known, "鬼火"}, Case{0, unknown, "新技能"},
                          Case{1, unknown, "新技能"}}) {
        game->language = c.language;
        EXPECT_EQ(game->psionicName(c.row), c.name);
    }
    game->language = 0;
    // Language 0 shows the table's own name as it stands, Hangul for id 13 and English for id 8.
    EXPECT_EQ(game->psionicName(PsiRow{13, 0, 0, 0, 0, ""}), "금강 방패");
    EXPECT_EQ(game->psionicName(PsiRow{8, 0, 0, 0, 0, ""}), "LIGHTING FIELD");
    game->language = 1;
    EXPECT_EQ(game->psionicName(PsiRow{8, 0, 0, 0, 0, ""}), "狂雷");
}

// The ids have gaps, so the table can't be indexed by id, and a lookup may return null, which
// callers must check.
TEST(PsiNames, TableRows) {
    EXPECT_EQ(psiNameTable().size(), 32u);
    for (int32_t missing : {21, 22, 27, 28, 29, 31, 34, 37, 40, 59, 64, -1}) EXPECT_EQ(findPsiName(missing), nullptr);
    ASSERT_TRUE(findPsiName(30));
    EXPECT_STREQ(findPsiName(30)->name, "GREAT SHIELD");
    ASSERT_TRUE(findPsiName(63));
    EXPECT_STREQ(findPsiName(63)->zhName, "眩晕弹");
}

// words[0] is the item id; the tests below set the fields they are about on top of this.
ItemTableRow rowFor(int16_t id) {
    ItemTableRow r;
    r.words[0] = id;
    return r;
}

// Nearly all inputs differ, so two fields read from each other's place would show up as a wrong
// number.
TEST(ItemTable, SetsAllValuesOfANewItem) {
    std::map<int32_t, ItemInfo> items;
    ItemTableRow r;
    for (int i = 0; i < 12; ++i) r.words[i] = static_cast<int16_t>(100 + i);
    r.words[3] = -5;  // sign-extended
    // With all bits set the price reads as -1 in the signed 32-bit field.
    r.price = 0xFFFFFFFFu;
    // Values above 127 show that bytes are read unsigned, while the words are signed.
    for (int i = 0; i < 14; ++i) r.bytes[i] = static_cast<uint8_t>(200 + i);
    applyItemTableRow(items, r);
    ASSERT_EQ(items.count(100), 1u);
    const ItemInfo& it = items[100];
    // Listed in the order of got below. Attack is derived from three bytes, 202 dice of 203 sides
    // plus 204: the minimum is 204 + 202 = 406, the maximum 202 * 203 + 204 = 41210.
    const int32_t want[29] = {100, 101, 102, -1, 201, 200, -5, 204 + 202, 202 * 203 + 204, 106, 107,
                              108, 105, 202, 203, 204, 104, 205, 206, 207, 208, 209, 109, 210, 211, 212,
                              110, 213, 111};
    const int32_t got[29] = {it.sid, it.pic, it.level, it.price, it.cls, it.wear, it.def, it.min, it.max, it.hp,
                             it.pp, it.stamina, it.maxDurability, it.diceCount, it.diceSides, it.attackBase,
                             it.speed, it.range, it.weight, it.needStr, it.needDex, it.needWill, it.charge,
                             it.usesCharge, it.keptByte, it.special, it.keptWord10, it.setId, it.keptWord11};
    for (int i = 0; i < 29; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i;
    EXPECT_EQ(it.altWear, -1);
    EXPECT_FALSE(it.altActive);
}

TEST(ItemTable, AttackRangeFromDice) {
    std::map<int32_t, ItemInfo> items;
    // Old values that the row must replace, not add to.
    items[7].min = 50;
    items[7].max = 60;
    ItemTableRow r = rowFor(7);
    r.bytes[2] = 2;
    r.bytes[3] = 6;
    r.bytes[4] = 3;
    applyItemTableRow(items, r);
    // Two dice of 6 sides plus 3: at least 2 + 3 = 5, at most 2 * 6 + 3 = 15.
    EXPECT_EQ(items[7].min, 5);
    EXPECT_EQ(items[7].max, 15);
    r.bytes[2] = 0;
    applyItemTableRow(items, r);
    // Without dice both ends are 0, even though the base of 3 is still in the row.
    EXPECT_EQ(items[7].min, 0);
    EXPECT_EQ(items[7].max, 0);
}

// An item carries a second set of strings, used while the row's wear and picture both equal
// altWear and altPic. altActive records which set is showing, so a swap happens just when the
// match changes.
TEST(ItemTable, AlternativeStringsSwapInAndOut) {
    std::map<int32_t, ItemInfo> items;
    ItemInfo& it = items[9];
    it.name = "n";
    it.nameZh = "nz";
    it.text = "t";
    it.textZh = "tz";
    it.altWear = 2;
    it.altPic = 40;
    it.altName = "an";
    it.altNameZh = "anz";
    it.altText = "at";
    it.altTextZh = "atz";
    ItemTableRow match = rowFor(9);
    // bytes[0] is compared with altWear and words[1] with altPic.
    match.bytes[0] = 2;
    match.words[1] = 40;
    ItemTableRow other = match;
    // Same wear, different picture: one difference is enough to end the match.
    other.words[1] = 41;

    applyItemTableRow(items, match);
    EXPECT_TRUE(items[9].altActive);
    EXPECT_EQ(items[9].name, "an");
    EXPECT_EQ(items[9].nameZh, "anz");
    EXPECT_EQ(items[9].text, "at");
    EXPECT_EQ(items[9].textZh, "atz");
    // The strings are exchanged, not copied, so the ordinary ones wait in the alt fields for the
    // way back.
    EXPECT_EQ(items[9].altName, "n");
    applyItemTableRow(items, match);  // still matching: no second swap
    EXPECT_EQ(items[9].name, "an");
    // The match ends, and a second exchange restores both sets to their places.
    applyItemTableRow(items, other);
    EXPECT_FALSE(items[9].altActive);
    EXPECT_EQ(items[9].name, "n");
    EXPECT_EQ(items[9].textZh, "tz");
    EXPECT_EQ(items[9].altTextZh, "atz");

    // Without an alternative block (alt wear -1) nothing is swapped, though the picture equals alt pic -1.
    ItemInfo& plain = items[10];
    plain.name = "p";
    ItemTableRow r = rowFor(10);
    r.words[1] = -1;
    applyItemTableRow(items, r);
    EXPECT_FALSE(items[10].altActive);
    EXPECT_EQ(items[10].name, "p");
}

}  // namespace
}  // namespace kovrane
