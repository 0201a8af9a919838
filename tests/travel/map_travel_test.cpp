// Map travel on the Game: MapTravelReply's forms applied whole (a message cut at any point before its
// optional tails changes nothing), the reset at every map entry with its list request, the go and drops
// requests with their guards on the driven clock, the boss band opening and the "[maptravel]" lines.

#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "net/ServerList.h"
#include "tests/support/Harness.h"
#include "tests/ui/frame_support.h"
#include "travel/MapTravel.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kovrane::test {
namespace {

// SDL's log lines that start with "[maptravel]".
struct MapTravelLog {
    std::vector<std::string> lines;
    // The output function and its data from before, handed back by the destructor so that later
    // tests log as usual.
    SDL_LogOutputFunction saved = nullptr;
    void* savedData = nullptr;
    // SDL keeps this object's address as the callback's data, so the object must stay where it is
    // while installed. Lines without the prefix are dropped in the meantime, not passed on.
    MapTravelLog() {
        SDL_LogGetOutputFunction(&saved, &savedData);
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* message) {
                // Searching backwards from position 0 can match just at the start, which makes
                // this a "starts with" test.
                if (std::string(message).rfind("[maptravel]", 0) == 0)
                    static_cast<MapTravelLog*>(self)->lines.emplace_back(message);
            },
            this);
    }
    ~MapTravelLog() { SDL_LogSetOutputFunction(saved, savedData); }
};

// The member order matters, because the tests fill it by position: {9, 50, true, 0, 120} is ground
// 9 at level 50, a boss ground with none alive and 120 seconds to the respawn.
struct MtGroundSpec {
    uint16_t id;
    int16_t level;
    bool boss = false;
    int16_t alive = 0;
    // Read as a signed number this is -1: no timer.
    uint32_t respawn = 0xFFFFFFFF;
};

// Writes one ground in the order the reader expects and returns the writer for chaining. All
// grounds lie on map 7, the map whose minimap entry fillState marks as loaded.
MessageWriter& mtPutGround(MessageWriter& w, const MtGroundSpec& s) {
    w.u16(s.id).u16(7).u16(100).u16(200).u16(90).u16(190).u16(110).u16(210);
    // Minimum, maximum, then the level itself. The minimum equals the level, so it never changes
    // the order of two grounds built here.
    w.u16(static_cast<uint16_t>(s.level)).u16(static_cast<uint16_t>(s.level + 3)).u16(static_cast<uint16_t>(s.level));
    w.u32(1500).str("터" + std::to_string(s.id)).str("地" + std::to_string(s.id));
    w.u8(1).str("몹").str("怪").u16(static_cast<uint16_t>(s.level));
    w.u8(s.boss ? 1 : 0);
    // The alive count and the timer follow a set boss byte alone; an ordinary ground ends with the
    // 0. Writing them for it would shift all that comes after.
    if (s.boss) w.u16(static_cast<uint16_t>(s.alive)).u32(s.respawn);
    return w;
}

// Form 1: flags, a margin of 12, the spare word and the count, which is taken from the vector so
// that it matches the grounds. The tail is outside the count and is written as given.
MessageWriter mtList(uint8_t flags, const std::vector<MtGroundSpec>& grounds, const std::vector<uint8_t>& tail = {}) {
    MessageWriter w(msg::MapTravelReply);
    w.u8(1).u8(flags).u16(12).u16(0).u16(static_cast<uint16_t>(grounds.size()));
    for (const MtGroundSpec& g : grounds) mtPutGround(w, g);
    for (uint8_t b : tail) w.u8(b);
    return w;
}

// Form 2. The value goes out as its 32-bit pattern, so a negative number such as -4 reaches the
// reader unchanged.
MessageWriter mtGoAnswer(uint8_t result, int32_t value, uint16_t ground) {
    MessageWriter w(msg::MapTravelReply);
    w.u8(2).u8(result).u32(static_cast<uint32_t>(value)).u16(ground);
    return w;
}

// Drops of one ground: monster 0 with rare 501, 502 and common 601; monster 1 with nothing rare and common 602.
MessageWriter mtDrops(uint16_t ground, int16_t gap) {
    // For each monster the rare count is one byte but the common count is two. The second monster
    // has a rare count of 0 and goes straight on to its common items.
    MessageWriter w(msg::MapTravelReply);
    w.u8(3).u16(ground).u16(static_cast<uint16_t>(gap)).u8(2);
    w.u8(2).u16(501).u16(502).u16(1).u16(601);
    w.u8(0).u16(1).u16(602);
    return w;
}

