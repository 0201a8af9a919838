// Loading the UI kit: the built-in table, the base file and the chosen kit's
// two overlay files, member parsing, refused file names, the fallback kit and
// the light variants.

#include "tests/support/Found.h"
#include "tests/ui/kit_fixture.h"

#include <algorithm>

namespace kovrane::test {
namespace {

using KitLoad = KitFixture;

// The piece a case reads: a missing one fails that case.
const KitPiece& loadedPiece(const UiKit& kit, const std::string& name) { return found(kit.find(name), name); }

// Keeps the lines that begin with start, in their logged order. rfind with position 0 can match at
// the very front alone, so a line with the text further in is left out.
std::vector<std::string> linesStarting(const std::vector<std::string>& lines, const std::string& start) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) out.push_back(l);
    return out;
}

// The fixture writes no kit file, so the load has just its built-in table to work from. A chosen
// kit that yields 0 pieces counts as not whole even though 0 pictures are missing, hence the
// switch to kit2026. The log message then has nothing to name after "first", which is why the
// expected text has a space before the bracket.
TEST_F(KitLoad, WithoutKitFilesOnlyTheBuiltInTableAndTheFallbackKit) {
    game->ui.kit.load(game->assets, sdl.renderer);
    EXPECT_EQ(game->ui.kit.pieces.size(), 60u);
    EXPECT_EQ(kitName, "kit2026");
    ASSERT_EQ(sdlLog.size(), 1u);
    EXPECT_EQ(sdlLog[0], "[kit] kitA2026 is not whole here (0 pieces, 0 pictures missing, first ): kit2026 instead");
    // Built-in entries carry neither origin mark; later tests use the marks to tell base pieces
    // from overlay pieces.
    for (const auto& [name, piece] : game->ui.kit.pieces) {
        EXPECT_EQ(piece.fromBase, 0) << name;
        EXPECT_EQ(piece.fromKit, 0) << name;
    }

    // A sample of the built-in table, chosen to cover different slice modes, cap layouts and
    // tints. Several names may share one picture.
    struct Row {
        const char* name;
        const char* file;
        int32_t slice;
        std::array<int32_t, 4> caps;
        // Red, green, blue, alpha. All 255 is the value a piece has when no tint is given; fill_pp
        // and fill_ghost have the same picture, slice and caps and differ in tint alone.
        std::array<uint8_t, 4> tint;
    } rows[] = {
        {"tooltip", "ui_new/mobile/panel.png", 5, {116, 116, 116, 116}, {255, 255, 255, 255}},
        {"field_num", "ui_new/mobile/field.png", 5, {31, 31, 31, 31}, {255, 255, 255, 255}},
        {"btn_danger_disabled", "ui_new/mobile/btn_disabled.png", 5, {40, 40, 40, 40}, {255, 255, 255, 255}},
        {"btn_secondary_pressed", "ui_new/mobile/btn_pressed.png", 5, {40, 40, 40, 40}, {255, 255, 255, 255}},
        {"portrait_socket", "ui_new/mobile/item_slot.png", 0, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {"switch_off", "ui_new/mobile/radio_off.png", 0, {0, 0, 0, 0}, {255, 255, 255, 255}},
        {"chan_hair", "ui_new/mobile/gauge_track.png", 1, {61, 61, 0, 0}, {255, 255, 255, 255}},
        {"fill_pp", "ui_new/mobile/gauge_fill.png", 6, {0, 0, 0, 0}, {47, 123, 234, 255}},
        {"fill_ghost", "ui_new/mobile/gauge_fill.png", 6, {0, 0, 0, 0}, {242, 227, 196, 255}},
    };
    for (const Row& r : rows) {
        // A missing name must end the test here, since the checks below dereference the pointer.
        const KitPiece* p = game->ui.kit.find(r.name);
        ASSERT_NE(p, nullptr) << r.name;
        EXPECT_EQ(p->file, r.file) << r.name;
        EXPECT_EQ(p->slice, r.slice) << r.name;
        EXPECT_EQ(p->caps, r.caps) << r.name;
        EXPECT_EQ(p->tint, r.tint) << r.name;
    }
    // The built-in table can also give a piece named rectangles. The at() call throws when the
    // anchor is absent, which fails the test, and tab_on shows that a piece without anchors has an
    // empty map.
    const KitPiece* track = game->ui.kit.find("chan_target");
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->anchors.at("inner"), (Rect{61, 28, 471, 40}));
    EXPECT_TRUE(loadedPiece(game->ui.kit, "tab_on").anchors.empty());
    std::vector<std::string> names = game->ui.kit.pieceNames();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
}

