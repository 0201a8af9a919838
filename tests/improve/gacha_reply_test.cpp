// GachaReply: the state replies with their optional tails cut at every point,
// the result cards, refusals and the simulation line; GachaRequest payloads.

#include "core/Game.h"
#include "improve/GachaReply.h"
#include "improve/RevealConfig.h"
#include "net/Packet.h"
#include "net/PacketReader.h"

#include <gtest/gtest.h>

#include <memory>

namespace kovrane {
namespace {

// Builds gacha replies byte by byte and checks what the readers make of them. gachaStateHead
// writes the fixed part of a state reply, tests append optional tails to it, and gachaApply runs
// the bytes through applyGachaStateReply into a GachaState that is then inspected. Later tests
// read result cards, start the reveal from them, and pass whole replies with their leading kind
// byte to Game::onGachaReply. The last ones compare effect picture paths and request payloads. The
// state outlives a call, so tests that apply several replies depend on their order.
TransformKind gachaKind(int32_t id, int32_t grade = 1) {
    TransformKind k;
    k.id = id;
    k.grade = grade;
    return k;
}

void gachaPutI16(std::vector<uint8_t>& p, int v) { putU16(p, static_cast<uint16_t>(v)); }

struct GachaEntryBytes {
    int id, look, grade, owned;
    const char* ko;
};

// The fixed part of a state reply: header, rates, catalogue.
std::vector<uint8_t> gachaStateHead(bool six, int current, const std::vector<GachaEntryBytes>& entries) {
    // Nothing in these bytes tells which rate layout was written. The flag has to match the sub
    // value given to gachaApply, 6 for the wide rows and 1 for the short ones, or the rates are
    // read at the wrong width.
    std::vector<uint8_t> p;
    putU32(p, 77);
    gachaPutI16(p, current);
    putU8(p, 5);
    putU8(p, 11);
    if (six) {
        putU8(p, 2);
        putU8(p, 6), putU32(p, 5000), putU32(p, 0);
        putU8(p, 7), putU32(p, 99), putU32(p, 99);  // grade 7 read and ignored
    } else {
        putU8(p, 2);
        // A short row is three bytes and carries a draw rate alone, in units of 100: 1250 is
        // expected to be stored as 125000.
        putU8(p, 2), gachaPutI16(p, 1250);
        putU8(p, 4), gachaPutI16(p, 5);
    }
    putU16(p, static_cast<uint16_t>(entries.size()));
    for (const GachaEntryBytes& e : entries) {
        gachaPutI16(p, e.id);
        gachaPutI16(p, e.look);
        putU8(p, static_cast<uint8_t>(e.grade));
        putU8(p, 100);
        packetPutString(p, e.ko);
        packetPutString(p, "");
        gachaPutI16(p, e.owned);
    }
    return p;
}

GachaStateReadNotes gachaApply(GachaState& g, const std::vector<uint8_t>& p, uint8_t sub) {
    PacketReader r(p.data(), p.size());
    return applyGachaStateReply(g, r, sub);
}

// Id 5 is owned twice and id -3 not at all, which the pruning test relies on; the negative values
// also check sign extension.
const std::vector<GachaEntryBytes> gachaTwoEntries = {{5, 300, 2, 2, "늑대"}, {-3, -1, 6, 0, "용"}};

TEST(GachaStateReply, ThreeGradeHeaderRatesAndCatalogue) {
    GachaState g;
    g.gradeCount = 6;
    g.tab = 4;
    g.drawRate[5] = 9;
    gachaApply(g, gachaStateHead(false, 5, gachaTwoEntries), 1);
    EXPECT_EQ(g.tickets, 77);
    EXPECT_EQ(g.synthesisCount, 5);
    EXPECT_EQ(g.multiDrawCount, 11);
    EXPECT_EQ(g.gradeCount, 3);
    EXPECT_EQ(g.drawRate, (std::array<int32_t, 7>{0, 0, 125000, 0, 0, 0, 0})) << "old rates cleared, grade 4 ignored";
    // The three-grade form sends no synthesis rates, so grades 1 and 2 get the full 1000000 and
    // the top grade gets 0.
    EXPECT_EQ(g.synthesisRate, (std::array<int32_t, 7>{0, 1000000, 1000000, 0, 0, 0, 0}));
    ASSERT_EQ(g.catalogue.size(), 2u);
    EXPECT_EQ(g.catalogue[1].id, -3) << "sign-extended";
    EXPECT_EQ(g.catalogue[1].look, -1);
    EXPECT_EQ(g.catalogue[0].nameKo, "늑대");
    EXPECT_TRUE(g.catalogue[0].stats.empty());
    EXPECT_FALSE(g.keepLookOffered);
    // No selection before: the worn transformation is shown, on its grade's page.
    EXPECT_EQ(g.selectedId, 5);
    EXPECT_EQ(g.tab, 2);
}

TEST(GachaStateReply, SixGradeTailsCutAtEveryPoint) {
    std::vector<uint8_t> p = gachaStateHead(true, 0, gachaTwoEntries);
    const size_t head = p.size();
    // Seven bytes: a count, then two stats of one kind byte and a 16-bit value. The cuts at head +
    // 2 and head + 4 fall in here.
    putU8(p, 2), putU8(p, 1), gachaPutI16(p, 30), putU8(p, 102), gachaPutI16(p, 4);  // entry 1 stats
    putU8(p, 0);                                                                       // entry 2 stats
    const size_t afterStats = p.size();
    putU8(p, 1);  // one set
    gachaPutI16(p, 8), packetPutString(p, "세트"), packetPutString(p, "套"), putU8(p, 2);
    gachaPutI16(p, 5), gachaPutI16(p, -3);
    putU8(p, 1), putU8(p, 22), gachaPutI16(p, 7);
    const size_t afterSets = p.size();
    putU8(p, 2);  // two count bonuses
    // kinds is 16 bits wide and comes before the stat count, which is why a cut three bytes into
    // this tail still yields a bonus.
    gachaPutI16(p, 1), putU8(p, 1), putU8(p, 33), gachaPutI16(p, 100);
    gachaPutI16(p, 2), putU8(p, 0);
    const size_t afterBonuses = p.size();
    putU8(p, 3), putU8(p, 6);  // body rows
    // The variant 1 has to go together with the refused row; the entry before shows that 6 is
    // accepted as a variant, so the limit of 5 is on the row.
    putU8(p, 6), putU8(p, 1);  // row above 5: both 0
    putU8(p, 1);               // keep look

    GachaState whole;
    gachaApply(whole, p, 6);
    EXPECT_EQ(whole.gradeCount, 6);
    EXPECT_EQ(whole.drawRate[6], 5000);
    EXPECT_EQ(whole.catalogue[0].stats, (std::vector<StatBonus>{{1, 30}, {102, 4}}));
    ASSERT_EQ(whole.sets.size(), 1u);
    EXPECT_EQ(whole.sets[0].members, (std::vector<int32_t>{5, -3}));
    EXPECT_EQ(whole.sets[0].stats, (std::vector<StatBonus>{{22, 7}}));
    ASSERT_EQ(whole.countBonuses.size(), 2u);
    EXPECT_EQ(whole.countBonuses[0].stats, (std::vector<StatBonus>{{33, 100}}));
    EXPECT_EQ(whole.catalogue[0].bodyRow, 3);
    EXPECT_EQ(whole.catalogue[0].bodyVariant, 6);
    EXPECT_EQ(whole.catalogue[1].bodyRow, 0);
    EXPECT_EQ(whole.catalogue[1].bodyVariant, 0);
    EXPECT_TRUE(whole.keepLookOffered);
    EXPECT_TRUE(whole.keepLook);
    EXPECT_EQ(whole.selectedId, -1) << "nothing worn";

    // One prefix length of p and what must survive it. stats0 and body0 look at the first
    // catalogue entry; cutRowNote expects the note that keep look was read although the body rows
    // were incomplete.
    struct Cut {
        size_t size;
        size_t stats0, sets, bonuses;
        int body0;
        bool offered, cutRowNote;
    } cuts[] = {
        {head, 0, 0, 0, 0, false, false},
        {head + 2, 0, 0, 0, 0, false, false},          // count 2, one stat byte short of 3: none
        {head + 4, 1, 0, 0, 0, false, false},          // first pair whole, second cut
        {afterStats, 2, 0, 0, 0, false, false},
        {afterStats + 1, 2, 0, 0, 0, false, false},    // set count only: under 2 bytes left
        {afterSets, 2, 1, 0, 0, false, false},
        {afterSets + 2, 2, 1, 0, 0, true, true},       // bonus count, then one byte: read as keep look
        {afterSets + 3, 2, 1, 1, 0, false, false},     // kinds ends the message: no stats
        {afterBonuses, 2, 1, 2, 0, false, false},
        {afterBonuses + 1, 2, 1, 2, 0, true, true},    // a lone body-row byte reads as keep look
        {afterBonuses + 3, 2, 1, 2, 3, true, true},
        {afterBonuses + 4, 2, 1, 2, 3, false, false},
    };
    // The tails carry no marker, so the reader goes by the bytes left. At afterBonuses + 3 the
    // first entry takes its two row bytes, and the one left over, a 6 meant as a row, is read as
    // keep look; one byte more completes the second pair and nothing is offered.
    for (const Cut& c : cuts) {
        GachaState g;
        std::vector<uint8_t> part(p.begin(), p.begin() + static_cast<long>(c.size));
        const GachaStateReadNotes notes = gachaApply(g, part, 6);
        EXPECT_EQ(g.catalogue.size(), 2u) << c.size;
        EXPECT_EQ(g.catalogue[0].stats.size(), c.stats0) << c.size;
        EXPECT_EQ(g.sets.size(), c.sets) << c.size;
        EXPECT_EQ(g.countBonuses.size(), c.bonuses) << c.size;
        if (c.bonuses == 1) {
            EXPECT_EQ(g.countBonuses[0].kinds, 1);
            EXPECT_TRUE(g.countBonuses[0].stats.empty());
        }
        EXPECT_EQ(g.catalogue[0].bodyRow, c.body0) << c.size;
        EXPECT_EQ(g.keepLookOffered, c.offered) << c.size;
        EXPECT_EQ(notes.keepLookFromCutBodyRows, c.cutRowNote) << c.size;
    }
}

TEST(GachaStateReply, CutFixedPartChangesNothing) {
    const std::vector<uint8_t> p = gachaStateHead(false, 5, gachaTwoEntries);
    // The three sizes end inside the 4-byte ticket count, after the grade byte of the second rate
    // row, and inside the last owned count.
    for (size_t size : {size_t{3}, size_t{13}, p.size() - 1}) {
        GachaState g;
        // Earlier contents that must survive: the reader has to leave the state alone until the
        // fixed part is read to its end.
        g.tickets = 9;
        g.catalogue.push_back(gachaKind(1));
        std::vector<uint8_t> part(p.begin(), p.begin() + static_cast<long>(size));
        EXPECT_THROW(gachaApply(g, part, 1), PacketError) << size;
        EXPECT_EQ(g.tickets, 9) << size;
        EXPECT_EQ(g.catalogue.size(), 1u) << size;
    }
    // A catalogue count the message cannot hold is refused before anything is sized by it.
    std::vector<uint8_t> huge = gachaStateHead(false, 0, {});
    // With no entries the 16-bit count is the last two bytes, so this claims 65535 entries with
    // none behind it.
    huge[huge.size() - 2] = 0xFF, huge[huge.size() - 1] = 0xFF;
    GachaState g;
    EXPECT_THROW(gachaApply(g, huge, 1), PacketError);
    EXPECT_TRUE(g.catalogue.empty());
}

// The state is carried from reply to reply, and the gradeCount left by one decides whether the
// next counts as a change, so the steps below cannot be reordered.
TEST(GachaStateReply, SelectionPruningAndDetailFallback) {
    GachaState g;
    g.selection = {5, 9, 5, 5, -3};  // 5 owned twice, 9 unknown, -3 not owned
    g.selectedId = 9;
    g.openOnState = true;
    gachaApply(g, gachaStateHead(false, 0, gachaTwoEntries), 1);
    EXPECT_EQ(g.selection, (std::vector<int32_t>{5, 5}));
    EXPECT_EQ(g.selectedId, -1) << "unknown id, nothing worn";
    EXPECT_EQ(g.open, 1);
    EXPECT_FALSE(g.openOnState);

    // Falling back to the worn id 5 also moves the page from 9 to that id's grade 2; with the
    // selection kept, as in the next reply, page 9 stays.
    g.selectedId = -3;
    g.tab = 9;
    gachaApply(g, gachaStateHead(true, 5, gachaTwoEntries), 6);
    EXPECT_EQ(g.selectedId, 5) << "a negative id is never kept: the worn one is shown";
    EXPECT_EQ(g.tab, 2);
    g.tab = 9;
    gachaApply(g, gachaStateHead(false, 5, gachaTwoEntries), 1);
    EXPECT_EQ(g.tab, 9) << "the collection page survives a grade-count change";
    // Id 5 stays selected this time, so the page is reset to 1 instead of following the selection
    // to grade 2.
    g.tab = 3;
    gachaApply(g, gachaStateHead(true, 5, gachaTwoEntries), 6);
    EXPECT_EQ(g.tab, 1) << "a grade page goes back to 1 when the grade count changes";
    gachaApply(g, gachaStateHead(true, 5, gachaTwoEntries), 6);
    EXPECT_EQ(g.tab, 1) << "same grade count, selection kept: the page stays";

    g.selectedId = 0;  // not in the catalogue: the worn one, on its page
    g.tab = 1;
    // The worn id may be negative: the ban covers a selection carried over, not the fallback, so
    // -3 is shown on the page of its grade 6.
    gachaApply(g, gachaStateHead(true, -3, gachaTwoEntries), 6);
    EXPECT_EQ(g.selectedId, -3);
    EXPECT_EQ(g.tab, 6);
}

TEST(GachaResultReply, CardsAndReveal) {
    GachaState g;
    g.catalogue = {gachaKind(5, 3), gachaKind(7)};
    g.selection = {5};
    g.probabilityOpen = g.openAll = true;
    g.showStages = 3;
    // A draw reply after its kind byte: a card count, then three bytes per card, the 16-bit id and
    // a new flag that need not be 1, as the 2 shows.
    std::vector<uint8_t> p{3};
    gachaPutI16(p, 5), putU8(p, 0);
    gachaPutI16(p, 44), putU8(p, 2);
    gachaPutI16(p, 7), putU8(p, 1);
    PacketReader r(p.data(), p.size());
    int32_t outcome = 5;
    std::vector<RevealCard> cards = readGachaCards(g, r, 2, outcome);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(outcome, -1);
    EXPECT_EQ(cards[0].grade, 3);
    EXPECT_FALSE(cards[0].isNew);
    EXPECT_EQ(cards[1].grade, 1) << "unknown id";
    EXPECT_TRUE(cards[1].isNew);
    startGachaReveal(g, cards, 2, outcome, 4.5f);
    EXPECT_EQ(g.revealCards.size(), 3u);
    EXPECT_FLOAT_EQ(g.revealStartedAt, 4.5f);
    EXPECT_EQ(g.revealIsSynthesis, 0);
    EXPECT_TRUE(g.selection.empty());
    EXPECT_FALSE(g.probabilityOpen || g.openAll);
    EXPECT_EQ(g.showStages, 3) << "kept";

    std::vector<uint8_t> cut(p.begin(), p.end() - 1);
    PacketReader rc(cut.data(), cut.size());
    EXPECT_THROW(readGachaCards(g, rc, 2, outcome), PacketError);

    // A synthesis result has no card count and no new flag: one id and the outcome make up the
    // message, and its card is expected to be new.
    const std::vector<uint8_t> synth{7, 0, 0};  // id 7, outcome 0
    PacketReader rs(synth.data(), synth.size());
    cards = readGachaCards(g, rs, 7, outcome);
    EXPECT_EQ(outcome, 0);
    EXPECT_TRUE(cards[0].isNew);
    startGachaReveal(g, cards, 7, outcome, 5);
    EXPECT_EQ(g.revealIsSynthesis, 1);
    EXPECT_EQ(g.synthesisOutcome, 0);
}

TEST(GachaResultReply, GameAppliesRefusalAndIgnoresUnknown) {
    auto game = std::make_unique<Game>();
    game->now = 12;
    game->language = 1;
    // Kind 4 is a refusal: a 16-bit code and a 32-bit value, here code 2 with the 6 that ends up
    // in the text.
    std::vector<uint8_t> p{4};
    putU16(p, 2), putU32(p, 6);
    PacketReader r(p.data(), p.size());
    game->onGachaReply(r);
    EXPECT_EQ(game->improve.gacha.message, "抽取券不足 (6)");
    EXPECT_FLOAT_EQ(game->improve.gacha.messageTime, 12);

    const std::vector<uint8_t> unknown{9, 1, 2, 3};
    PacketReader ru(unknown.data(), unknown.size());
    game->onGachaReply(ru);
    EXPECT_EQ(game->improve.gacha.message, "抽取券不足 (6)");

    const std::vector<uint8_t> draw{2, 1, 5, 0, 1};
    PacketReader rd(draw.data(), draw.size());
    game->onGachaReply(rd);
    ASSERT_EQ(game->improve.gacha.revealCards.size(), 1u);
    EXPECT_FLOAT_EQ(game->improve.gacha.revealStartedAt, 12);
}

// The refusal shows as a notice only while the gacha window is closed; an open window shows it itself.
TEST(GachaResultReply, RefusalNoticeOnlyWithTheWindowClosed) {
    for (const bool open : {false, true}) {
        auto game = std::make_unique<Game>();
        game->now = 12;
        game->improve.gacha.open = open;
        std::vector<uint8_t> p{4};
        putU16(p, 2), putU32(p, 6);
        PacketReader r(p.data(), p.size());
        game->onGachaReply(r);
        ASSERT_FALSE(game->improve.gacha.message.empty());
        EXPECT_EQ(game->noticeText, open ? "" : game->improve.gacha.message) << open;
        EXPECT_FLOAT_EQ(game->noticeSeconds, open ? 0.0f : 2.5f) << open;
    }
}

TEST(GachaResultReply, EffectPicturesOfTheReveal) {
    RevealConfig cfg;
    cfg.glowEff = 13;
    cfg.heroBurstEff = 7;
    cfg.mythPillarEff = 1000;
    cfg.mythBurstEff = 217;
    // Fake frame lookup: effect 13 has a -1 that must be skipped, and the two burst effects return
    // no frames, so they add no paths.
    const auto frames = [](int32_t effect) {
        if (effect == 13) return std::vector<int32_t>{0, -1, 12};
        if (effect == 1000) return std::vector<int32_t>{3};
        return std::vector<int32_t>{};
    };
    // Numbers are padded to three digits but not cut, so 13 becomes eff013 while 1000 stays
    // eff1000.
    EXPECT_EQ(revealEffectPictures(cfg, frames),
              (std::vector<std::string>{"effects/Effect/eff013/f000.png", "effects/Effect/eff013/f012.png",
                                        "effects/Effect/eff1000/f003.png"}));
}

TEST(GachaRequestPayload, ByteExact) {
    // The leading length 2 counts the opcode and the one payload byte, not its own two bytes.
    EXPECT_EQ(makePacket(152, gachaStatePayload()), (Packet{2, 0, 152, 1}));
    EXPECT_EQ(gachaDrawPayload(10), (std::vector<uint8_t>{2, 10}));
    EXPECT_EQ(gachaSynthesisPayload({5, 5, -3}), (std::vector<uint8_t>{3, 3, 5, 0, 5, 0, 0xFD, 0xFF}));
    EXPECT_EQ(gachaSynthesisPayload(std::vector<int32_t>(255, 1)).size(), 2u + 510u);
    // The count is a single byte, so 255 ids are the limit; beyond it the builder returns nothing
    // rather than a payload with a false count.
    EXPECT_TRUE(gachaSynthesisPayload(std::vector<int32_t>(256, 1)).empty()) << "a count of 256 would wrap to 0";
    EXPECT_EQ(gachaWearPayload(0), (std::vector<uint8_t>{4, 0, 0}));
    EXPECT_EQ(gachaWearPayload(300), (std::vector<uint8_t>{4, 0x2C, 0x01}));
    EXPECT_EQ(gachaKeepLookPayload(true), (std::vector<uint8_t>{5, 1}));
    EXPECT_EQ(gachaKeepLookPayload(false), (std::vector<uint8_t>{5, 0}));
}

}  // namespace
}  // namespace kovrane