// Builds a game in the world with a driven clock, a scripted link and a log catcher. The tests
// feed raw messages in and then look at the travel state, the frames sent and the log lines.
// Members are built in the order declared, so the log is caught from after the game's creation and
// handed back before the game goes.
struct MapTravelSeam : ::testing::Test {
    DrivenClock clock;
    std::unique_ptr<Game> g = worldGame();
    ScriptedLink link;
    MapTravelLog log;

    void SetUp() override {
        link.install(*g);
        // Moves the clock well away from tick 0, which the go guard reads as "none yet".
        clock.advanceMs(40000);
    }
    MapTravelState& mt() { return g->travel.mapTravel; }
    void feed(const std::vector<uint8_t>& m) { g->onPacket(m); }
    // A state with something in every field the forms touch, to see what a message changes.
    void fillState() {
        // The state is filled through real messages where there is one: grounds 20 and 21, chests
        // 1 of 3, drops available, then the drops of 21. The window's own fields are set by hand
        // after that.
        feed(mtList(0, {{20, 25}, {21, 5}}, {1, 3, 1}).bytes);
        feed(mtDrops(21, 4).bytes);
        mt().selectedGround = 21;
        mt().openBands = {0, 2};
        mt().mapInfos[7].loaded = true;
        mt().regionScroll = 40;
        mt().pressKind = 2;
        mt().viewGround = 21;
        // The window and the notice lie outside MapTravelState, so comparing two states does not
        // cover them and the tests check them separately.
        g->travel.mapWindow.open = true;
        g->noticeText = "before";
        // The two messages above may have logged, so the list is emptied last and a test sees just
        // its own lines.
        log.lines.clear();
    }
};

TEST_F(MapTravelSeam, ListIsStoredSortedWithItsTails) {
    fillState();
    const std::vector<int32_t> bandsBefore = mt().openBands;
    // Time moves on, so listAt cannot match by keeping the earlier stamp.
    clock.advanceMs(1234);
    feed(mtList(3, {{7, 25}, {8, 3}, {9, 50, true, 0, 120}, {21, 12}, {10, 50, true, 2}}, {2, 6, 1}).bytes);
    const MapTravelState& m = mt();
    EXPECT_TRUE(m.listKnown);
    EXPECT_TRUE(m.freeTravel);
    EXPECT_EQ(m.levelMargin, 12);
    std::vector<uint32_t> ids;
    for (const Ground& gr : m.grounds) ids.push_back(gr.id);
    // The message order was 7, 8, 9, 21, 10. Boss 10 has two alive and leads, boss 9 has a timer,
    // then come the ordinary grounds by level: 3, 12 and 25.
    EXPECT_EQ(ids, (std::vector<uint32_t>{10, 9, 8, 21, 7}));
    EXPECT_EQ(m.chestsToday, 2);
    EXPECT_EQ(m.chestsMax, 6);
    EXPECT_TRUE(m.dropsAvailable);
    EXPECT_EQ(m.listAt, clock.ticks());
    EXPECT_EQ(m.selectedGround, 21);  // still listed
    // The drops cache, the minimap geometry and the open bands belong to the window.
    EXPECT_TRUE(m.groundDrops.at(21).known);
    EXPECT_TRUE(m.mapInfos.at(7).loaded);
    EXPECT_EQ(m.openBands, bandsBefore);
    EXPECT_EQ(m.regionScroll, 40);
    // The "(VIP: free)" ending goes with bit 0 of the flags; the empty list further down is logged
    // without it.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[maptravel] the list: 5 grounds (VIP: free)"}));

    feed(mtList(2, {{7, 25}}).bytes);  // bit 0 clear: not free; the selection has gone
    EXPECT_FALSE(mt().freeTravel);
    EXPECT_EQ(mt().selectedGround, -1);
    // A list without a tail sets the chests and the drops flag back to nothing. The 2, 6 and true
    // of the previous list must not linger.
    EXPECT_EQ(mt().chestsToday, 0);
    EXPECT_EQ(mt().chestsMax, 0);
    EXPECT_FALSE(mt().dropsAvailable);

    feed(mtList(0, {}).bytes);
    // An empty list is still a known list, unlike one that was withdrawn.
    EXPECT_TRUE(mt().listKnown);
    EXPECT_TRUE(mt().grounds.empty());
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "[maptravel] the list: 0 grounds");
}