// Three layers are read in turn: the base file kit3.json, then kit.json, then kit_hud.json.
// "panel" goes from built-in to base to kit.json, "row" ends in kit_hud.json, and "hud_icon_shop"
// has to stay with the base file.
TEST_F(KitLoad, LayersReplacePiecesWholeAndRecordTheirOrigin) {
    kitFile("ui_new/kit3/kit3.json",
            R"("panel": {"file": "p3.png", "tint": [10, 20, 30]},
               "row": {"file": "row3.png"},
               "hud_icon_shop": {"file": "shop3.png"},
               "base_only": {"file": "b.png"})");
    kitFile("ui_new/kitA2026/kit.json",
            R"("panel": {"file": "pa.png"},
               "hud_icon_shop": {"file": "shopA.png"},
               "win_panel": {"file": "pa.png"})");
    kitFile("ui_new/kitA2026/kit_hud.json", R"("row": {"file": "rowA.png", "slice": "h3"})");
    // The overlay's two accepted pictures must exist, or the kit would be judged not whole and
    // kitName would change. shopA.png is left unwritten because its piece is refused, and the base
    // file's pictures are not written either, as they do not count in that check.
    for (const char* pic : {"pa.png", "rowA.png"})
        ASSERT_NO_FATAL_FAILURE(solid(std::string("ui_new/kitA2026/") + pic, 4, 4, argb(1, 2, 3)));
    game->ui.kit.load(game->assets, sdl.renderer);

    EXPECT_EQ(kitName, "kitA2026");
    EXPECT_TRUE(sdlLog.empty());
    EXPECT_EQ(game->ui.kit.pieces.size(), 63u);  // 60 built in, hud_icon_shop, base_only and win_panel
    const KitPiece* panel = game->ui.kit.find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->file, "ui_new/kitA2026/pa.png");
    // The marks describe the definition that won: an overlay piece that replaced a base piece has
    // fromKit set and fromBase cleared.
    EXPECT_EQ(panel->fromKit, 1);
    EXPECT_EQ(panel->fromBase, 0);
    EXPECT_EQ(panel->slice, 0) << "no built-in slicing left over";
    EXPECT_EQ(panel->caps, (std::array<int32_t, 4>{}));
    EXPECT_EQ(panel->tint, (std::array<uint8_t, 4>{255, 255, 255, 255})) << "nor the base file's tint";
    const KitPiece* row = game->ui.kit.find("row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->file, "ui_new/kitA2026/rowA.png");
    // The number 1 is what the word "h3" in kit_hud.json is read as.
    EXPECT_EQ(row->slice, 1);
    const KitPiece* shop = game->ui.kit.find("hud_icon_shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->file, "ui_new/kit3/shop3.png") << "overlays may not redefine it";
    EXPECT_EQ(shop->fromBase, 1);
    EXPECT_EQ(shop->fromKit, 0);
    // kitHasPiece is narrower than find: it answers true for a piece from the chosen kit, but
    // false for one from the base file, one from the built-in table and an unknown name.
    EXPECT_TRUE(kitHasPiece(game->ui.kit, "win_panel"));
    EXPECT_FALSE(kitHasPiece(game->ui.kit, "base_only"));
    EXPECT_FALSE(kitHasPiece(game->ui.kit, "tooltip"));
    EXPECT_FALSE(kitHasPiece(game->ui.kit, "nothing"));

    // The number logged is of pieces taken, not of members in the file: kit.json lists three,
    // hud_icon_shop is refused, so its line says 2.
    std::vector<std::string> kitLines = linesStarting(content.log(), "kit2026:");
    ASSERT_EQ(kitLines.size(), 2u) << "one per overlay file, none for the base file";
    EXPECT_EQ(kitLines[0], "kit2026: 2 pieces from ui_new/kitA2026/kit.json");
    EXPECT_EQ(kitLines[1], "kit2026: 1 pieces from ui_new/kitA2026/kit_hud.json");
}

// The pieces sit in the base file, which is read whether or not the chosen kit is whole. No
// overlay or picture is therefore needed, and the fallback to kit2026 does not disturb the
// results.
TEST_F(KitLoad, PieceMembersAreReadAsTheFormatSays) {
    kitFile("ui_new/kit3/kit3.json",
            R"("clamped": {"file": "a.png", "tint": [300, -5, 128]},
               "two_tint": {"file": "a.png", "tint": [1, 2]},
               "caps5": {"file": "a.png", "caps": [4, 5, 6, 7, 8], "insets": [1, 1]},
               "insets": {"file": "a.png", "insets": [3, 3]},
               "negative": {"file": "a.png", "caps": [-5, 3, -2147483648]},
               "caps_word": {"file": "a.png", "caps": "wide", "insets": [9]},
               "screen": {"file": "a.png", "screen": [120, 48]},
               "screen3": {"file": "a.png", "screen": [1, 2, 3]},
               "add": {"file": "a.png", "blend": "add", "slice": "9"},
               "mul": {"file": "a.png", "blend": "mul", "slice": "clip"},
               "odd": {"file": "a.png", "blend": "screen", "slice": "tile"},
               "h5": {"file": "sub/a.png", "slice": "h5"},
               "v3": {"file": "a.png", "slice": "v3"},
               "anchors": {"file": "a.png", "anchors": {"inner": [1, 2, 3, 4], "short": [1, 2], "word": "x"}})");
    game->ui.kit.load(game->assets, sdl.renderer);
    const UiKit& kit = game->ui.kit;
    // Each channel is clamped to 0..255, so 300 becomes 255 and -5 becomes 0; the alpha that was
    // not given becomes 255.
    EXPECT_EQ(loadedPiece(kit, "clamped").tint, (std::array<uint8_t, 4>{255, 0, 128, 255}));
    // Two numbers are too few for a colour, so the whole tint stays at its default instead of
    // being half applied.
    EXPECT_EQ(loadedPiece(kit, "two_tint").tint, (std::array<uint8_t, 4>{255, 255, 255, 255}));
    // A fifth cap is dropped, and insets are ignored because caps is present. With insets alone,
    // as in the next check, the two numbers fill the first two caps and the rest stay 0.
    EXPECT_EQ(loadedPiece(kit, "caps5").caps, (std::array<int32_t, 4>{4, 5, 6, 7}));
    EXPECT_EQ(loadedPiece(kit, "insets").caps, (std::array<int32_t, 4>{3, 3, 0, 0}));
    EXPECT_EQ(loadedPiece(kit, "negative").caps, (std::array<int32_t, 4>{0, 3, 0, 0})) << "no cap below 0";
    EXPECT_EQ(loadedPiece(kit, "caps_word").caps, (std::array<int32_t, 4>{})) << "insets only when caps is absent";
    EXPECT_EQ(loadedPiece(kit, "screen").screen, (std::array<int32_t, 2>{120, 48}));
    // Unlike caps, a list of the wrong length is not cut down: three numbers leave screen at zero.
    EXPECT_EQ(loadedPiece(kit, "screen3").screen, (std::array<int32_t, 2>{}));
    EXPECT_EQ(loadedPiece(kit, "add").blend, 1);
    EXPECT_EQ(loadedPiece(kit, "add").slice, SliceNine);
    EXPECT_EQ(loadedPiece(kit, "mul").blend, 2);
    EXPECT_EQ(loadedPiece(kit, "mul").slice, SliceClip);
    // Unknown words for blend and slice fall back to the defaults and the piece is kept. A value
    // of the wrong type, such as a number for slice, costs the whole piece, as the next test
    // shows.
    EXPECT_EQ(loadedPiece(kit, "odd").blend, 0);
    EXPECT_EQ(loadedPiece(kit, "odd").slice, SliceStretch);
    EXPECT_EQ(loadedPiece(kit, "h5").slice, SliceH5);
    // The name is joined to the folder of the kit file that holds it, and a subfolder is allowed.
    EXPECT_EQ(loadedPiece(kit, "h5").file, "ui_new/kit3/sub/a.png");
    EXPECT_EQ(loadedPiece(kit, "v3").slice, SliceV3);
    // An anchor that is not a list of four is dropped by itself; the piece and its good anchor
    // remain.
    const auto& anchors = loadedPiece(kit, "anchors").anchors;
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors.at("inner"), (Rect{1, 2, 3, 4}));
}

