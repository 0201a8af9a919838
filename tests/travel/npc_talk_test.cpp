// The NPC conversation: message 60 read whole or not at all (one loop over every cut point), the title, the
// menu in its order with its labels, the fixed layout, clicks to request bytes, the 1.5 s delayed close,
// and the window drawn headless and through the program's frames at 1136 and 960 wide.

#include "assets/GameData.h"
#include "assets/TextFit.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/ui/window_support.h"
#include "travel/NpcTalk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace kovrane::test {
namespace {

// --- Message 60 ---

// NPC 0x01020304, dialogue -2, grounds {7, 10..20, 0} and {9, 30..40, 1500}, services {6, 11} and {14, 12},
// names "ab" and "xyz". Payload offsets: grounds end at 25, services at 36, names at 46.
MessageWriter npcTalkFullMessage() {
    MessageWriter w(60);
    w.u32(0x01020304).u16(static_cast<uint16_t>(-2));
    // A ground takes 9 bytes: id 1, two levels of 2 and a price of 4. After the 6 bytes of ids and
    // the count, two of them end at 7 + 18 = 25. A service takes 5, so the two end at 31 and 36.
    w.u8(2).u8(7).u16(10).u16(20).u32(0).u8(9).u16(30).u16(40).u32(1500);
    w.u8(2).u8(6).u32(11).u8(14).u32(12);
    // Strings carry a two-byte length here: after the count at 36 the first name ends at 37 + 4 =
    // 41 and the second at 41 + 5 = 46.
    w.u8(2).str("ab").str("xyz");
    return w;
}

// The ids, levels and price are signed on arrival: 0x8001 becomes -32767 and 0xFFFF becomes -1,
// while the one-byte ground id 200 stays positive. A count is only an upper limit, so reading
// stops at the last whole service, and the names, which the message never reaches, stay empty.
TEST(NpcTalkRead, FieldsSignExtendedAndCountsLongerThanTheMessage) {
    MessageWriter w(60);
    w.u32(0xFFFFFFF0u).u16(0x8001).u8(1).u8(200).u16(0xFFFF).u16(0x7FFF).u32(0xFFFFFFFFu);
    w.u8(5).u8(6).u32(3);   // says 5 services, holds 1
    // The reader takes the payload alone, so the leading message number is skipped.
    std::vector<uint8_t> payload(w.bytes.begin() + 1, w.bytes.end());
    PacketReader r(payload.data(), payload.size());
    const NpcTalkContent c = readNpcTalk(r);
    EXPECT_EQ(c.npcId, -16);
    EXPECT_EQ(c.dialogueId, -32767);
    ASSERT_EQ(c.grounds.size(), 1u);
    EXPECT_EQ(c.grounds[0].id, 200);
    EXPECT_EQ(c.grounds[0].minLevel, -1);
    EXPECT_EQ(c.grounds[0].maxLevel, 32767);
    EXPECT_EQ(c.grounds[0].price, -1) << "0xFFFFFFFF is free";
    ASSERT_EQ(c.services.size(), 1u);
    EXPECT_EQ(c.services[0].kind, 6);
    EXPECT_EQ(c.services[0].arg, 3);
    EXPECT_TRUE(c.names.empty());
}

// Each cut of the full message: inside the grounds nothing changes; inside a tail, what is whole is read.
TEST(NpcTalkRead, EveryCutPoint) {
    const std::vector<uint8_t> full = npcTalkFullMessage().bytes;
    ASSERT_EQ(full.size(), 47u);
    // A new game for each cut keeps one result from hiding the next. Cut 0 leaves only the message
    // number, and cut 46 is the full message.
    for (size_t cut = 0; cut <= 46; ++cut) {
        SCOPED_TRACE("payload bytes " + std::to_string(cut));
        auto g = worldGame();
        // What an earlier conversation left.
        g->onPacket(MessageWriter(60).u32(5).u16(3).u8(1).u8(4).u16(1).u16(2).u32(0).u8(1).u8(14).u32(8)
                        .u8(1).str("old").bytes);
        // Both values are ones that an accepted message changes, so they show whether a rejected
        // one had side effects.
        g->items.shopWindow.open = true;
        g->travel.talkCloseAt = 3.0f;
        g->onPacket(std::vector<uint8_t>(full.begin(), full.begin() + 1 + static_cast<long>(cut)));
        // Up to the end of the grounds the message is all or nothing: 24 bytes already hold both
        // ids and one whole ground, yet the old conversation must stay as it was.
        if (cut < 25) {
            EXPECT_EQ(g->travel.talkNpcId, 5);
            EXPECT_EQ(g->travel.talkDialogueId, 3);
            ASSERT_EQ(g->travel.talkGrounds.size(), 1u);
            EXPECT_EQ(g->travel.talkGrounds[0].id, 4);
            EXPECT_EQ(g->travel.talkServices.size(), 1u);
            EXPECT_EQ(g->trade.fortress.dialogueNames, std::vector<std::string>{"old"});
            EXPECT_TRUE(g->items.shopWindow.open);
            EXPECT_FLOAT_EQ(g->travel.talkCloseAt, 3.0f);
            continue;
        }
        EXPECT_EQ(g->travel.talkNpcId, 0x01020304);
        EXPECT_EQ(g->travel.talkDialogueId, -2);
        ASSERT_EQ(g->travel.talkGrounds.size(), 2u);
        EXPECT_EQ(g->travel.talkGrounds[1].id, 9);
        EXPECT_EQ(g->travel.talkGrounds[1].minLevel, 30);
        EXPECT_EQ(g->travel.talkGrounds[1].maxLevel, 40);
        EXPECT_EQ(g->travel.talkGrounds[1].price, 1500);
        // From here on a short message still counts. At cut 33 the second service has only 2 of
        // its 5 bytes, so one service remains.
        const size_t services = cut >= 36 ? 2 : cut >= 31 ? 1 : 0;
        ASSERT_EQ(g->travel.talkServices.size(), services);
        if (services == 2) {
            EXPECT_EQ(g->travel.talkServices[1].kind, 14);
            EXPECT_EQ(g->travel.talkServices[1].arg, 12);
        }
        // At cut 43 the second name's length is there but its text is not, so only "ab" is kept.
        // The old name must be gone in each of these cases.
        const std::vector<std::string> names = cut >= 46   ? std::vector<std::string>{"ab", "xyz"}
                                               : cut >= 41 ? std::vector<std::string>{"ab"}
                                                           : std::vector<std::string>{};
        EXPECT_EQ(g->trade.fortress.dialogueNames, names);
        EXPECT_FALSE(g->items.shopWindow.open);
        EXPECT_TRUE(g->travel.npcTalkWindow.open);
        // -1 means that no delayed close is pending; an accepted message clears the 3.0 set above.
        EXPECT_FLOAT_EQ(g->travel.talkCloseAt, -1.0f);
    }
}

// A name is split at its first bar: language 0 takes the part before it and language 1 the rest,
// so "a|b|c" gives "a" or "b|c". A name without a bar serves both languages.
TEST(NpcTalkRead, TitleFromTheEntityInView) {
    const struct {
        const char* name;
        int32_t language;
        const char* title;
    } cases[] = {{"상인|商人", 0, "상인"}, {"상인|商人", 1, "商人"}, {"Trader", 1, "Trader"}, {"a|b|c", 1, "b|c"},
                 {"a|b|c", 0, "a"},     {"|x", 0, ""}};
    for (const auto& c : cases) {
        auto g = worldGame();
        g->language = c.language;
        g->entities[31].name = c.name;
        g->items.classicStatusWindow.open = true;
        // The message ends after a ground count of zero, and the absent services and names are
        // simply read as empty.
        g->onPacket(MessageWriter(60).u32(31).u16(1).u8(0).bytes);
        EXPECT_EQ(g->travel.talkTitle, c.title) << c.name << " " << c.language;
        EXPECT_FALSE(g->items.classicStatusWindow.open);
    }
    auto g = worldGame();
    g->onPacket(MessageWriter(60).u32(8).u16(1).u8(0).bytes);
    EXPECT_EQ(g->travel.talkTitle, "") << "not in view";
    // The title in the state may stay empty; the default word is filled in by this function
    // according to the language.
    EXPECT_EQ(npcWindowTitle("", 0), "대화");
    EXPECT_EQ(npcWindowTitle("", 1), "对话");
    EXPECT_EQ(npcWindowTitle("상인", 1), "상인");
}

// --- Menu ---

std::vector<std::string> npcTalkLabels(const std::vector<NpcMenuItem>& items) {
    std::vector<std::string> out;
    for (const NpcMenuItem& e : items) out.push_back(e.label);
    return out;
}

// The services are walked in order, and each accepted one goes to the very front, so {14, 33} ends
// up above {6, 31}. Kind 9 gives no entry, {14, 8} is dropped because link 8 already has that
// argument, and {6, 21} because a button has it. The dialogue's buttons, the links, the grounds
// and the back entry follow in their own order.
TEST(NpcTalkMenu, ButtonsLinksServicesGroundsAndBackInOrder) {
    Dialogue d;
    d.buttons = {{10, 0}, {11, 0}, {6, 21}, {14, 22}, {3, 0}};
    d.links = {{"去北方", 7}, {"找人", 8}};
    // An empty Korean label falls back to the other language's text for that link, so 8 still
    // shows its name.
    d.linksKo = {{"북쪽으로", 7}, {"", 8}};
    // A price of zero or below is shown as free, here for 0 and -3.
    const std::vector<NpcGround> grounds = {{5, 10, 20, 0}, {6, 30, 40, 1500}, {0, 1, 2, -3}};
    const std::vector<NpcService> services = {{6, 31}, {9, 32}, {14, 8}, {14, 33}, {6, 21}};

    const std::vector<NpcMenuItem> ko = npcMenuEntries(&d, grounds, services, 0);
    EXPECT_EQ(npcTalkLabels(ko), (std::vector<std::string>{
                                     "퀘스트", "사이오닉 배우기", "사기", "팔기", "사이오닉 배우기", "퀘스트", "수리",
                                     "북쪽으로", "找人", "사냥터 Lv10~20  무료", "사냥터 Lv30~40  1500 DN",
                                     "사냥터 Lv1~2  무료", "돌아가기"}));
    // The two numbers decide what a click does. A nonzero last number is sent as a link; otherwise
    // the middle one is sent, 255 for a plain button or a ground's id. Both at 0 means back, which
    // a ground with id 0 therefore becomes too.
    const std::vector<NpcMenuItem> want = {
        {"퀘스트", 255, 33},
        {"사이오닉 배우기", 255, 31},
        {"사기", 255, 0},
        {"팔기", 255, 0},
        {"사이오닉 배우기", 255, 21},
        {"퀘스트", 255, 22},
        {"수리", 255, 0},
        {"북쪽으로", 255, 7},
        {"找人", 255, 8},
        {"사냥터 Lv10~20  무료", 5, 0},
        {"사냥터 Lv30~40  1500 DN", 6, 0},
        {"사냥터 Lv1~2  무료", 0, 0},
        {"돌아가기", 0, 0},
    };
    EXPECT_EQ(ko, want);

    EXPECT_EQ(npcTalkLabels(npcMenuEntries(&d, grounds, services, 1)),
              (std::vector<std::string>{"任务", "学习魔法", "买", "卖", "学习魔法", "任务", "修理", "去北方", "找人",
                                        "练级地 Lv10~20  免费", "练级地 Lv30~40  1500 DN", "练级地 Lv1~2  免费",
                                        "后退"}));
}

TEST(NpcTalkMenu, WithoutADialogueOnlyServicesGroundsAndBack) {
    const std::vector<NpcMenuItem> items = npcMenuEntries(nullptr, {{5, 1, 9, 1}}, {{14, 4}, {6, 4}}, 1);
    EXPECT_EQ(items, (std::vector<NpcMenuItem>{{"任务", 255, 4}, {"练级地 Lv1~9  1 DN", 5, 0}, {"后退", 0, 0}}))
        << "the second service's argument is already an entry's";
    EXPECT_EQ(npcMenuEntries(nullptr, {}, {}, 0), (std::vector<NpcMenuItem>{{"돌아가기", 0, 0}}));
    // Without a dialogue the text is an ellipsis rather than nothing.
    EXPECT_EQ(npcDialogueText(nullptr, 0), "…");
}

// A run of spaces and line breaks becomes a single space, because a button has only one line.
TEST(NpcTalkMenu, LinkLabelsOnOneLine) {
    const struct {
        const char* text;
        const char* label;
    } cases[] = {{"Go\n\nnorth", "Go north"}, {"a\r\nb", "a b"}, {"x   y", "x y"}, {"plain", "plain"},
                 {"a \n b", "a b"}};
    for (const auto& c : cases) EXPECT_EQ(npcLinkLabel(c.text), c.label) << c.text;
}

// The fallback is tested only from Korean to Chinese, by clearing the Korean text last.
TEST(NpcTalkMenu, DialogueTextByLanguage) {
    Dialogue d;
    d.text = "안녕";
    d.textZh = "你好";
    EXPECT_EQ(npcDialogueText(&d, 0), "안녕");
    EXPECT_EQ(npcDialogueText(&d, 1), "你好");
    d.text.clear();
    EXPECT_EQ(npcDialogueText(&d, 0), "你好") << "no Korean text: the Chinese one";
}

// --- Layout ---

TEST(NpcTalkLayout, ButtonHeightsAndTextPanel) {
    const struct {
        size_t entries;
        int32_t height, panel;
    } cases[] = {{0, 56, 448}, {1, 56, 448}, {4, 56, 262}, {5, 53, 215}, {6, 43, 216},
                 {7, 40, 188}, {8, 40, 142}, {9, 40, 96},  {10, 40, 60}, {40, 40, 60}};
    for (const auto& c : cases) {
        EXPECT_EQ(npcButtonHeight(c.entries), c.height) << c.entries;
        EXPECT_EQ(npcTextPanelRect(c.entries), (Rect{83, 87, 387, c.panel})) << c.entries;
    }
    EXPECT_EQ(npcButtonRect(1, 0), (Rect{83, 545, 387, 56}));
    // 607 - 6 x (43 + 6) = 313 is the top of the first of six.
    EXPECT_EQ(npcButtonRect(6, 0), (Rect{83, 313, 387, 43}));
    EXPECT_EQ(npcButtonRect(6, 5), (Rect{83, 558, 387, 43})) << "the last entry is the bottom button";
}

// The left and top edges belong to a button, the right and bottom ones do not. With six entries
// the first covers y 313 to 355, the gap 356 to 361 hits nothing, and 362 starts the second.
TEST(NpcTalkLayout, HitsAreHalfOpen) {
    const struct {
        int32_t x, y, entry;
    } cases[] = {{83, 545, 0},  {469, 600, 0}, {82, 560, -1}, {470, 560, -1}, {200, 544, -1}, {200, 601, -1},
                 {200, 313, 0}, {200, 355, 0}, {200, 356, -1}, {200, 362, 1},  {200, 600, 5}};
    // The first six rows are for a menu with one entry, the others for a menu with six.
    for (size_t i = 0; i < 6; ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(npcMenuHit(1, {c.x, c.y}), c.entry) << c.x << "," << c.y;
    }
    for (size_t i = 6; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(npcMenuHit(6, {c.x, c.y}), c.entry) << c.x << "," << c.y;
    }
}

TEST(NpcTalkLayout, LabelsLoseWholeCharactersUntilNarrowerThan358) {
    // The widths come from made-up measures, so the results do not depend on an installed font.
    const TextWidthFn tenPerByte = [](const std::string& s) { return static_cast<int32_t>(s.size()) * 10; };
    EXPECT_EQ(fitNpcButtonLabel(std::string(35, 'a'), tenPerByte), std::string(35, 'a')) << "350";
    EXPECT_EQ(fitNpcButtonLabel(std::string(36, 'a'), tenPerByte), std::string(35, 'a')) << "360";
    const TextWidthFn limit = [](const std::string& s) { return s.size() >= 5 ? 358 : 357; };
    EXPECT_EQ(fitNpcButtonLabel("abcdef", limit), "abcd") << "358 is cut, 357 stays";
    // Whole characters go: a Hangul syllable is three bytes, and 9 bytes measure 348 here, 12 bytes 378.
    const TextWidthFn over100 = [](const std::string& s) { return static_cast<int32_t>(s.size()) * 10 + 258; };
    EXPECT_EQ(fitNpcButtonLabel("가나다라", over100), "가나다");
    // If not even one character fits, the label ends up empty and the loop must still stop.
    EXPECT_EQ(fitNpcButtonLabel("가", [](const std::string&) { return 999; }), "");
    // The ten bytes measure exactly 358 and are cut; without the last character six bytes remain
    // at 318. Cutting by bytes would leave a broken character.
    EXPECT_EQ(fitNpcButtonLabel("ab\xF0\x9F\x98\x80\xF0\x9F\x98\x80", over100), "ab\xF0\x9F\x98\x80")
        << "a four-byte character goes whole";
}

TEST(NpcTalkLayout, RequestFramesAndTheCloseDelay) {
    // The NPC's id goes out with its low byte first. Only the low byte of the second argument is
    // sent, so 0x1FF becomes 0xFF.
    EXPECT_EQ(npcMenuPacket(0x11223344, 0x1FF), frameOf(12, {0x44, 0x33, 0x22, 0x11, 0xFF}));
    EXPECT_EQ(npcLinkPacket(0x11223344, 0x0A0B0C0D), frameOf(15, {0x44, 0x33, 0x22, 0x11, 0x0D, 0x0C, 0x0B, 0x0A}));
    // Only a negative mark means that nothing is pending, however late it is; the limit of 1.5 s
    // itself is already due.
    EXPECT_FALSE(npcCloseDue(-1, 100));
    EXPECT_FALSE(npcCloseDue(10, 11.49f));
    EXPECT_TRUE(npcCloseDue(10, 11.5f));
    EXPECT_TRUE(npcCloseDue(0, 1.5f)) << "a mark at time 0 counts";
    // The key is npc x 100000 + dialogue: 300000 + 7, and 300000 - 2 for a negative dialogue.
    EXPECT_EQ(npcTextKey(3, 7), 300007);
    EXPECT_EQ(npcTextKey(3, -2), 299998);
}

// --- Clicks ---

struct NpcTalkClicks : WindowFixture {
    void SetUp() override {
        WindowFixture::SetUp();
        Dialogue d;
        d.buttons = {{10, 0}};
        d.links = {{"go", 7}};
        g->data.dialogues[9] = d;
        showNine();
        // The clock is set by hand, so a link clicked now must leave a mark of exactly 12.5.
        g->now = 12.5f;
        // Entries: buy, link 7, ground 5, ground 0, back: 5 entries 53 high, rows at 607 - (5 - i) x 59.
    }
    void showNine() {
        g->onPacket(MessageWriter(60).u32(0x11223344).u16(9).u8(2).u8(5).u16(1).u16(2).u32(0).u8(0).u16(1).u16(2)
                        .u32(0).bytes);
    }
    // Clicks 10 pixels below the top of row i; entry 0 is at 607 - 295 + 10 = 322. The row step of
    // 59 holds only while the menu has five entries.
    bool clickEntry(int32_t i) { return click(200, 607 - (5 - i) * 59 + 10); }
};

TEST_F(NpcTalkClicks, EachEntrySendsItsBytes) {
    // Guards the row positions that clickEntry assumes; with another count the clicks would hit
    // other entries.
    ASSERT_EQ(g->npcMenuItems().size(), 5u);
    EXPECT_TRUE(clickEntry(0));
    EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(12, {0x44, 0x33, 0x22, 0x11, 255})}) << "a button without argument";
    EXPECT_TRUE(g->travel.npcTalkWindow.open);
    EXPECT_FLOAT_EQ(g->travel.talkCloseAt, -1.0f);

    // The ground comes before the link, because the link starts the delayed close and the ground
    // must be seen to leave the window open by itself.
    clickEntry(2);
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent.back(), frameOf(12, {0x44, 0x33, 0x22, 0x11, 5})) << "a ground sends its id";
    EXPECT_TRUE(g->travel.npcTalkWindow.open);

    clickEntry(1);
    ASSERT_EQ(link.sent.size(), 3u);
    EXPECT_EQ(link.sent.back(), frameOf(15, {0x44, 0x33, 0x22, 0x11, 7, 0, 0, 0}));
    EXPECT_FLOAT_EQ(g->travel.talkCloseAt, 12.5f);
    // The mark remembers whom it was made for, so that it can be checked against the conversation
    // on screen once it is due.
    EXPECT_EQ(g->travel.talkCloseNpc, 0x11223344);
    EXPECT_EQ(g->travel.talkCloseDialogue, 9);
    EXPECT_TRUE(g->travel.npcTalkWindow.open) << "it closes later, unless the server shows something new";
    EXPECT_EQ(link.sent.size(), 3u);

    // Closing by a back entry is local and immediate: nothing is sent, and the count stays at 3.
    clickEntry(3);
    EXPECT_FALSE(g->travel.npcTalkWindow.open) << "a ground with id 0 is a back entry";
    EXPECT_EQ(link.sent.size(), 3u);
    g->travel.npcTalkWindow.open = true;
    clickEntry(4);
    EXPECT_FALSE(g->travel.npcTalkWindow.open);
    EXPECT_EQ(link.sent.size(), 3u);
}

