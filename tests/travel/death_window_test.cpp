// Death and revive: the dead test, the window's anchors and drawing (headless, texts, tap boxes and exact edge
// pixels), and tickDeath closing what is open: the trade cancel once, the back key at most 40 times a frame.

#include "assets/TextFit.h"
#include "tests/hud/window_frame_fixture.h"
#include "tests/support/DrawnGame.h"
#include "tests/ui/window_support.h"
#include "trade/TradeWindow.h"
#include "travel/DeathWindow.h"
#include "travel/Revive.h"
#include "ui/Scopes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace kovrane::test {
namespace {

// --- The dead test ---

TEST(DeathCheck, DeadOnlyInTheWorldWithTheIdAndMaximumKnown) {
    // The first row is a dead player, and the others vary it. HP of 0 or below counts as dead
    // while the maximum is above 0 and the screen is 3. A maximum of 0 means the HP has not
    // arrived yet, so 0 of 0 must not show the window. An own id of 0 means no character.
    struct Case {
        const char* what;
        int32_t screen, ownId, maxHp, hp;
        bool inView, dead;
    } cases[] = {
        {"no HP left", 3, 5, 100, 0, true, true},
        {"HP below 0", 3, 5, 100, -3, true, true},
        {"one HP left", 3, 5, 100, 1, true, false},
        {"own character out of view", 3, 5, 100, 0, false, true},
        {"maximum HP not known yet", 3, 5, 0, 0, true, false},
        {"own id not known", 3, 0, 100, 0, false, false},
        {"character select", 1, 5, 100, 0, true, false},
    };
    for (const Case& c : cases) {
        auto g = worldGame();
        g->screen = c.screen;
        g->ownId = c.ownId;
        g->maxHp = c.maxHp;
        g->hp = c.hp;
        // The entity is added under the own id only for rows that have it in view. The fourth row
        // skips this and still expects dead: the check must not depend on the entity being there.
        if (c.inView) g->entities[c.ownId] = Entity{};
        EXPECT_EQ(g->isDead(), c.dead) << c.what;
    }
}

// --- Anchors and texts ---

TEST(DeathWindowRules, AnchorsFromTheOwnAndCameraHeight) {
    // The feet are half the height plus 64 pixels per unit below the camera, with the 64 divided
    // by the view factor. The top is the feet less the picture size over the view factor, less 24.
    // Second row: 320 + 64 / 1.25 = 371.2, then 371.2 - 96 - 24 = 251.2. The UI scale divides last
    // and covers the 24 too: (640 - 120 - 24) / 2 = 248.
    struct Case {
        const char* what;
        float height, ownY, cameraY, view, size, ui;
        float feet, top;
    } cases[] = {
        {"on the camera", 640, 10, 10, 1, 120, 1, 320, 176},
        {"a unit below the camera, zoomed", 640, 9, 10, 1.25f, 120, 1, 371.2f, 251.2f},
        {"a unit above, larger picture", 640, 11, 10, 1, 200, 1, 256, 32},
        {"twice the UI scale halves both", 1280, 10, 10, 1, 120, 2, 320, 248},
    };
    for (const Case& c : cases) {
        const ReviveAnchors a = reviveAnchorsFor(c.height, c.ownY, c.cameraY, c.view, c.size, c.ui);
        EXPECT_NEAR(a.feet, c.feet, 0.01f) << c.what;
        EXPECT_NEAR(a.top, c.top, 0.01f) << c.what;
    }
}

TEST(DeathWindowRules, TextsInBothLanguages) {
    // The first argument picks Chinese over Korean. For the button, the second one picks the
    // waiting text shown after a tap.
    EXPECT_STREQ(reviveTitleText(false), "쓰러졌어요");
    EXPECT_STREQ(reviveTitleText(true), "你倒下了");
    EXPECT_STREQ(reviveButtonText(false, false), "마을에서 부활");
    EXPECT_STREQ(reviveButtonText(true, false), "在城市复活");
    EXPECT_STREQ(reviveButtonText(false, true), "부활 중…");
    EXPECT_STREQ(reviveButtonText(true, true), "复活中…");
}

// --- Drawing, headless without a kit: the plain panel with its grey outline ---

struct DeathWindowDraw : WindowFixture {
    DrivenClock clock;
    // Read while the fixture is constructed, so before SetUp switches the probe on. TearDown puts
    // this value back.
    bool probeWas = fitProbe().on;
    // Made by the first drawAt and kept, so a test can draw several times on one surface.
    std::unique_ptr<HeadlessSdl> sdl;