TEST_F(KitLoad, BadPiecesAreSkippedAndTheEarlierDefinitionStays) {
    // Each later file tries to replace "panel" (built in) and "row" (from the base file) badly.
    kitFile("ui_new/kit3/kit3.json", R"("row": {"file": "row3.png"})");
    // Values that must reject the whole piece: an empty or absent file name, one that climbs out
    // of the folder, starts at the root, or holds a backslash or colon, a piece that is not an
    // object, and members holding the wrong type, including a fractional cap.
    const char* bad[] = {
        R"({"file": ""})",           R"({"file": "../up.png"})",         R"({"file": "a/../../b.png"})",
        R"({"file": "/etc/x.png"})", R"({"file": "\\server\\x.png"})",   R"({"file": "C:x.png"})",
        R"({"file": "a:b.png"})",    R"({"file": 5})",                   R"({"caps": [1]})",
        R"("panel.png")",            R"({"file": "a.png", "slice": 4})", R"({"file": "a.png", "caps": [1.5, 2]})",
        R"({"file": "a.png", "tint": ["red", 0, 0]})",                   R"({"file": "a.png", "blend": true})",
        R"({"file": "a.png", "anchors": {"inner": [0, 0, 1, "x"]}})",
    };
    // The good piece needs a real picture. Without it the kit would fall back to kit2026 and
    // "good" would vanish for a reason unrelated to the bad value.
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kitA2026/g.png", 4, 4, argb(7, 7, 7)));
    for (const char* value : bad) {
        SCOPED_TRACE(value);
        // A load that falls back overwrites kitName, so it is set again to keep one failing case
        // from spoiling the next.
        kitName = chosenKitDefault;
        // "good" comes after both bad entries, so finding it proves that a refused piece does not
        // stop the reading.
        kitFile("ui_new/kitA2026/kit.json",
                std::string("\"panel\": ") + value + ", \"row\": " + value + ", \"good\": {\"file\": \"g.png\"}");
        game->ui.kit.load(game->assets, sdl.renderer);
        EXPECT_EQ(loadedPiece(game->ui.kit, "panel").file, "ui_new/mobile/panel.png");
        EXPECT_EQ(loadedPiece(game->ui.kit, "row").file, "ui_new/kit3/row3.png");
        EXPECT_EQ(loadedPiece(game->ui.kit, "good").file, "ui_new/kitA2026/g.png") << "reading went on";
    }
    // The other side of the rule: a plain subfolder is accepted, and so is a dot inside a folder
    // name, since it is not a step to the parent.
    EXPECT_TRUE(isSafeKitFile("ui/x.png"));
    EXPECT_TRUE(isSafeKitFile("a.b/c.png"));
}