TEST_F(MapTravelSeam, ListCutAtEveryPoint) {
    fillState();
    const MapTravelState before = mt();
    const std::vector<uint8_t> full = mtList(1, {{30, 14}, {31, 60, true, 1, 5}, {32, 2}}, {1, 4, 1}).bytes;
    // The last three bytes are the optional tail. Any cut before them lands inside required data.
    const size_t requiredEnd = full.size() - 3;
    for (size_t cut = 1; cut <= full.size(); ++cut) {
        // Cuts that reach the required end are accepted and change the state, so each round starts
        // again from the saved copy.
        mt() = before;
        log.lines.clear();
        feed(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
        // A message that ends too early must leave no trace, not even the grounds that were
        // complete before the cut, and it must log nothing.
        if (cut < requiredEnd) {
            EXPECT_EQ(mt(), before) << "cut at " << cut;
            EXPECT_TRUE(log.lines.empty()) << "cut at " << cut;
            continue;
        }
        const size_t tail = cut - requiredEnd;
        ASSERT_EQ(mt().grounds.size(), 3u) << "cut at " << cut;
        // The boss ground 31 leads although it was sent second; 32 at level 2 then comes before 30
        // at level 14.
        EXPECT_EQ(mt().grounds[0].id, 31u);
        EXPECT_EQ(mt().grounds[2].id, 30u);
        // One tail byte is the drops flag; two are the chests; three are both.
        EXPECT_EQ(mt().chestsToday, tail >= 2 ? 1 : 0) << "tail " << tail;
        EXPECT_EQ(mt().chestsMax, tail >= 2 ? 4 : 0) << "tail " << tail;
        // The tail bytes are 1, 4, 1. With one byte left, the first 1 is read as the drops flag
        // and the chests stay 0. With two, they become chests 1 of 4 and the flag is false. With
        // three, both are set.
        EXPECT_EQ(mt().dropsAvailable, tail == 1 || tail == 3) << "tail " << tail;
        EXPECT_EQ(log.lines.size(), 1u) << "tail " << tail;
    }
}

TEST_F(MapTravelSeam, GoAnswerAndDropsCutAtEveryPoint) {
    fillState();
    const MapTravelState before = mt();
    // Between them these would show a notice, close the window, forget the list, replace the drops
    // of ground 21 and add an entry for ground 40, so each kind of effect is there to be missed.
    for (const std::vector<uint8_t>& full : {mtGoAnswer(7, 1234567, 21).bytes, mtGoAnswer(0, 0, 21).bytes,
                                             mtGoAnswer(1, 0, 21).bytes, mtDrops(21, 9).bytes, mtDrops(40, 9).bytes}) {
        // The full length is left out, as these forms have no optional tail and each shorter cut
        // must be ignored. That is why the state needs no restoring between rounds.
        for (size_t cut = 1; cut < full.size(); ++cut) {
            feed(std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(cut)));
            EXPECT_EQ(mt(), before) << "form " << int(full[1]) << " cut at " << cut;
            EXPECT_EQ(g->noticeText, "before") << "cut at " << cut;
            EXPECT_TRUE(g->travel.mapWindow.open) << "cut at " << cut;
            EXPECT_TRUE(log.lines.empty()) << "cut at " << cut;
        }
    }
}

TEST_F(MapTravelSeam, WithdrawnListAndUnknownForms) {
    fillState();
    const MapTravelState before = mt();
    // Forms the client does not know are ignored even though a body follows the form byte.
    for (uint8_t form : {4, 9, 255}) {
        feed(MessageWriter(msg::MapTravelReply).u8(form).u8(1).u8(0).u16(12).u16(0).u16(0).bytes);
        EXPECT_EQ(mt(), before) << int(form);
    }
    // Form 0 has no body and withdraws the list: it is no longer known and its grounds are
    // dropped.
    feed(MessageWriter(msg::MapTravelReply).u8(0).bytes);
    EXPECT_FALSE(mt().listKnown);
    EXPECT_TRUE(mt().grounds.empty());
    // Puts the two fields that may change back to their old values. If the result equals the
    // earlier state, nothing else was touched.
    MapTravelState rest = mt();
    rest.listKnown = before.listKnown;
    rest.grounds = before.grounds;
    EXPECT_EQ(rest, before);  // nothing else changed
}