// The button covers x 356 to 473 and y 21 to 70; the rows probe one pixel inside and outside its
// edges. Misses are taken too, so nothing beneath the conversation gets the click.
TEST_F(NpcTalkClicks, CloseButtonAndEveryClickTaken) {
    const struct {
        int32_t x, y;
        bool closes;
    } cases[] = {{355, 40, false}, {474, 40, false}, {400, 20, false}, {400, 71, false},
                 {356, 21, true},  {473, 70, true}};
    for (const auto& c : cases) {
        g->travel.npcTalkWindow.open = true;
        EXPECT_TRUE(click(c.x, c.y));
        EXPECT_EQ(!g->travel.npcTalkWindow.open, c.closes) << c.x << "," << c.y;
    }
    g->travel.npcTalkWindow.open = true;
    EXPECT_TRUE(click(1000, 600)) << "beside the window";
    // The last entry starts at 548 and is 53 high, so its last row is 600 and 602 falls into the
    // gap.
    EXPECT_TRUE(click(200, 607 - 59 + 54)) << "the gap under an entry";
    EXPECT_TRUE(link.sent.empty());
    EXPECT_TRUE(g->travel.npcTalkWindow.open);
}

// The delayed close on the frame's clock.
TEST_F(NpcTalkClicks, TheDelayedCloseAfterALink) {
    clickEntry(1);
    // 12.5 + 1.4375 = 13.9375 is still short of 14; the next step of 0.0625 reaches it exactly,
    // which is enough to close.
    g->update(1.4375f);  // steps exact in binary: the mark at 12.5, due at 14
    EXPECT_TRUE(g->travel.npcTalkWindow.open);
    g->update(0.0625f);
    EXPECT_FALSE(g->travel.npcTalkWindow.open) << "nothing answered in 1.5 s";
    EXPECT_FLOAT_EQ(g->travel.talkCloseAt, -1.0f);

    // Answered by a new dialogue, or by the same one again: the mark is cleared and the window stays.
    for (int dialogue : {10, 9}) {
        // Shows the conversation again, since the first round starts with the window closed.
        showNine();
        clickEntry(1);
        EXPECT_GE(g->travel.talkCloseAt, 0.0f);
        g->update(1.0f);
        link.inbox.push_back(MessageWriter(60).u32(0x11223344).u16(static_cast<uint16_t>(dialogue)).u8(0).bytes);
        // By now 2 s have passed since the mark. The window survives only because the message from
        // the inbox clears the mark before the mark is judged, so that order matters.
        g->update(1.0f);
        EXPECT_TRUE(g->travel.npcTalkWindow.open) << dialogue;
        EXPECT_FLOAT_EQ(g->travel.talkCloseAt, -1.0f);
    }
    // A mark of another dialogue is spent without closing.
    g->travel.talkCloseAt = g->now;
    // Dialogue 9 is on screen, so this mark belongs to another one. After 2 s it is due, and must
    // be dropped without closing a conversation it was not made for.
    g->travel.talkCloseDialogue = 77;
    g->update(2.0f);
    EXPECT_TRUE(g->travel.npcTalkWindow.open);
    EXPECT_FLOAT_EQ(g->travel.talkCloseAt, -1.0f);
}