// Covers empty text, broken JSON, a top level that is not an object, and a "pieces" member that is
// absent or a list. Each must leave the 60 built-in pieces as they were.
TEST_F(KitLoad, FilesWithoutAPiecesObjectAddNothingAndLogNothing) {
    const char* docs[] = {"", "{ not json", "[1, 2]", R"({"pieces": [1]})", R"({"other": {}})", "null"};
    for (const char* doc : docs) {
        SCOPED_TRACE(doc);
        // Every pass ends in the fallback, so without this the next load would start from kit2026
        // and never read the document under test.
        kitName = chosenKitDefault;
        file("ui_new/kitA2026/kit.json", doc);
        game->ui.kit.load(game->assets, sdl.renderer);
        EXPECT_EQ(game->ui.kit.pieces.size(), 60u);
    }
    // Checked once after the loop, so it covers the log of all the loads together.
    for (const std::string& line : content.log()) EXPECT_NE(line.rfind("kit2026:", 0), 0u) << line;
}

// One picture exists and two do not, which is enough to drop the entire kit. The message counts
// all 3 pieces, the 2 missing pictures, and names the first of those.
TEST_F(KitLoad, AKitWithAMissingPictureFallsBackToKit2026) {
    kitFile("ui_new/kitA2026/kit.json",
            R"("a_here": {"file": "here.png"}, "b_gone": {"file": "gone.png"}, "c_gone": {"file": "gone2.png"})");
    ASSERT_NO_FATAL_FAILURE(solid("ui_new/kitA2026/here.png", 4, 4, argb(9, 9, 9)));
    // The fallback kit lacks its picture too. It must still be used as it is, because there is no
    // further kit to turn to.
    kitFile("ui_new/kit2026/kit.json", R"("win_panel": {"file": "missing_too.png"})");
    game->ui.kit.load(game->assets, sdl.renderer);
    EXPECT_EQ(kitName, "kit2026");
    ASSERT_EQ(sdlLog.size(), 1u) << "the second kit is not tested";
    EXPECT_EQ(sdlLog[0],
              "[kit] kitA2026 is not whole here (3 pieces, 2 pictures missing, first ui_new/kitA2026/gone.png): "
              "kit2026 instead");
    // Pieces of the dropped kit go away even when their own picture was there, so the two kits are
    // not mixed.
    EXPECT_EQ(game->ui.kit.find("a_here"), nullptr);
    ASSERT_NE(game->ui.kit.find("win_panel"), nullptr);
    EXPECT_EQ(loadedPiece(game->ui.kit, "win_panel").file, "ui_new/kit2026/missing_too.png");
    EXPECT_TRUE(loadedPiece(game->ui.kit, "win_panel").fromKit);
    // Finding a piece does not promise a picture: callers must be ready for a null texture.
    EXPECT_EQ(game->ui.kit.texture("win_panel"), nullptr);
}