TEST_F(MapTravelSeam, GoAnswersShowTheirNotice) {
    fillState();
    // Ground 513 is not in the list. The answer is shown all the same, and neither the list nor
    // the window is affected by a refusal of this kind.
    feed(mtGoAnswer(7, 1234567, 513).bytes);
    EXPECT_EQ(g->noticeText, "DN 부족 · 1,234,567 DN");
    EXPECT_FLOAT_EQ(g->noticeSeconds, 2.5f);
    EXPECT_TRUE(mt().listKnown);
    EXPECT_TRUE(g->travel.mapWindow.open);

    // Language 1 switches the notice to the Chinese texts. The next answers are built in it, and
    // the negative value shows that the sign survives the wire.
    g->language = 1;
    feed(mtGoAnswer(5, -4, 513).bytes);
    EXPECT_EQ(g->noticeText, "战斗中 · -4秒后可移动");

    // Result 1 says that fast travel is off, so besides the notice it marks the list as not known.
    feed(mtGoAnswer(1, 0, 513).bytes);
    EXPECT_EQ(g->noticeText, "快速移动已关闭");
    EXPECT_FALSE(mt().listKnown);
    EXPECT_FALSE(mt().grounds.empty());  // kept for the next list; the window shows the overview

    feed(mtGoAnswer(200, 0, 513).bytes);
    EXPECT_EQ(g->noticeText, "无法移动");

    // The log keeps the raw result and value, without thousands separators and independent of the
    // language. The unknown result 200 is logged as it came.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[maptravel] the answer to ground 513: 7 (1234567)",
                                                   "[maptravel] the answer to ground 513: 5 (-4)",
                                                   "[maptravel] the answer to ground 513: 1 (0)",
                                                   "[maptravel] the answer to ground 513: 200 (0)"}));
}

TEST_F(MapTravelSeam, SuccessfulGoClosesTheMapWindow) {
    fillState();
    feed(mtGoAnswer(0, 0, 21).bytes);
    EXPECT_FALSE(g->travel.mapWindow.open);
    // fillState left pressKind at 2. Closing the window must clear it, or a press begun in the
    // window would outlive it.
    EXPECT_EQ(mt().pressKind, 0);
    EXPECT_EQ(g->noticeText, "before");  // no notice for a success
    EXPECT_TRUE(mt().listKnown);
}

TEST_F(MapTravelSeam, DropsAreStoredWholePerGround) {
    fillState();
    clock.advanceMs(500);  // an even tick: the stamp's bit 0 shows
    ASSERT_EQ(clock.ticks() % 2, 0u);
    feed(mtDrops(21, -3).bytes);
    GroundDrops& d = mt().groundDrops.at(21);
    EXPECT_TRUE(d.known);
    // Bit 0 is set on the stamp, so for example tick 40500 is stored as 40501. A stamp can
    // therefore never be 0, the value of an entry that was never asked for.
    EXPECT_EQ(d.at, clock.ticks() | 1);
    EXPECT_EQ(d.levelGap, -3);
    ASSERT_EQ(d.monsters.size(), 2u);
    EXPECT_EQ(d.monsters[0].rare, (std::vector<int32_t>{501, 502}));
    EXPECT_EQ(d.monsters[0].common, (std::vector<int32_t>{601}));
    EXPECT_TRUE(d.monsters[1].rare.empty());
    EXPECT_EQ(d.monsters[1].common, (std::vector<int32_t>{602}));

    // A later answer replaces the entry whole.
    feed(MessageWriter(msg::MapTravelReply).u8(3).u16(21).u16(6).u8(1).u8(1).u16(65535).u16(0).bytes);
    // The answer held a gap of 6 and one monster with the rare item 65535 and no common ones.
    // Nothing of the two earlier monsters may remain, and the item id must stay positive.
    EXPECT_EQ(mt().groundDrops.at(21).levelGap, 6);
    ASSERT_EQ(mt().groundDrops.at(21).monsters.size(), 1u);
    EXPECT_EQ(mt().groundDrops.at(21).monsters[0].rare, (std::vector<int32_t>{65535}));
    EXPECT_TRUE(mt().groundDrops.at(21).monsters[0].common.empty());

    feed(mtDrops(0xFFFF, 0).bytes);  // a ground not asked for is kept too
    EXPECT_TRUE(mt().groundDrops.at(0xFFFF).known);
    EXPECT_EQ(mt().groundDrops.size(), 2u);
}

