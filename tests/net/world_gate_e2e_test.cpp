#include "LocalWorldFixture.h"

// The world gate end to end: the README's account enters the local test world with a sample
// character, and the frames of the real update and render raise the gate, load map 1, open it
// and write its one "[gate]" line to client.log.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct GateEndToEnd : test::LocalWorldFixture {
    std::vector<std::string> gateLines() const { return logLines("[gate] "); }
};

// Runs once the client handles the world entry (screen 3 after the EnterWorldNotice); until then the
// client stays on the character list and this test stops at the entry.
TEST_F(GateEndToEnd, EnteringTheLocalWorldOpensTheGateWithOneLine) {
    ASSERT_NO_FATAL_FAILURE(bringInGeneratedContent());
    FakeGameProcess fake;
    useFakeGame(fake);

    ASSERT_NO_FATAL_FAILURE(logIn("tester", "test1234"));
    ASSERT_NO_FATAL_FAILURE(startOnServer());
    tap(100, 150);  // start with the first sample character
    ASSERT_TRUE(framesUntil([&] { return g.screen == 3; }, 10000)) << g.statusText;
    EXPECT_TRUE(g.world.worldGate.active || !gateLines().empty());

    // The real frames until the world shows.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            worldFrame();
            return !gateLines().empty();
        },
        40000));
    const std::vector<std::string> lines = gateLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" the entry: the world shows after "), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("(30 s: as it is)"), std::string::npos) << "opened by its readiness: " << lines[0];
    EXPECT_TRUE(g.world.map.loaded);
    EXPECT_EQ(g.world.map.mapId, 1u);
    // The fade runs out and no second line follows.
    test::waitUntil(
        [&] {
            worldFrame();
            return g.world.worldGate.alpha == 0;
        },
        3000);
    EXPECT_FLOAT_EQ(g.world.worldGate.alpha, 0.0f);
    EXPECT_EQ(gateLines().size(), 1u);
}

}  // namespace
}  // namespace kovrane
