// Item cell pictures: the item visuals message, the preview kind and effect
// tables, the look and appearance of the worn-look figure, the per-item state,
// and the three previews drawn headless and read back pixel by pixel.

#include "core/Game.h"
#include "net/PacketReader.h"
#include "tests/assets/picture_fixture.h"
#include "tests/world/FakeContent.h"
#include "ui/ItemArt.h"
#include "world/Appearance.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

namespace kovrane {
namespace {

using Visuals = std::unordered_map<int32_t, ItemVisual>;

bool sameVisual(const ItemVisual& v, int32_t a, int32_t b, int32_t c) { return v.a == a && v.b == b && v.c == c; }

// The map is passed in and kept between calls, so a test can follow what one message after another
// does to it.
bool readBytes(const std::vector<uint8_t>& bytes, Visuals& visuals) {
    PacketReader r(bytes.data(), bytes.size());
    return readItemVisuals(r, visuals);
}

TEST(ItemVisualNotice, EntriesOverwriteClearAndStopQuietly) {
    Visuals v;
    // mode 0, two entries: item 5 (a 255, b 3, c 255) and item -2 (a 4, b 0, c 7).
    ASSERT_TRUE(readBytes({0, 2, 0, 5, 0, 255, 3, 255, 0xFE, 0xFF, 4, 0, 7}, v));
    // After the mode byte come a 16-bit count and five bytes per entry: a signed 16-bit id, low
    // byte first, then a, b and c. FE FF is -2, and a value byte of 255 is read as -1 for none.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(sameVisual(v.at(5), -1, 3, -1));
    EXPECT_TRUE(sameVisual(v.at(-2), 4, 0, 7));

    // Another mode adds and overwrites by id.
    ASSERT_TRUE(readBytes({2, 1, 0, 5, 0, 9, 9, 9}, v));
    EXPECT_EQ(v.size(), 2u);
    EXPECT_TRUE(sameVisual(v.at(5), 9, 9, 9));

    // Three announced, one whole entry and four bytes of the next: one is read, the rest dropped quietly.
    ASSERT_TRUE(readBytes({0, 3, 0, 44, 1, 1, 2, 3, 45, 1, 1, 2}, v));
    // 44, 1 is 1 * 256 + 44 = 300. The cut entry would have been 301, and the read still counts as
    // a success because the header was whole.
    EXPECT_TRUE(sameVisual(v.at(300), 1, 2, 3));
    EXPECT_FALSE(v.count(301));
    EXPECT_EQ(v.size(), 3u);

    // Too short for mode and count: nothing changes, not even the clear of mode 1.
    EXPECT_FALSE(readBytes({1, 1}, v));
    EXPECT_FALSE(readBytes({}, v));
    EXPECT_EQ(v.size(), 3u);

    // Mode 1 clears first; a count of 0 leaves the map empty.
    ASSERT_TRUE(readBytes({1, 1, 0, 8, 0, 0, 100, 255}, v));
    ASSERT_EQ(v.size(), 1u);
    // Only 255 means none; 0 and 100 are kept as they are.
    EXPECT_TRUE(sameVisual(v.at(8), 0, 100, -1));
    ASSERT_TRUE(readBytes({1, 0, 0}, v));
    EXPECT_TRUE(v.empty());
}

TEST(ItemVisualNotice, ReachesTheGameThroughItsMessage) {
    auto game = std::make_unique<Game>();
    // An entry from before the message shows that mode 0 adds to the map and does not replace it.
    game->ui.itemVisuals[1] = ItemVisual{1, 1, 1};
    // The first byte is the opcode 89; the rest has the layout that readItemVisuals takes.
    game->onPacket({89, 0, 1, 0, 7, 0, 255, 5, 3});
    EXPECT_TRUE(sameVisual(game->ui.itemVisuals.at(7), -1, 5, 3));
    EXPECT_EQ(game->ui.itemVisuals.size(), 2u);
    game->onPacket({89, 1});  // cut short: dropped whole
    EXPECT_EQ(game->ui.itemVisuals.size(), 2u);
}

TEST(ItemArtTables, VisualEffectsAndDurations) {
    using List = std::vector<int32_t>;
    // The cycle matters for kind 5 alone in this table: cycles 0 and 4 give effect 306 and cycle 1
    // gives 307. Kinds without effects, negative ones included, give an empty list.
    struct Case {
        int32_t kind;
        int64_t cycle;
        List want;
    } cases[] = {
        {1, 0, {302}},        {4, 3, {305}},        {5, 0, {306}},        {5, 1, {307}},   {5, 4, {306}},
        {6, 0, {308, 309}},   {8, 0, {308, 311}},   {10, 0, {312, 313}},  {11, 0, {312, 314}},
        {12, 0, {316}},       {14, 0, {318}},       {15, 0, {1000}},      {16, 9, {1000}}, {17, 0, {323}},
        {20, 0, {326}},       {22, 0, {334}},       {23, 0, {333}},       {24, 0, {308, 424}},
        {25, 0, {308, 425}},  {100, 0, {370}},      {0, 0, {}},           {9, 0, {}},      {21, 0, {}},
        {26, 0, {}},          {99, 0, {}},          {-1, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(visualEffects(c.kind, c.cycle), c.want) << c.kind << " " << c.cycle;

    // A slot is its number, its frames per second and its sequence, so it lasts the sequence
    // length divided by the rate: 10 frames at 10 per second make 1 s.
    std::map<int32_t, std::vector<EffectSlot>> catalogue;
    catalogue[308] = {EffectSlot{0, 10, std::vector<int32_t>(10, 1)}};              // 1 s
    catalogue[309] = {EffectSlot{1, 2, {1, 2, 3}}, EffectSlot{6, 4, {1}}};          // 1.5 s
    catalogue[306] = {EffectSlot{0, 1, {1, 2}}};                                    // 2 s
    catalogue[307] = {EffectSlot{0, 1, {1, 2, 3, 4, 5}}};                           // cycle 1 only
    // A null result stands for an effect the catalogue does not have, which counts as lasting no
    // time.
    auto slotsOf = [&](int32_t e) -> const std::vector<EffectSlot>* {
        auto it = catalogue.find(e);
        return it == catalogue.end() ? nullptr : &it->second;
    };
    // Kind 6 plays 308 and 309 together and lasts as long as the longest slot: the greatest of 10
    // / 10, 3 / 2 and 1 / 4 is 1.5.
    EXPECT_FLOAT_EQ(visualDuration(6, slotsOf), 1.5f);
    // The length is taken from cycle 0, effect 306 with 2 / 1 = 2 s, and not from the 5 s of
    // effect 307.
    EXPECT_FLOAT_EQ(visualDuration(5, slotsOf), 2.0f);
    EXPECT_FLOAT_EQ(visualDuration(1, slotsOf), 0);   // effect not in the catalogue
    EXPECT_FLOAT_EQ(visualDuration(40, slotsOf), 0);  // no effects
    // Slots 1 and 6 are drawn behind the picture, 0 and 5 in front of it.
    EXPECT_TRUE(effectSlotBehind(1));
    EXPECT_TRUE(effectSlotBehind(6));
    EXPECT_FALSE(effectSlotBehind(0));
    EXPECT_FALSE(effectSlotBehind(5));
}

TEST(ItemArtTables, PreviewKinds) {
    auto item = [](int32_t wear, int32_t cls) {
        ItemInfo i;
        i.wear = wear;
        i.cls = cls;
        return i;
    };
    // The two flags decide whether the item and its visual are passed as null, which is how an
    // unknown item and a missing entry reach the function. The results are 0 for no preview, 1 for
    // a psionic, 2 for the worn look on the own figure, 3 for effects and 4 for the floating
    // picture.
    struct Case {
        const char* what;
        bool inTable;
        ItemInfo info;
        bool hasVisual;
        ItemVisual visual;
        bool eBody;
        int32_t want;
    } cases[] = {
        {"not in the table", false, item(100, 0), true, {0, 1, 3}, true, 0},
        {"psionic with frames", true, item(100, 0), true, {-1, 0, 3}, false, 1},
        {"psionic without frames", true, item(100, 0), true, {2, 1, 4}, false, 0},
        {"weapon for every class", true, item(1, 15), true, {2, 0, -1}, false, 0},
        {"weapon without a class", true, item(1, 0), true, {2, 0, -1}, false, 0},
        {"weapon of one class", true, item(1, 4), true, {2, 0, -1}, false, 2},
        {"armour for every class", true, item(3, 15), true, {0, 0, -1}, false, 2},
        {"E-BODY part", true, item(122, 0), false, {}, true, 2},
        {"E-BODY part with a plain entry", true, item(125, 0), true, {-1, 1, -1}, true, 2},
        {"E-BODY part, no E-BODY", true, item(124, 0), false, {}, false, 0},
        {"weapon without an entry", true, item(1, 4), false, {}, false, 0},
        {"consumable", true, item(100, 0), false, {}, false, 4},
        {"wear 106", true, item(106, 0), false, {}, false, 4},
        {"wear 107", true, item(107, 0), false, {}, false, 0},
        {"wear 111", true, item(111, 0), false, {}, false, 4},
        {"wear 112", true, item(112, 0), false, {}, false, 0},
        {"wear 113", true, item(113, 0), false, {}, false, 4},
        {"wear 115", true, item(115, 0), false, {}, false, 4},
        {"wear 116", true, item(116, 0), false, {}, false, 4},
        {"effects that last", true, item(101, 0), true, {-1, 1, -1}, false, 3},
        {"effects that do not last", true, item(101, 0), true, {-1, 2, -1}, false, 4},
        {"no visual kind", true, item(101, 0), true, {-1, 0, -1}, false, 4},
    };
    auto psionicHasFrames = [](int32_t c) { return c == 3; };
    auto durationOf = [](int32_t kind) { return kind == 1 ? 0.5f : 0.0f; };
    for (const Case& c : cases)
        EXPECT_EQ(previewKindOf(c.inTable ? &c.info : nullptr, c.hasVisual ? &c.visual : nullptr, c.eBody,
                                psionicHasFrames, durationOf),
                  c.want)
            << c.what;
}

TEST(ItemArtTables, LookAppearanceAndBodyLayer) {
    // Every hex digit differs from its neighbours, so a change in the wrong 4-bit field shows up
    // at once.
    const uint32_t look = 0x0ABCDEF1u;
    // Wear 1 writes two fields: the look value into bits 0-3 and a number for the class into bits
    // 20-23. Class 8 gives 0, 4 gives 1, 2 gives 2 and 15 gives 3.
    EXPECT_EQ(lookWithItem(look, 1, 8, 5), 0x0A0CDEF5u);
    EXPECT_EQ(lookWithItem(look, 1, 4, 5), 0x0A1CDEF5u);
    EXPECT_EQ(lookWithItem(look, 1, 2, 5), 0x0A2CDEF5u);
    EXPECT_EQ(lookWithItem(look, 1, 15, 5), 0x0A3CDEF5u);
    EXPECT_EQ(lookWithItem(look, 1, 8, -1), 0x0A0CDEFFu);  // no look value: the part's "none"
    // The other parts write one field each: wear 2 bits 16-19, wear 3 bits 4-7, wear 4 bits 8-11
    // and wear 5 bits 12-15. Any class is left out of these.
    EXPECT_EQ(lookWithItem(look, 2, 8, 3), 0x0AB3DEF1u);
    EXPECT_EQ(lookWithItem(look, 3, 8, 3), 0x0ABCDE31u);
    EXPECT_EQ(lookWithItem(look, 4, 8, 3), 0x0ABCD3F1u);
    EXPECT_EQ(lookWithItem(look, 5, 8, 3), 0x0ABC3EF1u);
    EXPECT_EQ(lookWithItem(look, 100, 8, 3), look);

    // Without a record to copy, everything starts at none and just the item's own part is set:
    // wear 122 is part 0, so 124 is part 2.
    EntityGear fresh = previewAppearance(nullptr, 124, 777);
    EXPECT_EQ(fresh.flags, 0);
    EXPECT_EQ(fresh.value, -1);
    EXPECT_EQ(fresh.guardianLevel, -1);
    EXPECT_EQ(fresh.guardianForm, -1);
    EXPECT_EQ((std::vector<int32_t>(fresh.parts, fresh.parts + 4)), (std::vector<int32_t>{-1, -1, 777, -1}));
    EntityGear own;
    own.flags = 0x20;
    own.value = 3;
    own.parts[0] = 11;
    EntityGear copy = previewAppearance(&own, 122, 900);
    EXPECT_EQ(copy.flags, 0x20);
    EXPECT_EQ(copy.value, 3);
    EXPECT_EQ(copy.parts[0], 900);
    // Wear 3 is not one of the E-BODY parts, so the copied parts stay untouched.
    EXPECT_EQ(previewAppearance(&own, 3, 900).parts[0], 11);

    using Keys = std::vector<std::string>;
    // The body layer "100" goes behind all others or, for directions 3 to 5, in front of "000" and
    // "400" but still before "720". An empty list stays empty, as there is no figure to complete.
    struct Case {
        Keys keys;
        int32_t direction;
        Keys want;
    } cases[] = {
        {{"000", "400", "720"}, 4, {"000", "400", "100", "720"}},
        {{"000", "400", "720"}, 3, {"000", "400", "100", "720"}},
        {{"000", "400", "720"}, 5, {"000", "400", "100", "720"}},
        {{"000", "400", "720"}, 2, {"100", "000", "400", "720"}},
        {{"000", "400", "720"}, 6, {"100", "000", "400", "720"}},
        {{"000"}, 4, {"000", "100"}},
        {{"000"}, 0, {"100", "000"}},
        {{}, 4, {}},
    };
    // The keys are changed in place, so the cases are taken by reference and not as const.
    for (Case& c : cases) {
        addBodyLayer(c.keys, c.direction);
        EXPECT_EQ(c.keys, c.want) << c.direction;
    }
}

TEST(ItemArtTables, DefaultPartKeys) {
    using Keys = std::vector<std::string>;
    // EntityGear holds its parts in a plain array, so they are copied over one by one.
    auto options = [](uint8_t flags, std::array<int32_t, 4> parts) {
        EntityGear o;
        o.flags = flags;
        std::copy(parts.begin(), parts.end(), o.parts);
        return o;
    };
    const int32_t allOwn[4] = {1, 1, 1, 1};
    // Part 0 asks for "903", part 1 for "405" and part 3 for "205", each put at its place in the
    // drawing order. Keys already there mostly win: "206", "406" and "904" stay, while "902" gives
    // way to "903". Where the 7 key is swapped, its middle digit is kept: "793" becomes "79F" and
    // brings "A9F", "720" becomes "72F" and brings "A2F".
    struct Case {
        const char* what;
        Keys keys;
        EntityGear o;
        const int32_t* own;
        bool noForce;
        Keys want;
    } cases[] = {
        {"903 after 0, 4, 5, 2, 8, before 7", {"000", "400", "500", "200", "800", "720"},
         options(0, {5, -1, -1, -1}), nullptr, false, {"000", "400", "500", "200", "800", "903", "720"}},
        {"a 90x key is replaced", {"000", "902", "720"}, options(0, {5, -1, -1, -1}), nullptr, false,
         {"000", "903", "720"}},
        {"904 keeps its own", {"000", "904"}, options(0, {5, -1, -1, -1}), nullptr, false, {"000", "904"}},
        {"205 and 405", {"000", "720"}, options(0, {-1, 2, -1, 4}), nullptr, false, {"000", "405", "205", "720"}},
        {"50F when the own values are all set", {"000", "720"}, options(0, {-1, -1, -1, -1}), allOwn, false,
         {"000", "50F", "720"}},
        {"forced: everything", {"000", "720", "A00"}, options(0x40, {-1, -1, -1, -1}), nullptr, false,
         {"000", "405", "50F", "205", "903", "72F", "A00", "A2F"}},
        {"force refused", {"000", "720"}, options(0x40, {-1, -1, -1, -1}), nullptr, true, {"000", "720"}},
        {"part value 987 swaps the 7 key", {"000", "793", "206", "406", "503", "904"}, options(0, {1, 2, 987, 4}),
         nullptr, false, {"000", "79F", "206", "406", "503", "904", "A9F"}},
        {"part value 986 does not", {"000", "7931"}, options(0, {1, 2, 986, 4}), nullptr, false,
         {"000", "405", "205", "903", "7931"}},
    };
    for (Case& c : cases) {
        addDefaultParts(c.keys, c.o, c.own, c.noForce);
        EXPECT_EQ(c.keys, c.want) << c.what;
    }
}

TEST(ItemArtTables, SizesAndPreviewStates) {
    // A cell 100 high is the reference size: the scale is (height - 14) / 86, which is 1 here.
    FloatingLayout l = floatingLayout(100);
    EXPECT_EQ(l.picture, 56);
    EXPECT_EQ(l.gap, 12);
    EXPECT_FLOAT_EQ(l.effectScale, 1.0f);
    EXPECT_FLOAT_EQ(previewFigureScale(100), 1.0f);
    l = floatingLayout(72);
    EXPECT_EQ(l.picture, 42);
    EXPECT_EQ(l.gap, 7);
    // (72 - 14) / 86 is about 0.674. The effects use it as it is, while the figure on the next
    // line stops at its lower limit of 0.7.
    EXPECT_FLOAT_EQ(l.effectScale, 58.0f / 86);
    EXPECT_FLOAT_EQ(previewFigureScale(72), 0.7f);
    EXPECT_EQ(floatingLayout(60).picture, 34);
    // (200 - 14) / 86 is about 2.16, which is over both upper limits: 1.2 for effects and 1.6 for
    // the figure.
    EXPECT_FLOAT_EQ(floatingLayout(200).effectScale, 1.2f);
    EXPECT_FLOAT_EQ(previewFigureScale(200), 1.6f);
    // A psionic's key is its complement, ~3 = -4, and an item's key is its id plus one, counted in
    // 64 bits so that the largest id does not overflow.
    EXPECT_EQ(psionicPreviewKey(3), -4);
    EXPECT_EQ(itemPreviewKey(2147483647), 2147483648ll);

    PreviewStates states;
    bool created = false;
    previewStateFor(states, 10, 5, 1.0f, created);
    EXPECT_TRUE(created);
    previewStateFor(states, 20, 5, 1.0f, created);
    PreviewState& again = previewStateFor(states, 10, 6, 2.0f, created);
    EXPECT_FALSE(created);
    // The start time given with a later lookup is ignored while the state lives on; the start
    // stays at 1 and just the last use moves to frame 6.
    EXPECT_FLOAT_EQ(again.start, 1.0f);
    EXPECT_EQ(again.lastUse, 6u);
    // Frame 7 looks up 10 only; at frame 8, 20 (last used at 5) is gone and 10 (7) stays.
    previewStateFor(states, 10, 7, 3.0f, created);
    previewStateFor(states, 30, 8, 4.0f, created);
    EXPECT_EQ(states.count(20), 0u);
    EXPECT_EQ(states.count(10), 1u);
    // Not looked up in frame 9: in frame 10 it starts over.
    PreviewState& restarted = previewStateFor(states, 10, 10, 6.0f, created);
    EXPECT_TRUE(created);
    EXPECT_FLOAT_EQ(restarted.start, 6.0f);
    // The same lookup also dropped 30, which was last used in frame 8.
    EXPECT_EQ(states.size(), 1u);
}

// A game drawing on a headless screen, with content served to the looks and the picture cache.
struct ItemArtScreen : ::testing::Test {
    // Declared before the game, so the window, the renderer and the content folder are still there
    // when the game is destroyed.
    test::HeadlessSdl sdl{200, 200};
    test::FakeContent content{false};
    std::string savedFolder = phone::module().contentFolder;
    std::unique_ptr<Game> game;
    // The anchor is the middle of the cell, 20 + 120 / 2 = 80, and 8 pixels above its lower edge,
    // 30 + 100 - 8 = 122.
    const Rect cell{20, 30, 120, 100};  // anchor (80, 122)

    void SetUp() override {
        phone::module().contentFolder = content.dir.path;
        noHdLooks = true;
        game = std::make_unique<Game>();
        game->renderer = sdl.renderer;
        game->assets.renderer = sdl.renderer;
        // With a budget this large, no picture is put off to a later frame, and the tests can read
        // the pixels right after a single draw.
        game->assets.syncLoadBudget = UINT64_MAX / 2;
    }
    void TearDown() override {
        // The content folder, the look switch and the frame statistics are global and would
        // otherwise reach into the next test.
        phone::module().contentFolder = savedFolder;
        noHdLooks = false;
        lookFrameStats = LookFrameStats{};
    }

    void png(const std::string& name, int w, int h, uint32_t argb) {
        SDL_Surface* s = test::makeSurface(w, h, [&](int, int) { return argb; });
        ASSERT_NE(s, nullptr);
        // IMG_SavePNG does not create folders, so an empty file is written first to have the path
        // made.
        content.dir.write(name, "");
        ASSERT_EQ(IMG_SavePNG(s, content.dir.file(name).c_str()), 0) << name;
        SDL_FreeSurface(s);
    }
    // An effect frame made ahead, as the decoders would have made it.
    void effectFramePng(const std::string& name, int w, int h, uint32_t argb) {
        ASSERT_NO_FATAL_FAILURE(png(name, w, h, argb));
        // Asking for the texture here puts it into the cache and reports a bad file at once,
        // before a pixel check would fail for it.
        ASSERT_NE(game->assets.texture(name), nullptr) << name;
    }
    void addItem(int32_t id, int32_t wear, int32_t pic, int32_t cls = 0) {
        ItemInfo& i = game->data.items[id];
        i.sid = id;
        i.wear = wear;
        i.pic = pic;
        i.cls = cls;
    }
    // The own character with a player look whose only part picture "000" is 20 x 40, anchored at (10, 40).
    void ownFigure(const char* action, uint32_t argb) {
        // The pivot is the middle of the lower edge, so the figure stands on the cell's anchor.
        content.write("looks/_player/player.json", R"({"pivotX": 10, "pivotY": 40, "w": 20, "h": 40})");
        ASSERT_NO_FATAL_FAILURE(png(std::string("looks/_player/000/") + action + "/f000.png", 20, 40, argb));
        game->ownId = 7;
        game->entities[7].id = 7;
        game->entities[7].lookId = 0xA00FFFFFu;  // every part field empty; the top bits are not the look's
    }
    // One frame: the cache's frame number moves on, the clock is set and the screen cleared.
    void frame(float now) {
        // Preview states are kept from one frame number to the next, so a frame() without a draw
        // is a frame in which the preview was not shown.
        ++game->assets.frame;
        game->assets.syncLoadTicks = 0;
        game->now = now;
        SDL_SetRenderDrawColor(sdl.renderer, 0, 0, 0, 255);
        SDL_RenderClear(sdl.renderer);
    }
    uint32_t at(int x, int y) const { return sdl.pixel(x, y); }
    bool blank() const {
        // The whole screen is compared, so a drawing outside the cell is noticed too.
        for (uint32_t p : sdl.readPixels())
            if (p != 0xFF000000u) return false;
        return true;
    }
};

// Besides the three basic colours, magenta is blue added to red and cyan is blue added to green,
// which shows that an effect in front was added and not painted over.
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr uint32_t kMagenta = 0xFFFF00FFu, kCyan = 0xFF00FFFFu;

TEST_F(ItemArtScreen, SmallCellsDrawNothing) {
    addItem(500, 100, 9101);
    ASSERT_NO_FATAL_FAILURE(png("items/pic9101.png", 64, 64, 0xFFFF0000u));
    frame(0);
    game->drawItemArt({10, 10, 23, 100}, 500);
    game->drawItemArt({10, 10, 100, 23}, 500);
    EXPECT_TRUE(blank());
    // The size check comes before the lookup, so a cell that is too small leaves no state behind.
    EXPECT_TRUE(game->ui.previewState.empty());
    // 24 is the smallest side that draws. The picture is 56 wide around x = 22 and would reach
    // from -6 to 49, but the cell ends at 33.
    game->drawItemArt({10, 10, 24, 100}, 500);
    EXPECT_EQ(at(20, 60), kRed);
    EXPECT_EQ(at(34, 60), kBlack);  // clipped to the cell
    // Kind 0 (not in the table) draws nothing either.
    frame(0);
    game->drawItemArt(cell, 501);
    EXPECT_TRUE(blank());
}

TEST_F(ItemArtScreen, FloatingPictureOfAHundredHighCellIs56Square) {
    addItem(500, 100, 9101);
    ASSERT_NO_FATAL_FAILURE(png("items/pic9101.png", 64, 64, 0xFFFF0000u));
    // Wear 100 without a visual entry gives the floating picture.
    ASSERT_EQ(game->itemPreviewKind(500), 4);
    frame(0);
    game->drawItemArt(cell, 500);
    // f = 56, g = 12: {80 - 28, 122 - 12 - 56, 56, 56}
    EXPECT_EQ(at(52, 54), kRed);
    // The last covered pixel is 52 + 55 = 107 across and 54 + 55 = 109 down.
    EXPECT_EQ(at(107, 109), kRed);
    EXPECT_EQ(at(51, 80), kBlack);
    EXPECT_EQ(at(108, 80), kBlack);
    EXPECT_EQ(at(80, 53), kBlack);
    EXPECT_EQ(at(80, 110), kBlack);
}

TEST_F(ItemArtScreen, WornLookFigureAtScaleOne) {
    addItem(600, 2, 9102);
    // Look value 0 with no effect and no psionic makes this a worn look preview.
    game->ui.itemVisuals[600] = ItemVisual{0, 0, -1};
    ASSERT_NO_FATAL_FAILURE(ownFigure("walk", kGreen));
    ASSERT_EQ(game->itemPreviewKind(600), 2);
    frame(0);
    game->drawItemArt(cell, 600);
    // Scale (100 - 14) / 86 = 1: the 20 x 40 part with its anchor on (80, 122).
    EXPECT_EQ(at(70, 82), kGreen);
    // The part covers x 70 to 89 and y 82 to 121, so the anchor row 122 is already free.
    EXPECT_EQ(at(89, 121), kGreen);
    EXPECT_EQ(at(69, 100), kBlack);
    EXPECT_EQ(at(90, 100), kBlack);
    EXPECT_EQ(at(80, 81), kBlack);
    EXPECT_EQ(at(80, 122), kBlack);
    // The look value went into bits 16-19 and the record is the default one.
    PreviewState& state = game->ui.previewState.at(itemPreviewKey(600));
    // The item's look value 0 shows up as layer "900" beside the figure's own "000"; with the
    // default record no body layer "100" is added.
    EXPECT_EQ(state.layers.count("900"), 1u);
    EXPECT_EQ(state.layers.count("000"), 1u);
    EXPECT_EQ(state.layers.count("100"), 0u);

    // Without the own character nothing is drawn.
    game->entities.clear();
    frame(0.1f);
    game->drawItemArt(cell, 600);
    EXPECT_TRUE(blank());
}

TEST_F(ItemArtScreen, PreviewRestartsAfterAFrameWithoutIt) {
    addItem(700, 101, -1);
    game->ui.itemVisuals[700] = ItemVisual{-1, 1, -1};  // effect 302
    // Two frames at one per second: frame 0 for the first second, frame 1 for the next.
    content.write("effects/effects.json", R"([{"name": "eff302", "ani": {"slots": [{"fps": 1, "seq": [[0, 1]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(effectFramePng("effects/Effect/eff302/f000.png", 10, 10, kRed));
    ASSERT_NO_FATAL_FAILURE(effectFramePng("effects/Effect/eff302/f001.png", 10, 10, kBlue));
    ASSERT_EQ(game->itemPreviewKind(700), 3);
    // Default pivot: anchor (5, 8) of the 10 x 10 frame on (80, 122).
    frame(0);
    game->drawItemArt(cell, 700);
    EXPECT_EQ(at(78, 118), kRed);
    frame(1.2f);
    game->drawItemArt(cell, 700);
    EXPECT_EQ(at(78, 118), kBlue);
    // Moves the frame number on without a lookup, which is what makes the next draw start over.
    frame(1.3f);  // not drawn
    frame(2.0f);
    game->drawItemArt(cell, 700);
    EXPECT_EQ(at(78, 118), kRed);  // from its beginning: t = 0, not 2 (which is past the sequence)
    EXPECT_FLOAT_EQ(game->ui.previewState.at(itemPreviewKey(700)).start, 2.0f);
    // The loop lasts 2 + 0.5 s and starts again.
    frame(4.6f);
    // 4.6 - 2.0 = 2.6 s since the restart, which is 0.1 s into the second round of 2.5 s, so frame
    // 0 shows again.
    game->drawItemArt(cell, 700);
    EXPECT_EQ(at(78, 118), kRed);
}

TEST_F(ItemArtScreen, EffectsBehindAndInFrontOfThePicture) {
    addItem(710, 101, 9103);
    ASSERT_NO_FATAL_FAILURE(png("items/pic9103.png", 64, 64, kRed));
    game->ui.itemVisuals[710] = ItemVisual{-1, 1, -1};
    // Slot 0 is in front and shows frame 1, slot 1 is behind and shows frame 0, so the two colours
    // also tell the slots apart.
    content.write("effects/effects.json", R"([{"name": "eff302", "ani": {"slots": [
        {"slot": 0, "seq": [[1]]}, {"slot": 1, "seq": [[0]]}]}}])");
    ASSERT_NO_FATAL_FAILURE(effectFramePng("effects/Effect/eff302/f000.png", 80, 80, kGreen));  // behind: x 40..119, y 58..137
    ASSERT_NO_FATAL_FAILURE(effectFramePng("effects/Effect/eff302/f001.png", 20, 40, kBlue));   // in front: x 70..89, y 90..129
    frame(0);
    game->drawItemArt(cell, 710);
    EXPECT_EQ(at(45, 100), kGreen);    // behind, beside the picture
    // The picture covers x 52 to 107 and y 54 to 109 and hides the green completely, so the red
    // here is unmixed.
    EXPECT_EQ(at(60, 80), kRed);       // behind, covered by the picture
    EXPECT_EQ(at(80, 56), kRed);       // the picture alone
    // Red from the picture plus blue from the effect, without green, because the picture lies
    // between the two.
    EXPECT_EQ(at(80, 100), kMagenta);  // in front, added over the picture
    EXPECT_EQ(at(80, 120), kCyan);     // both effects below the picture
    // The green frame reaches down to y = 137, but the drawing is clipped to the cell, which ends
    // at 129.
    EXPECT_EQ(at(80, 131), kBlack);    // outside the cell
    EXPECT_EQ(at(130, 100), kBlack);
}

TEST_F(ItemArtScreen, PsionicPreviewAroundTheOwnFigure) {
    addItem(720, 111, 9104);
    game->ui.itemVisuals[720] = ItemVisual{-1, 0, 3};
    // The frames of src_down lie behind the figure and those of src_up in front of it.
    content.write("fx/psi_fx.json", R"({"3": {"acts": {"src_down": [0], "src_up": [1]}}})");
    ASSERT_NO_FATAL_FAILURE(effectFramePng("effects/Effect/eff003/f000.png", 80, 80, kGreen));  // behind
    ASSERT_NO_FATAL_FAILURE(effectFramePng("effects/Effect/eff003/f001.png", 20, 40, kBlue));   // in front
    ASSERT_EQ(game->itemPreviewKind(720), 1);
    // Without the own character: nothing.
    frame(0);
    // The kind is already 1, but the preview is built around the own figure, and there is no
    // entity for it yet.
    game->drawItemArt(cell, 720);
    EXPECT_TRUE(blank());

    // This preview shows the figure in its idle pose, while the worn look preview uses the walk
    // pictures.
    ASSERT_NO_FATAL_FAILURE(ownFigure("idle", kRed));
    frame(0);
    game->drawItemArt(cell, 720);
    EXPECT_EQ(at(50, 70), kGreen);
    // The figure starts at y = 82 and the frame in front at y = 90, so between them the red is
    // unmixed.
    EXPECT_EQ(at(75, 85), kRed);       // the figure over the frame behind it
    EXPECT_EQ(at(75, 100), kMagenta);  // the frame in front added over the figure
    // Below the figure, which ends at y = 121, the two frames add up directly.
    EXPECT_EQ(at(75, 125), kCyan);
    EXPECT_EQ(game->ui.previewState.count(itemPreviewKey(720)), 1u);

    // The psionics window keys its preview by the psionic's complement.
    frame(0);
    game->drawPsiPreview(cell, 3, 0);
    EXPECT_EQ(at(75, 100), kMagenta);
    // Item 720 shows the same psionic, but its state has a key of its own, so the two previews run
    // independently.
    EXPECT_EQ(game->ui.previewState.count(psionicPreviewKey(3)), 1u);
    frame(0);
    game->drawPsiPreview({20, 30, 23, 100}, 3, 0);
    EXPECT_TRUE(blank());
}

TEST_F(ItemArtScreen, PreviewKindsFromTheGameState) {
    // Psionic 3 has a phase that the preview shows; psionic 4 has just its flight, which the
    // preview does not use.
    content.write("fx/psi_fx.json", R"({"3": {"acts": {"src_up": [0]}}, "4": {"acts": {"fly": [0]}}})");
    content.write("effects/effects.json", R"([{"name": "eff302", "ani": {"slots": [{"seq": [[0]]}]}}])");
    addItem(1, 111, 1);
    addItem(2, 111, 1);
    addItem(3, 111, 1);
    addItem(4, 111, 1);
    addItem(5, 123, 1);
    game->ui.itemVisuals[1] = ItemVisual{-1, 0, 3};
    game->ui.itemVisuals[2] = ItemVisual{-1, 0, 4};  // a definition without preview phases
    game->ui.itemVisuals[3] = ItemVisual{-1, 1, -1};
    game->ui.itemVisuals[4] = ItemVisual{-1, 2, -1};  // effect 303 is not in the catalogue
    game->ui.itemVisuals[9] = ItemVisual{-1, 1, -1};  // not in the table
    EXPECT_EQ(game->itemPreviewKind(1), 1);
    EXPECT_EQ(game->itemPreviewKind(2), 0);
    EXPECT_EQ(game->itemPreviewKind(3), 3);
    // An effect that is not in the catalogue lasts no time, so the item falls back to the floating
    // picture.
    EXPECT_EQ(game->itemPreviewKind(4), 4);
    EXPECT_EQ(game->itemPreviewKind(9), 0);
    EXPECT_EQ(game->itemPreviewKind(5), 0);
    // The same item without a visual entry changes from no preview to the figure by this switch
    // alone.
    game->items.eBodyEnabled = true;
    EXPECT_EQ(game->itemPreviewKind(5), 2);
}

}  // namespace
}  // namespace kovrane