TEST_F(MapTravelSeam, GoRequestHeldForOneSecond) {
    fillState();
    // 0x0102 is 258, which is in no list here: the request goes by the selection alone. Its two
    // different bytes show the byte order in the frame, 02 then 01.
    mt().selectedGround = 0x0102;
    // Remembers how many frames had gone out before, so the comparison below covers just those of
    // this test.
    const size_t sent = link.sent.size();
    EXPECT_TRUE(g->requestMapTravelGo());
    const uint32_t first = clock.ticks();
    EXPECT_EQ(mt().lastGoAt, first);
    clock.advanceMs(999);
    EXPECT_FALSE(g->requestMapTravelGo());
    // A refused press does not move the time. The second runs from the last request sent, so
    // pressing again and again cannot push it back.
    EXPECT_EQ(mt().lastGoAt, first);
    clock.advanceMs(1);
    EXPECT_TRUE(g->requestMapTravelGo());
    const std::vector<Packet> frames(link.sent.begin() + static_cast<long>(sent), link.sent.end());
    EXPECT_EQ(frames, (std::vector<Packet>{{0x04, 0x00, 0xD5, 0x02, 0x02, 0x01}, {0x04, 0x00, 0xD5, 0x02, 0x02, 0x01}}));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"[maptravel] go to ground 258", "[maptravel] go to ground 258"}));

    // Nothing selected, or the link down: nothing leaves and the guard keeps its time.
    clock.advanceMs(5000);
    // The clock has moved 5 seconds on, so the guard itself would let the request pass. What stops
    // it is first the missing selection and then the broken link.
    mt().selectedGround = -1;
    EXPECT_FALSE(g->requestMapTravelGo());
    mt().selectedGround = 9;
    link.connected = false;
    const uint32_t kept = mt().lastGoAt;
    EXPECT_FALSE(g->requestMapTravelGo());
    EXPECT_EQ(mt().lastGoAt, kept);
    EXPECT_EQ(link.sent.size(), sent + 2);
}

TEST_F(MapTravelSeam, DropsAskedAtMostEveryOneAndAHalfSeconds) {
    // On an odd tick the stamp equals the tick, so 1500 ms is held and 1501 ms passes. From an
    // even tick the stamp would be one ahead and the first time to pass would be 1502 ms.
    clock.advanceMs(1);  // an odd tick
    const size_t sent = link.sent.size();
    const uint32_t first = clock.ticks();
    // Asking creates the ground's entry before any answer: not known yet, but stamped, and that
    // stamp is what holds the next request back.
    EXPECT_TRUE(g->requestGroundDrops(0x0304));
    EXPECT_FALSE(mt().groundDrops.at(0x0304).known);
    EXPECT_EQ(mt().groundDrops.at(0x0304).at, first | 1);
    clock.advanceMs(1500);
    EXPECT_FALSE(g->requestGroundDrops(0x0304));
    clock.advanceMs(1);
    EXPECT_TRUE(g->requestGroundDrops(0x0304));
    EXPECT_TRUE(g->requestGroundDrops(0x0305));  // each ground has its own clock
    EXPECT_EQ(std::vector<Packet>(link.sent.begin() + static_cast<long>(sent), link.sent.end()),
              (std::vector<Packet>{{0x04, 0x00, 0xD5, 0x03, 0x04, 0x03},
                                   {0x04, 0x00, 0xD5, 0x03, 0x04, 0x03},
                                   {0x04, 0x00, 0xD5, 0x03, 0x05, 0x03}}));

    feed(mtDrops(0x0304, 2).bytes);
    clock.advanceMs(60000);
    EXPECT_FALSE(g->requestGroundDrops(0x0304));  // known: never asked again
    link.connected = false;
    EXPECT_FALSE(g->requestGroundDrops(0x0306));
    EXPECT_EQ(link.sent.size(), sent + 3);
    // With the link down no entry is made, so the failed attempt leaves no stamp that would delay
    // the first real request.
    EXPECT_EQ(mt().groundDrops.count(0x0306), 0u);
}