    void SetUp() override {
        WindowFixture::SetUp();
        // Puts the clock far beyond the three-second wait, so a lastReviveAt of 0, the value a
        // living player is reset to, lies too far back to count as a fresh tap.
        clock.advanceMs(50000);
        fitProbe().on = true;
        g->ownId = 5;
        g->maxHp = 100;
        g->hp = 0;
        g->now = 20;
        // With both heights equal the feet land at 640 / 2 = 320. Tests that move ownY measure
        // their offset from there.
        g->ownY = g->cameraY = 10;  // the feet in the middle of the view
        // With this zoom and base scale the view factor comes out as 1.05, which is why the
        // expected offsets below are divided by it.
        g->options.zoom = 0;
        g->viewBaseScale = 1;
    }
    void TearDown() override {
        // The probe is shared beyond this fixture, so records or a changed switch left behind
        // would leak into later tests.
        fitProbe().records.clear();
        fitProbe().on = probeWas;
    }
    // Draws the revive window alone, without the world. The width is set before the frame starts
    // because the layout is centred on it, while the surface stays 1136 wide even for a 960 draw.
    void drawAt(int32_t width) {
        if (!sdl) sdl = std::make_unique<HeadlessSdl>(1136, 640);
        ScreenMetrics::width = width;
        drawWindowsOn(*g, sdl->renderer);
        startWindowFrame(*g, sdl->renderer);
        // Cleared right before the draw, so that text() finds what this call drew. Without it a
        // lookup expecting null could meet a text from an earlier draw.
        fitProbe().records.clear();
        g->drawRevive();
    }
    // Matches the whole string, and returns null if it was not drawn. The pointer leads into the
    // probe's records, which the next drawAt clears, so don't keep it across draws.
    const FitProbeRecord* text(const std::string& t) const {
        for (const FitProbeRecord& r : fitProbe().records)
            if (r.kind == 'T' && r.text == t) return &r;
        return nullptr;
    }
    // Looks for the box that keeps taps on the panel from passing through; the rectangle must
    // match exactly.
    bool blockerAt(Rect r) const {
        for (const TapBox& b : g->ui.tapBoxes)
            if (b.blocker && b.rect == r) return true;
        return false;
    }
    // Drops the top byte, so pixels compare directly with 0xRRGGBB values.
    uint32_t rgb(int32_t x, int32_t y) const { return sdl->pixel(x, y) & 0xFFFFFF; }
};

constexpr uint32_t deathWinOutline = 0x78828C;  // (120, 130, 140)

// Within 8 per channel: the text's own colour inside its glyphs.
bool deathNearColour(uint32_t pixel, uint32_t want) {
    // Both channels are cast to int before subtracting, since an unsigned difference would wrap
    // when the pixel is darker. For a wanted 0x6E (110), values from 102 to 118 pass.
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

TEST_F(DeathWindowDraw, UnderTheFeetAtBothWidthsWithExactEdges) {
    for (int32_t width : {1136, 960}) {
        SCOPED_TRACE(width);
        drawAt(width);
        EXPECT_FLOAT_EQ(reviveAnchorY, 320);
        // Left edge: 568 - 200 = 368 at width 1136, and 480 - 200 = 280 at 960. Rows run from 356
        // to 501, so row 502 is already outside.
        const Rect r{width / 2 - 200, 356, 400, 146};  // feet 320 + 36
        EXPECT_EQ(reviveRect(), r);
        EXPECT_TRUE(blockerAt(r));
        // The button is centred, 90 + 220 + 90 = 400, and ends 16 above the panel's lower edge: 74
        // + 56 + 16 = 146.
        EXPECT_NE(boxAt(Rect{r.x + 90, r.y + 74, 220, 56}), nullptr) << "the button";
        // The panel's outline on its first and last row and column, black just outside.
        EXPECT_EQ(rgb(r.x, r.y + 40), deathWinOutline);
        EXPECT_EQ(rgb(r.x - 1, r.y + 40), 0u);
        EXPECT_EQ(rgb(r.x + r.w - 1, r.y + 40), deathWinOutline);
        EXPECT_EQ(rgb(r.x + r.w, r.y + 40), 0u);
        // Sampled 40 pixels in from the corner, as are the side columns, so that the check meets a
        // straight run of the outline.
        EXPECT_EQ(rgb(r.x + 40, r.y), deathWinOutline);
        EXPECT_EQ(rgb(r.x + 40, r.y - 1), 0u);
        EXPECT_EQ(rgb(r.x + 40, r.y + r.h - 1), deathWinOutline);
        EXPECT_EQ(rgb(r.x + 40, r.y + r.h), 0u);

        const FitProbeRecord* title = text("쓰러졌어요");
        // An assertion that stops the test, because the record is dereferenced right after.
        ASSERT_NE(title, nullptr) << "no font for the probe to see";
        EXPECT_EQ(title->size, 22);
        EXPECT_NEAR(title->x + title->w / 2, r.x + 200, 2) << "centred on the window";
        EXPECT_NE(text("마을에서 부활"), nullptr);
    }
}

TEST_F(DeathWindowDraw, TheTitleIsSalmonRed) {
    drawAt(1136);
    const FitProbeRecord* title = text("쓰러졌어요");
    ASSERT_NE(title, nullptr);
    int32_t salmon = 0;
    // Scans the title's own box and counts the pixels near the wanted colour. Most of the box may
    // be background or blended glyph edges, so a small minimum is enough and no exact count is
    // expected.
    for (int32_t y = static_cast<int32_t>(title->y); y < static_cast<int32_t>(title->y + title->h); ++y)
        for (int32_t x = static_cast<int32_t>(title->x); x < static_cast<int32_t>(title->x + title->w); ++x)
            salmon += deathNearColour(rgb(x, y), 0xFF786E);
    EXPECT_GT(salmon, 10);
}

TEST_F(DeathWindowDraw, WaitingTextForThreeSecondsAfterATap) {
    drawAt(1136);
    // reviveRect() works from the anchors the last draw stored, so drawAt has to come first.
    const Rect b = reviveButtonRect(reviveRect());
    ASSERT_TRUE(g->tapRevive({b.x + 5, b.y + 5}));
    EXPECT_EQ(link.sent, (std::vector<Packet>{Packet{0x01, 0x00, 0x18}}));
    // One millisecond short of the three seconds the button still shows the waiting text. The
    // further millisecond below reaches 3000 exactly, and the normal text must be back at that
    // point, not one later.
    clock.advanceMs(2999);
    drawAt(1136);
    EXPECT_NE(text("부활 중…"), nullptr);
    EXPECT_EQ(text("마을에서 부활"), nullptr);
    clock.advanceMs(1);
    drawAt(1136);
    EXPECT_NE(text("마을에서 부활"), nullptr);
}

TEST_F(DeathWindowDraw, ChineseTexts) {
    g->language = 1;
    drawAt(960);
    EXPECT_NE(text("你倒下了"), nullptr);
    EXPECT_NE(text("在城市复活"), nullptr);
    // Guards against both languages being drawn in one frame.
    EXPECT_EQ(text("쓰러졌어요"), nullptr);
}

TEST_F(DeathWindowDraw, NothingDrawnWhileTheFallIsHeldButTheAnchorsFollow) {
    Entity& own = g->entities[5];
    // SetUp has now at 20, so the fall is held for another half second.
    own.deadShownAfter = 20.5f;
    g->ownY = 9;  // a unit below the camera: 64 / 1.05 pixels lower
    drawAt(1136);
    // 320 + 60.95 = about 380.95. The anchors are kept up to date during the hold, so the window
    // appears in the right place as soon as it ends.
    EXPECT_NEAR(reviveAnchorY, 320 + 64 / 1.05f, 0.01f);
    EXPECT_TRUE(g->ui.tapBoxes.empty());
    EXPECT_TRUE(fitProbe().records.empty());
    // Set to exactly deadShownAfter: the window shows once the time is reached, without having to
    // pass it.
    g->now = 20.5f;  // the hold is over
    drawAt(1136);
    EXPECT_FALSE(g->ui.tapBoxes.empty());
}

TEST_F(DeathWindowDraw, OutOfViewTheSizeIs120) {
    // Without the entity there is no picture to measure, so 120 stands in for its size. The feet
    // come to 320 - 60.95 = 259.05 and the top to 259.05 - 114.29 - 24 = 120.76.
    g->entities.erase(5);
    g->ownY = 11;
    drawAt(1136);
    EXPECT_NEAR(reviveAnchorY, 320 - 64 / 1.05f, 0.01f);
    EXPECT_NEAR(reviveAnchorTop, 320 - 64 / 1.05f - 120 / 1.05f - 24, 0.01f);
    EXPECT_NE(text("쓰러졌어요"), nullptr);
}

TEST_F(DeathWindowDraw, AliveResetsTheWaitAndTheAnchors) {
    // Values as an earlier death would leave them. Drawing while alive must wipe them, so that the
    // next death starts with no wait and no old position; -1 means not anchored.
    g->travel.lastReviveAt = 1234;
    reviveAnchorY = 300;
    reviveAnchorTop = 100;
    g->hp = 1;
    drawAt(1136);
    EXPECT_EQ(g->travel.lastReviveAt, 0u);
    EXPECT_EQ(reviveAnchorY, -1.0f);
    EXPECT_EQ(reviveAnchorTop, -1.0f);
    EXPECT_TRUE(g->ui.tapBoxes.empty());
    EXPECT_TRUE(fitProbe().records.empty());
}

// --- Whole frames with the generated kit: the window over the world, tapped through the program's events ---

struct DeathWindowScreens : WindowFrame, ::testing::WithParamInterface<int> {
    void save(const std::string& name) {
        // The pictures go into a folder beside the program under test. A failed write fails the
        // test but does not stop it.
        const std::filesystem::path folder = std::filesystem::path(KOVRANE_PROGRAM).parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(sdl->savePng((folder / name).string())) << name;
    }
    // Searches lastTapBoxes, not the tapBoxes list the headless fixture reads. Blockers are passed
    // over, so the panel's own box cannot be taken for the button.
    const TapBox* boxAt(Rect r) const {
        for (const TapBox& b : g->ui.lastTapBoxes)
            if (!b.blocker && b.rect == r) return &b;
        return nullptr;
    }
};

TEST_P(DeathWindowScreens, TheButtonSendsOneRequest) {
    const int width = GetParam();
    // A fatal failure inside a helper only leaves that helper. This wrapper ends the test as well,
    // before it works on a window that did not open.
    ASSERT_NO_FATAL_FAILURE(open(width, 640, true));
    g->hp = 0;
    render();
    render();
    ASSERT_GE(reviveAnchorY, 0) << "the frame anchored the window";
    Rect button;
    {
        // The rectangle has to be worked out in UI units, as the window lays itself out. The scope
        // ends before the clicks, which use window pixels; button is declared outside because it
        // is needed again at the end.
        UiScaleScope units;
        button = reviveButtonRect(reviveRect());
    }
    const TapBox* box = boxAt(button);
    ASSERT_NE(box, nullptr);
    save("death_" + std::to_string(width) + ".png");
    // Forgets what opening the game sent, so the comparison below covers the clicks alone.
    link.sent.clear();
    clickWindow(windowPixelOf(*box));
    clickWindow(windowPixelOf(*box));
    EXPECT_EQ(link.sent, (std::vector<Packet>{Packet{0x01, 0x00, 0x18}})) << "the second tap waits";
    // Revival is played by giving HP back. The next frame must clear the wait and the anchors and
    // take the button away.
    g->hp = 100;
    render();
    EXPECT_EQ(g->travel.lastReviveAt, 0u);
    EXPECT_EQ(reviveAnchorY, -1.0f);
    EXPECT_EQ(boxAt(button), nullptr);
}
INSTANTIATE_TEST_SUITE_P(Widths, DeathWindowScreens, ::testing::Values(1136, 960));

// --- tickDeath ---

struct DeathTick : WindowFixture {
    DrivenClock clock;
    void SetUp() override {
        WindowFixture::SetUp();
        clock.advanceMs(50000);
        g->ownId = 5;
        g->maxHp = 100;
        g->hp = 0;
    }
};

// One thing a back press closes: how to open it and whether it is still open.
struct DeathLayer {
    const char* name;
    // Both functions take the game as an argument, so one list serves a fresh game per layer as
    // well as a single game with many layers open.
    std::function<void(Game&)> open;
    std::function<bool(const Game&)> isOpen;
};

// In the back key's own order, each taking exactly one press.
std::vector<DeathLayer> deathLayers() {
    // The order matters: a part inside a window stands before the window, and opening the part
    // opens its window too. One press must then close the exchange listing and leave the exchange
    // for the next.
    return {
        // One entry has the keys at a time: the chat line stands for them all.
        {"chat input", [](Game& g) { g.openChatInput(); }, [](const Game& g) { return g.social.chatInputActive; }},
        {"trade request", [](Game& g) { g.trade.deal.requesterId = 77; }, [](const Game& g) { return g.trade.deal.requesterId != 0; }},
        {"invitation", [](Game& g) { g.social.invitationKind = 1; }, [](const Game& g) { return g.social.invitationKind != 0; }},
        {"more menu", [](Game& g) { g.hud.moreMenuOpen = true; }, [](const Game& g) { return g.hud.moreMenuOpen; }},
        {"buff list", [](Game& g) { g.hud.buffOverflowOpen = true; }, [](const Game& g) { return g.hud.buffOverflowOpen; }},
        {"bag tool", [](Game& g) { g.items.bagToolSelecting = true; }, [](const Game& g) { return g.items.bagToolSelecting; }},
        {"rankings", [](Game& g) { g.travel.rankingsOpen = true; }, [](const Game& g) { return g.travel.rankingsOpen; }},
        {"daily", [](Game& g) { g.travel.daily.open = true; }, [](const Game& g) { return g.travel.daily.open; }},
        {"support", [](Game& g) { g.social.supportChat.open = 1; }, [](const Game& g) { return g.social.supportChat.open != 0; }},
        {"invite", [](Game& g) { g.social.invite.open = true; }, [](const Game& g) { return g.social.invite.open != 0; }},
        {"chat log", [](Game& g) { g.social.chatLogOpen = true; }, [](const Game& g) { return g.social.chatLogOpen; }},
        {"auto-hunt", [](Game& g) { g.control.autoHuntPanelOpen = true; }, [](const Game& g) { return g.control.autoHuntPanelOpen; }},
        {"saved places", [](Game& g) { g.travel.savedPlacesOpen = true; }, [](const Game& g) { return g.travel.savedPlacesOpen; }},
        {"gacha results", [](Game& g) { g.improve.gacha.open = 1, g.improve.gacha.revealCards = {RevealCard{5}}; }, [](const Game& g) { return !g.improve.gacha.revealCards.empty(); }},
        {"gacha page", [](Game& g) { g.improve.gacha.open = 1, g.improve.gacha.probabilityOpen = true; }, [](const Game& g) { return g.improve.gacha.probabilityOpen; }},
        {"gacha", [](Game& g) { g.improve.gacha.open = 1; }, [](const Game& g) { return g.improve.gacha.open != 0; }},
        {"fortress", [](Game& g) { g.trade.fortress.page = 1; }, [](const Game& g) { return g.trade.fortress.page != 0; }},
        {"exchange listing", [](Game& g) { g.trade.exchange.open = true, g.trade.exchange.listingCell = 3; }, [](const Game& g) { return g.trade.exchange.listingCell >= 0; }},
        {"exchange row", [](Game& g) { g.trade.exchange.open = true, g.trade.exchange.selectedRow = 0; }, [](const Game& g) { return g.trade.exchange.selectedRow >= 0; }},
        {"exchange", [](Game& g) { g.trade.exchange.open = true; }, [](const Game& g) { return g.trade.exchange.open; }},
        {"guild house", [](Game& g) { g.social.guildHouse.open = true; }, [](const Game& g) { return g.social.guildHouse.open; }},
        {"board", [](Game& g) { g.social.board.open = true; }, [](const Game& g) { return g.social.board.open; }},
        {"mailbox", [](Game& g) { g.trade.mail.open = true; }, [](const Game& g) { return g.trade.mail.open; }},
        {"shared storage", [](Game& g) { g.trade.sharedStorage.open = true; }, [](const Game& g) { return g.trade.sharedStorage.open; }},
        {"equip view pick", [](Game& g) { g.items.equipView.open = true, g.items.equipView.selected = 2; }, [](const Game& g) { return g.items.equipView.selected >= 0; }},
        {"equipment view", [](Game& g) { g.items.equipView.open = true; }, [](const Game& g) { return g.items.equipView.open; }},
        {"mark picker", [](Game& g) { g.social.guildCreateOpen = 1, g.social.markPickerMode = 1; }, [](const Game& g) { return g.social.markPickerMode != 0; }},
        {"guild form", [](Game& g) { g.social.guildCreateOpen = 1; }, [](const Game& g) { return g.social.guildCreateOpen != 0; }},
        {"player menu", [](Game& g) { g.social.playerMenuTarget = 3; }, [](const Game& g) { return g.social.playerMenuTarget != 0; }},
        {"party menu", [](Game& g) { g.social.memberMenuIndex = 2; }, [](const Game& g) { return g.social.memberMenuIndex != -1; }},
        {"guild", [](Game& g) { g.social.guildWindowOpen = true; }, [](const Game& g) { return g.social.guildWindowOpen; }},
        {"learn list", [](Game& g) { g.combat.learnListShown = 1; }, [](const Game& g) { return g.combat.learnListShown != 0; }},
        {"psionics", [](Game& g) { g.combat.psiWindowOpen = 1; }, [](const Game& g) { return g.combat.psiWindowOpen != 0; }},
        {"quest guide", [](Game& g) { g.travel.questWindow.open = true; }, [](const Game& g) { return g.travel.questWindow.open; }},
        {"help", [](Game& g) { g.travel.helpWindow.open = true; }, [](const Game& g) { return g.travel.helpWindow.open; }},
        {"game menu", [](Game& g) { g.travel.menuWindow.open = true; }, [](const Game& g) { return g.travel.menuWindow.open; }},
        {"map", [](Game& g) { g.travel.mapWindow.open = true; }, [](const Game& g) { return g.travel.mapWindow.open; }},
        {"NPC talk", [](Game& g) { g.travel.npcTalkWindow.open = true; }, [](const Game& g) { return g.travel.npcTalkWindow.open; }},
        {"shop", [](Game& g) { g.items.shopWindow.open = true; }, [](const Game& g) { return g.items.shopWindow.open; }},
        {"bank entry", [](Game& g) { g.items.bankWindow.open = true, g.items.bankMode = 3; }, [](const Game& g) { return g.items.bankMode != 0; }},
        {"bank", [](Game& g) { g.items.bankWindow.open = true; }, [](const Game& g) { return g.items.bankWindow.open; }},
        {"inventory", [](Game& g) { g.items.inventoryWindow.open = true; }, [](const Game& g) { return g.items.inventoryWindow.open; }},
        {"status", [](Game& g) { g.items.classicStatusWindow.open = true; }, [](const Game& g) { return g.items.classicStatusWindow.open; }},
    };
}

// Counts among the first count layers. A window opened as the parent of a counted layer but listed
// after the cut is left out: with 40, the bank entry also opens the bank, which is layer 41.
size_t deathLayersOpen(const Game& g, const std::vector<DeathLayer>& layers, size_t count) {
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) n += layers[i].isOpen(g);
    return n;
}

TEST_F(DeathTick, NothingOpenChangesNothing) {
    g->tickDeath();
    EXPECT_TRUE(link.sent.empty());
    // A back press with nothing open would bring up the quit prompt, so tickDeath has to check for
    // something to close before pressing.
    EXPECT_FALSE(g->net.quitPromptOpen) << "the back key was not pressed on nothing";
}

TEST_F(DeathTick, TheOpenTradeIsCancelledOnceAndShutInTheSameFrame) {
    DealState& deal = g->trade.deal;
    // The deal is filled in so that the checks below prove a reset. The window shuts locally in
    // the same tick, with no answer from the server, and that is also what keeps the second tick
    // from sending another cancel.
    deal.windowOpen = true;
    deal.partnerName = "Rin";
    deal.myOffers.resize(2);
    deal.partnerOffers.resize(3);
    deal.selectedTradeCell = 101;
    g->tickDeath();
    EXPECT_EQ(link.sent, (std::vector<Packet>{Packet{0x02, 0x00, 42, 10}}));
    EXPECT_FALSE(deal.windowOpen);
    EXPECT_TRUE(deal.partnerName.empty());
    EXPECT_TRUE(deal.myOffers.empty());
    EXPECT_TRUE(deal.partnerOffers.empty());
    EXPECT_EQ(deal.selectedTradeCell, -1);
    EXPECT_FALSE(g->tradeWindowOpen());
    g->tickDeath();
    EXPECT_EQ(link.sent.size(), 1u) << "cancelled once";
}

TEST_F(DeathTick, OnlyWhileDeadAndNotAskingToQuit) {
    const std::function<void(Game&)> states[] = {
        [](Game& g) { g.hp = 1; },
        [](Game& g) { g.maxHp = 0; },
        [](Game& g) { g.net.quitPromptOpen = true; },
    };
    for (const auto& state : states) {
        // Each round starts from a dead player with both windows open, undoing what the previous
        // state changed. Otherwise the living state would hide whether the next one blocks the
        // tick by itself.
        g->hp = 0;
        g->maxHp = 100;
        g->net.quitPromptOpen = false;
        g->trade.deal.windowOpen = true;
        g->items.inventoryWindow.open = true;
        state(*g);
        g->tickDeath();
        EXPECT_TRUE(g->trade.deal.windowOpen);
        EXPECT_TRUE(g->items.inventoryWindow.open);
    }
    // Checked after all three rounds: none of them may have sent a trade cancel.
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(DeathTick, TheBagExpansionAndTheStatusWindowCloseWithoutABackPress) {
    // The bag expansion is not in deathLayers(), so the tests that walk that list do not cover it.
    g->items.bagExpansionOpen = true;
    g->tickDeath();
    EXPECT_FALSE(g->items.bagExpansionOpen);
    EXPECT_FALSE(g->net.quitPromptOpen);
    EXPECT_TRUE(link.sent.empty());

    g->items.classicStatusWindow.open = true;
    g->tickDeath();
    EXPECT_FALSE(g->items.classicStatusWindow.open);
}

TEST_F(DeathTick, EachLayerTakesOneBackPress) {
    for (const DeathLayer& layer : deathLayers()) {
        // A new game per layer, because a closed part can leave its window open, as the gacha
        // results do. The link is separate as well, so what closing sends stays out of the
        // fixture's own.
        auto fresh = worldGame();
        ScriptedLink quiet;
        quiet.install(*fresh);
        layer.open(*fresh);
        ASSERT_TRUE(layer.isOpen(*fresh)) << layer.name;
        // Pressed directly, not through tickDeath, to prove the one-press rule that the count of
        // forty below builds on.
        fresh->onBackKey();
        EXPECT_FALSE(layer.isOpen(*fresh)) << layer.name;
        EXPECT_FALSE(fresh->net.quitPromptOpen) << layer.name;
    }
}

TEST_F(DeathTick, FortyBackPressesAFrameAtMost) {
    const std::vector<DeathLayer> layers = deathLayers();
    // Makes the full list a third case, distinct from 40 and 41.
    ASSERT_GT(layers.size(), 41u);
    for (const size_t count : {size_t{40}, size_t{41}, layers.size()}) {
        SCOPED_TRACE(count);
        g = worldGame();
        // The old link belongs to the replaced game, so a blank one is installed on the new game.
        // HP is left as worldGame() made it, which has to be 0 or less for tickDeath to act.
        link = ScriptedLink{};
        link.install(*g);
        g->ownId = 5;
        g->maxHp = 100;
        for (size_t i = 0; i < count; ++i) layers[i].open(*g);
        // Confirms that opening the layers together shut none of them; otherwise the counts after
        // the tick would mean nothing.
        ASSERT_EQ(deathLayersOpen(*g, layers, count), count);
        g->tickDeath();
        // Leaves 0 of 40, 1 of 41 and 3 of the full 43. The cap bounds the work of one frame, and
        // the rest waits for the next tick.
        EXPECT_EQ(deathLayersOpen(*g, layers, count), count - 40);
        EXPECT_FALSE(g->net.quitPromptOpen);
        g->tickDeath();  // the next frame goes on
        EXPECT_EQ(deathLayersOpen(*g, layers, count), 0u);
    }
}

}  // namespace
}  // namespace kovrane::test