// A piece named with the ending "_light" takes the place of the piece without it. win_panel is the
// exception and keeps its own picture, and the bare name "_light" must not create a piece with an
// empty name.
TEST_F(KitLoad, LightPiecesStandInForTheirBaseExceptTheWindowPanels) {
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel", argb(1, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("win_panel_light", argb(2, 0, 0)));
    ASSERT_NO_FATAL_FAILURE(kitPiece("row", argb(3, 0, 0), R"(, "slice": "h3")"));
    ASSERT_NO_FATAL_FAILURE(kitPiece("row_light", argb(4, 0, 0), R"(, "tint": [1, 2, 3], "caps": [5, 6])"));
    ASSERT_NO_FATAL_FAILURE(kitPiece("_light", argb(5, 0, 0)));
    loadKit();
    // Had the kit fallen back, none of these pieces would be left and the checks below would mean
    // nothing.
    ASSERT_EQ(kitName, "kitA2026");
    const KitPiece* row = game->ui.kit.find("row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->file, "ui_new/kitA2026/row_light.png");
    // The light piece replaces its base whole: the "h3" slicing of row is not inherited, while the
    // tint and caps come from row_light.
    EXPECT_EQ(row->slice, 0);
    EXPECT_EQ(row->caps, (std::array<int32_t, 4>{5, 6, 0, 0}));
    EXPECT_EQ(row->tint, (std::array<uint8_t, 4>{1, 2, 3, 255}));
    EXPECT_NE(game->ui.kit.find("row_light"), nullptr) << "the light piece stays";
    EXPECT_EQ(loadedPiece(game->ui.kit, "win_panel").file, "ui_new/kitA2026/win_panel.png");
    EXPECT_EQ(game->ui.kit.find(""), nullptr) << "a name of six bytes has no base";
}

// The last argument, false, makes readFile mark what it reads as base, not as part of the chosen
// kit. It returns the number of pieces taken, here 1, and does not need plate.png to exist.
TEST_F(KitLoad, TheServerSelectFileCountsAsBase) {
    kitFile("ui_new/server/kit_server.json", R"("srv_plate": {"file": "plate.png", "slice": "9"})");
    game->ui.kit.load(game->assets, sdl.renderer);
    EXPECT_EQ(game->ui.kit.readFile("ui_new/server/", "kit_server.json", false), 1);
    const KitPiece* p = game->ui.kit.find("srv_plate");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->file, "ui_new/server/plate.png");
    EXPECT_EQ(p->fromBase, 1);
    EXPECT_EQ(p->fromKit, 0);
}

}  // namespace
}  // namespace kovrane::test