TEST_F(MapTravelSeam, ResetKeepsTheListAndAsksAgain) {
    fillState();
    // These fields are moved away from their resting values, so the comparison below can tell a
    // field that was reset from one that was left alone.
    mt().lastGoAt = 5;
    mt().autoOpened = true;
    mt().dropsAvailable = true;
    mt().scrollAnimAt = mt().viewAnimAt = mt().fadeAt = 9;
    mt().dropScroll = 30;
    mt().viewMap = mt().dropGround = mt().selectedDropCell = 4;
    mt().dropView = mt().dropPressed = true;
    mt().dropCells.push_back(DropCell{1, 2, 3, 4, 5, 6});
    mt().pressValue = 3;
    mt().lastDrawnPass = 77;
    mt().listAskedAt = 1;
    const MapTravelState before = mt();
    // The clock moves so that the new listAskedAt differs from the tick at which the state was
    // filled.
    clock.advanceMs(333);
    const size_t sent = link.sent.size();
    g->resetMapTravel();

    // The expectation starts as a copy of the old state and names each field that is reset.
    // Whatever is not named must survive, such as the list, the chests, the minimap entries,
    // pressValue and lastDrawnPass. A new field in MapTravelState is expected to be kept unless it
    // is added here.
    MapTravelState expected = before;
    expected.autoOpened = false;
    expected.openBands.clear();
    expected.selectedGround = -1;
    // Zero means "none yet", so the first go request on the new map is not held by one made on the
    // last.
    expected.lastGoAt = 0;
    expected.dropsAvailable = false;
    expected.groundDrops.clear();
    expected.regionScroll = expected.pressKind = 0;
    expected.scrollAnimAt = expected.viewAnimAt = expected.fadeAt = 0;
    expected.dropScroll = 0;
    // viewGround rests at -2 and not at -1, which is already the value of an empty selection.
    expected.viewGround = -2;
    expected.viewMap = expected.dropGround = expected.selectedDropCell = -1;
    expected.dropView = expected.dropPressed = false;
    expected.dropCells.clear();
    expected.listAskedAt = clock.ticks();
    EXPECT_EQ(mt(), expected);
    EXPECT_TRUE(mt().listKnown);
    EXPECT_EQ(mt().grounds.size(), 2u);
    EXPECT_EQ(std::vector<Packet>(link.sent.begin() + static_cast<long>(sent), link.sent.end()),
              (std::vector<Packet>{{0x02, 0x00, 0xD5, 0x01}}));

    // Without a link the reset still runs, but no frame leaves and listAskedAt keeps the time of
    // the last request that did go out.
    link.connected = false;
    clock.advanceMs(10);
    g->resetMapTravel();
    EXPECT_EQ(mt().listAskedAt, expected.listAskedAt);
    EXPECT_EQ(link.sent.size(), sent + 1);
}

TEST_F(MapTravelSeam, EveryMapEntryResetsAndAsksForTheList) {
    // Builds an entry notice with six 32-bit fields, of which the second is the map.
    auto entry = [](uint32_t map) {
        return MessageWriter(msg::EnterWorldNotice).u32(77).u32(map).u32(0).u32(0).u32(0).u32(0).bytes;
    };
    for (int32_t screen : {1, 3}) {  // a first entry, then a zone change
        fillState();
        g->screen = screen;
        const size_t sent = link.sent.size();
        feed(entry(9));
        EXPECT_EQ(mt().selectedGround, -1) << screen;
        EXPECT_TRUE(mt().groundDrops.empty()) << screen;
        EXPECT_TRUE(mt().listKnown) << screen;
        int lists = 0;
        // An entry may send other frames as well, so the list requests are counted by their exact
        // bytes. There must be one, not none and not two.
        for (size_t i = sent; i < link.sent.size(); ++i) lists += link.sent[i] == Packet{0x02, 0x00, 0xD5, 0x01};
        EXPECT_EQ(lists, 1) << screen;
    }
    // An entry notice cut short changes nothing here either.
    fillState();
    // The loop above ended with a reset, so the state was filled again. With the last byte missing
    // the notice is not complete, and the selection of 21 has to stay.
    std::vector<uint8_t> cut = entry(9);
    cut.pop_back();
    feed(cut);
    EXPECT_EQ(mt().selectedGround, 21);
}