// --- Drawing, headless ---

struct NpcTalkDraw : WindowFixture {
    PictureContent content;
    // The probe is shared by the whole program, so its state is kept here and restored in
    // TearDown.
    bool probeWas = fitProbe().on;
    std::unique_ptr<HeadlessSdl> sdl;

    void SetUp() override {
        WindowFixture::SetUp();
        fitProbe().on = true;
        Dialogue d;
        d.text = "첫 줄 %SG1% 님";
        d.textZh = "第一行";
        // Sixty wide letters are far more than a button holds, so this label has to be trimmed.
        d.links = {{std::string(60, 'W'), 7}};
        g->data.dialogues[9] = d;
        g->entities[44].name = "상인|商人";
        // One ground, no services and the single name "Kim", which takes the place of %SG1% in the
        // text.
        g->onPacket(MessageWriter(60).u32(44).u16(9).u8(1).u8(5).u16(1).u16(2).u32(0).u8(0).u8(1).str("Kim").bytes);
    }
    void TearDown() override {
        fitProbe().records.clear();
        fitProbe().on = probeWas;
        WindowFixture::TearDown();
    }
    // The surface is made once and stays 1136 wide; only the layout's width changes between calls.
    // The records are cleared just before the conversation is drawn, so they hold its text alone.
    void drawAt(int32_t width) {
        if (!sdl) sdl = std::make_unique<HeadlessSdl>(1136, 640);
        ScreenMetrics::width = width;
        drawWindowsOn(*g, sdl->renderer);
        startWindowFrame(*g, sdl->renderer);
        fitProbe().records.clear();
        g->drawNpcTalk();
    }
    // The result points into the probe's records and must not be kept past the next drawAt, which
    // clears them.
    const FitProbeRecord* text(const std::string& t) const {
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T' && r.text == t) return &r;
        return nullptr;
    }
};

