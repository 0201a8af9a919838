// A transformation's picture (body overlays of the own appearance) and the
// world look of a player: E-BODY first, then the gear record's look.

#include "core/Entity.h"
#include "core/Game.h"
#include "improve/TransformLook.h"
#include "world/LookFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace kovrane {
namespace {

// Class 1, part 7 = 4: the E-BODY key "0999"; bit 27 the second flag; top bits the E-BODY row.
uint32_t transformOwnCode(bool second, uint32_t ebodyField) {
    return 4u | 1u << 20 | (second ? 1u << 27 : 0u) | ebodyField << 28;
}

struct TransformLook : ::testing::Test, test::LookFixture {
    void SetUp() override {
        index(R"([{"id": 50, "dir": "0999_00"}, {"id": 53, "dir": "0999_03"}, {"id": 55, "dir": "0999_07"}])");
    }
    static TransformKind kindOf(int32_t look, int32_t bodyRow, int32_t variant) {
        TransformKind k;
        k.look = look;
        k.bodyRow = bodyRow;
        k.bodyVariant = variant;
        return k;
    }
    static Entity player(uint32_t code, uint8_t kind = 0) {
        Entity e;
        e.kind = kind;
        e.lookId = code;
        return e;
    }
};

TEST_F(TransformLook, SpecRows) {
    struct Case {
        int32_t bodyRow, variant;
        bool second;
        uint32_t ebodyField;  // the own code's top bits, ignored
        int32_t look;
        bool overlay;
        int32_t specVariant;
    } cases[] = {
        {0, 0, false, 0, 300, false, 0},  // drawn with its own look
        {1, 4, false, 0, 50, true, 4},
        {1, 0, false, 2, 50, true, 0},    // the worn E-BODY row is cleared first
        {4, 0, true, 0, 55, true, 0},     // row 4 with the second flag is row 5
        {4, 0, false, 0, 300, false, 0},  // row 4 itself has no look here
        {3, 2, false, 0, 53, true, 2},    // row 3 with a variant asks rows 6..11
        {2, 0, false, 0, 300, false, 0},
    };
    for (const Case& c : cases) {
        const Entity own = player(transformOwnCode(c.second, c.ebodyField));
        const TransformLookSpec spec = transformLookSpecOf(kindOf(300, c.bodyRow, c.variant), looks, &own);
        EXPECT_EQ(spec.look, c.look) << c.bodyRow << "/" << c.variant;
        EXPECT_EQ(spec.overlay, c.overlay) << c.bodyRow << "/" << c.variant;
        EXPECT_EQ(spec.variant, c.specVariant) << c.bodyRow << "/" << c.variant;
    }
    EXPECT_EQ(transformLookSpecOf(kindOf(300, 1, 0), looks, nullptr).look, 300) << "own character not in view";
    const Entity monster = player(transformOwnCode(false, 0), 1);
    EXPECT_EQ(transformLookSpecOf(kindOf(300, 1, 0), looks, &monster).look, 300) << "own entity not a player";
}

TEST_F(TransformLook, WorldLookChoice) {
    EXPECT_EQ(transformLookOf(player(transformOwnCode(false, 0)), looks, 300, 80), (TransformLookChoice{300, 0.8f, true}));
    EXPECT_EQ(transformLookOf(player(transformOwnCode(false, 0)), looks, -1, 80), (TransformLookChoice{}));
    EXPECT_EQ(transformLookOf(player(transformOwnCode(false, 1)), looks, 300, 80), (TransformLookChoice{50, 1.0f, false}))
        << "a worn E-BODY wins over the gear";
    EXPECT_EQ(transformLookOf(player(transformOwnCode(false, 0), 2), looks, 300, 80), (TransformLookChoice{}))
        << "not a player";
}

TEST(TransformLookSnapshot, AChangedAppearanceRefreshesTheLook) {
    auto game = std::make_unique<Game>();
    EntityRecord r;
    r.id = 31;
    r.kind = 0;
    r.look = 4 | 1 << 20;
    game->applySnapshotRecord(r);
    Entity& e = game->entities.at(31);
    EXPECT_EQ(e.transformLook, -1) << "no E-BODY and no gear transformation: the refresh stored its answer";
    EXPECT_FLOAT_EQ(e.transformScale, 1.0f);
    e.transformLook = 77;  // a look the unchanged code must not recompute
    game->applySnapshotRecord(r);
    EXPECT_EQ(e.transformLook, 77);
    r.look = 5 | 1 << 20;
    game->applySnapshotRecord(r);
    EXPECT_EQ(e.transformLook, -1);
}

}  // namespace
}  // namespace kovrane