TEST_F(MapTravelSeam, BossGroundsOpenOnTheFirstBoss) {
    // Sorted, this is 5 with two alive, then 4 with its timer, then the ordinary ground 3. The
    // first boss ground is thus not the one sent first.
    feed(mtList(0, {{3, 5}, {4, 60, true, 0, 300}, {5, 40, true, 2}}).bytes);
    mt().regionScroll = 120;
    mt().openBands = {0};
    g->openBossGrounds();
    EXPECT_TRUE(g->travel.mapWindow.open);
    EXPECT_EQ(mt().selectedGround, 5);  // bosses alive lead the band
    // The boss band, -1, is added to the bands already open and does not replace them. Calling
    // again must not add it a second time.
    EXPECT_EQ(mt().openBands, (std::vector<int32_t>{0, -1}));
    EXPECT_TRUE(mt().autoOpened);
    EXPECT_EQ(mt().regionScroll, 0);
    g->openBossGrounds();
    EXPECT_EQ(mt().openBands, (std::vector<int32_t>{0, -1}));

    // With no boss ground in the list the window still opens, but there is nothing to select, so
    // the earlier choice of 6 is left alone.
    feed(mtList(0, {{3, 5}, {6, 15}}).bytes);
    mt().selectedGround = 6;
    g->travel.mapWindow.open = false;
    g->openBossGrounds();
    EXPECT_EQ(mt().selectedGround, 6);  // no boss ground: the selection stays
    EXPECT_TRUE(g->travel.mapWindow.open);
}

// The guard's "none yet" is 0: a press in the clock's first millisecond still holds the next one.
TEST(MapTravelAtStart, GoAtTickZeroHoldsTheNextPress) {
    DrivenClock clock;
    ASSERT_EQ(clock.ticks(), 0u);
    auto g = worldGame();
    ScriptedLink link;
    link.install(*g);
    g->travel.mapTravel.selectedGround = 4;
    // If the time were stored as a plain 0, the guard would take it for "none yet" and the press
    // at 999 ms would go out as a second frame.
    EXPECT_TRUE(g->requestMapTravelGo());
    clock.advanceMs(999);
    EXPECT_FALSE(g->requestMapTravelGo());
    EXPECT_EQ(link.sent.size(), 1u);
}

// Another login may bring another character: the old ground list is not shown before the new one arrives.
TEST(MapTravelLogin, LoginRequestForgetsTheList) {
    TempDir prefs, work;
    ScopedEnv prefsEnv{"KOVRANE_PREFS", (prefs.path + "/").c_str()};
    ScopedCwd cwd{work.path};
    // The status slots are shared by the whole process and probed in the background. A probe still
    // running from earlier has to end before the server list is built below.
    waitUntil([] {
        return std::none_of(serverStatusSlots().begin(), serverStatusSlots().end(),
                            [](const ServerStatusSlot& s) { return s.probing.load(); });
    });
    // Called after the environment points to the temporary folder, so that the folder is looked up
    // afresh, and again at the end so that later tests do not keep using it.
    resetPrefsFolderForTest();
    FakeGameProcess fake({"--login", "1"});
    Game g;
    g.net.loginFields[0].text = "player1";
    g.net.loginFields[1].text = "hunter2-Secret";
    g.net.link.handshakeTimeoutMs = 1500;
    buildServerList("127.0.0.1", fake.port, {});
    g.host = "127.0.0.1";
    g.net.serverIndex = 1;
    // Stands for the list of the character played before: known, with three empty grounds.
    g.travel.mapTravel.listKnown = true;
    g.travel.mapTravel.grounds.resize(3);
    g.connectAndLogin();
    EXPECT_TRUE(g.net.link.isConnected());
    // No list message is fed in this test, so the old list must be cleared by the login itself and
    // not by the arrival of a new one.
    EXPECT_FALSE(g.travel.mapTravel.listKnown);
    EXPECT_TRUE(g.travel.mapTravel.grounds.empty());
    g.net.link.close();
    resetPrefsFolderForTest();
}

}  // namespace
}  // namespace kovrane::test
