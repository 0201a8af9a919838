#include "WorldLinkFixture.h"

#include "platform/Files.h"
#include "ui/frame_support.h"

#include <gtest/gtest.h>

// The item quick slots against the fake game server: the entry's bag fills the potion slots, a use of slot 0 goes
// out as UseItemRequest for the potion's cell and the server's answer changes the count the slot shows.
namespace kovrane {
namespace {

using test::FakeGameProcess;

struct QuickSlotsLink : test::WorldLinkFixture {};

TEST_F(QuickSlotsLink, PotionSlotsFillFromTheBagAndAUseDrinksFromTheirCell) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.bagItemCount(901) == 30; }));
    ASSERT_FALSE(g.ownName.empty());
    g.syncQuickSlotFile(false);
    for (int32_t slot = 0; slot < 3; ++slot) g.refillPotionSlot(slot);
    EXPECT_EQ(g.hud.quickSlotItems[0], 901) << "the first HP potion in the bag";
    EXPECT_EQ(g.hud.quickSlotItems[1], 903) << "the PP potion";
    EXPECT_EQ(g.hud.quickSlotItems[2], -1) << "no potion with both";
    EXPECT_EQ(platform::readWholeFile(prefs.path + "/potion_slots.txt"), g.ownName + " 901 903 -1 -1 -1 -1\n");

    g.useQuickSlot(0);
    EXPECT_EQ(fake.waitFor("event use", 1), std::vector<std::string>{"event use 0 901"});
    ASSERT_TRUE(updateUntil([&] { return g.bagItemCount(901) == 29; }));
    EXPECT_EQ(fake.waitFor("request 6 ", 1), std::vector<std::string>{"request 6 00"})
        << "cell 0, in the one-byte form the link narrows it to for this server";
}

// Dead, the character drinks nothing: F6 still asks (the slot's use has no rule of its own for it), the server
// refuses, the potion stays in the bag and the death window stays up until the revive.
TEST_F(QuickSlotsLink, TheDeadDrinkNothingUntilTheRevive) {
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(enter(fake));
    ASSERT_TRUE(updateUntil([&] { return g.bagItemCount(901) == 30 && g.maxHp == 120; }));
    g.sendChatLine("/die");
    ASSERT_TRUE(updateUntil([&] { return g.isDead(); }));
    // This fixture draws no frames: the gate the entry raised is lifted as a drawn frame of the map would lift it.
    g.world.worldGate.active = false;
    g.world.worldGate.alpha = 0;

    g.handleEvent(test::keyDown(SDLK_F6));
    EXPECT_EQ(fake.waitFor("event use", 1), std::vector<std::string>{"event use refused 0 dead"});
    ASSERT_NO_FATAL_FAILURE(requestsTaken(fake));
    for (int i = 0; i < 30; ++i) g.update(0.016f);
    EXPECT_TRUE(g.isDead()) << "HP " << g.hp;
    EXPECT_EQ(g.bagItemCount(901), 30);
    EXPECT_EQ(fake.waitFor("event use", 2, 0).size(), 1u) << "nothing drunk by itself either";
}

}  // namespace
}  // namespace kovrane