// Unlike the map window, the conversation does not move with the screen's width, so the same rects
// are expected twice.
TEST_F(NpcTalkDraw, FixedPlaceAtBothWidths) {
    for (int32_t width : {1136, 960}) {
        SCOPED_TRACE(width);
        drawAt(width);
        // Link, ground, back: three entries 56 high.
        EXPECT_NE(boxAt(Rect{83, 607 - 3 * 62, 387, 56}), nullptr);
        EXPECT_NE(boxAt(Rect{83, 607 - 62, 387, 56}), nullptr);
        EXPECT_NE(boxAt(npcTalkCloseRect), nullptr);
        // The first of three buttons is at 607 - 186 = 421, which leaves 421 - 10 - 87 = 324 for
        // the text.
        EXPECT_EQ(g->travel.talkTextRect, (Rect{83, 87, 387, 324}));
    }
}

TEST_F(NpcTalkDraw, TitleTextNamesAndTrimmedLabels) {
    drawAt(1136);
    // Stops here if no text was recorded, since the checks after it would then say nothing about
    // the labels.
    ASSERT_NE(text("돌아가기"), nullptr) << "no font for the probe to see";
    EXPECT_NE(text("상인"), nullptr);
    EXPECT_NE(text("첫 줄 Kim 님"), nullptr) << "the placeholder filled";
    // Without the kit's panel the long link label is cut below 358 at size 17.
    bool cut = false;
    for (const FitProbeRecord& r : fitProbe().records)
        if (r.kind == 'T' && r.text.find("WWW") != std::string::npos) {
            cut = true;
            EXPECT_LT(r.text.size(), 60u);
            EXPECT_LT(g->assets.measureText(r.text, 17), 358);
            // One more letter would reach the limit, so the label was cut no further than
            // necessary.
            EXPECT_GE(g->assets.measureText(r.text + "W", 17), 358);
        }
    EXPECT_TRUE(cut);

    g->language = 1;
    // The title is chosen when the message arrives and would stay Korean after the switch;
    // clearing it makes the drawing use the default word of the new language.
    g->travel.talkTitle.clear();
    drawAt(1136);
    EXPECT_NE(text("对话"), nullptr);
    EXPECT_NE(text("第一行"), nullptr);
}

TEST_F(NpcTalkDraw, TheTextPanelIsBlackAtAlpha170WithoutTheKit) {
    drawAt(1136);
    // Black at 170 over the window's panel leaves 85 / 255 of its colour.
    const uint32_t outside = sdl->pixel(70, 450);
    const uint32_t inside = sdl->pixel(460, 400);
    int32_t lit = 0;
    for (int shift : {0, 8, 16}) {
        const int o = static_cast<int>((outside >> shift) & 0xFF), i = static_cast<int>((inside >> shift) & 0xFF);
        // Each colour channel is compared by itself, with 2 to spare for rounding in the blend. A
        // channel of 60 outside should be about 20 inside.
        EXPECT_NEAR(i, o * 85 / 255, 2) << shift;
        lit += o;
    }
    // Without this, black outside and black inside would also pass.
    EXPECT_GT(lit, 20) << "the window's panel is drawn";
}

// The scroll belongs to a pair of NPC and dialogue, not to a message: a repeat of the same pair
// leaves the reader's place alone, and a change starts at the top.
TEST_F(NpcTalkDraw, AScrolledTextResetsOnANewDialogueOnly) {
    std::string lines;
    // Forty lines are meant to exceed the panel, so that a scroll of 25 survives the drawing's own
    // limit.
    for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\n";
    g->data.dialogues[9].text = lines;
    g->data.dialogues[10].text = lines;  // as long: a reset is not the scroll's clamp
    drawAt(1136);
    g->travel.talkTextScroll = 25;
    drawAt(1136);
    EXPECT_EQ(g->travel.talkTextScroll, 25);
    g->onPacket(MessageWriter(60).u32(44).u16(9).u8(0).bytes);
    drawAt(1136);
    EXPECT_EQ(g->travel.talkTextScroll, 25) << "the same dialogue again";
    g->travel.talkTextScroll = 25;
    g->onPacket(MessageWriter(60).u32(44).u16(10).u8(0).bytes);
    drawAt(1136);
    EXPECT_EQ(g->travel.talkTextScroll, 0);
    // 44 x 100000 + 10, the key by which the next drawing recognises the same text.
    EXPECT_EQ(g->travel.talkTextKey, 4400010);
}

// --- Whole frames with the generated kit ---

struct NpcTalkScreens : WindowFrame, ::testing::WithParamInterface<int> {
    // Searches the tap boxes of the last frame for an exact rect. Blockers are skipped, because
    // they only catch taps and are not entries.
    const TapBox* npcBoxAt(Rect r) const {
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
};

TEST_P(NpcTalkScreens, TheConversationTakesItsTapsThroughTheProgramsEvents) {
    const int width = GetParam();
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
    Dialogue d;
    d.text = "어서 오세요. 무엇을 도와드릴까요?";
    d.textZh = "欢迎光临。";
    d.buttons = {{10, 0}};
    d.links = {{"去北方", 7}};
    g->data.dialogues[9] = d;
    putEntity(44, KindNpc, 12, 10);
    g->entities[44].name = "상인|商人";
    for (int32_t language : {0, 1}) {
        g->language = language;
        // This also opens the window again for the second language, after the back entry closed it
        // at the end of the first.
        g->onPacket(MessageWriter(60).u32(44).u16(9).u8(1).u8(5).u16(10).u16(20).u32(1500).bytes);
        render();
        render();
        const std::string name = "npc_talk_" + std::string(language ? "zh_" : "ko_") + std::to_string(width) + ".png";
        // The pictures go into a folder beside the program, with the language and width in the
        // name so that the runs do not overwrite each other.
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
        // Buy, link, ground, back: four entries 56 high.
        const TapBox* linkBox = npcBoxAt(npcButtonRect(4, 1));
        ASSERT_NE(linkBox, nullptr) << language;
        // Drops what the previous language sent, so the comparison below sees the link's request
        // alone.
        link.sent.clear();
        clickWindow(windowPixelOf(*linkBox));
        EXPECT_EQ(link.sent, std::vector<Packet>{frameOf(15, {44, 0, 0, 0, 7, 0, 0, 0})});
        const TapBox* groundBox = npcBoxAt(npcButtonRect(4, 2));
        ASSERT_NE(groundBox, nullptr);
        clickWindow(windowPixelOf(*groundBox));
        // The link's request is still in the list, so the ground's is the second. It also shows
        // that the window still takes clicks after a link was chosen.
        ASSERT_EQ(link.sent.size(), 2u);
        EXPECT_EQ(link.sent.back(), frameOf(12, {44, 0, 0, 0, 5}));
        const TapBox* back = npcBoxAt(npcButtonRect(4, 3));
        ASSERT_NE(back, nullptr);
        clickWindow(windowPixelOf(*back));
        EXPECT_FALSE(g->travel.npcTalkWindow.open);
    }
}
// The entry rects are the same for both widths, so one test body serves them; only the way from
// layout to window pixels may differ.
INSTANTIATE_TEST_SUITE_P(Widths, NpcTalkScreens, ::testing::Values(1136, 960));

}  // namespace
}  // namespace kovrane::test
