// The sounds in the running program: a client started as the program starts it, on the generated world and
// the fake game server, enters the world. The mixer (the recording one: SDL_mixer's device would stay open
// for the tests after this one) opens on the first frame, the zone grid of map 1 comes through the sound
// loader, the start cell's town zone picks the town tune, two cells further the field's tune is wanted, and
// the slime's hits are timed by its looks code's row.

#include "content/Module.h"
#include "core/Game.h"
#include "core/Prefs.h"
#include "net/FakeGameProcess.h"
#include "sound/Audio.h"
#include "sound/Music.h"
#include "support/GeneratedWorld.h"
#include "support/Harness.h"
#include "support/ProgramWorld.h"
#include "tests/sound/RecordingMixer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace kovrane::test {
namespace {

LocalDate soundsE2eJune() { return {6, 1}; }

struct SoundsInTheWorld : ProgramWorld {
    RecordingMixer mixer;
    SoundsInTheWorld() {
        localDateSource = soundsE2eJune;
        Audio::openTried = false;  // this program opens its mixer on its first frame
    }
};

TEST_F(SoundsInTheWorld, TheTownTuneFromTheGridAndTheFieldTuneAStepAway) {
    const std::string content = useGeneratedWorld();
    ASSERT_FALSE(content.empty());
    FakeGameProcess fake;
    ASSERT_NO_FATAL_FAILURE(logIn(content, fake));
    ASSERT_TRUE(Audio::opened) << "the mixer opens on the first frame";
    EXPECT_EQ(Audio::wantedTune, "login_sound");
    ASSERT_NO_FATAL_FAILURE(enterWorld([&] { return g.entities.count(g.ownId) > 0; }));

    // The grid of map 1 arrives through the loader; the own cell (30, 24) is in the town.
    ASSERT_TRUE(framesUntil([&] { return Audio::gridLoadedId == 1 && Audio::zone == 4; }, 15))
        << "grid " << Audio::gridLoadedId << ", zone " << Audio::zone;
    EXPECT_EQ(Audio::wantedTune, "city");
    EXPECT_EQ(Audio::timingFirst(101), 450) << "the sound table's rows";
    EXPECT_EQ(g.hitDelayMs(2001), 450) << "the slime's swing-to-hit time, by its looks code 101";

    // Two cells further down the map's rows: the field. (The sound step alone: a whole frame would take
    // the server's next snapshot, which puts the character back.)
    Entity& own = g.entities[g.ownId];
    own.drawnX -= 1.0f;  // server cell (30, 26): x = (u - v) / 2, y = -(u + v) / 4
    own.drawnY -= 0.5f;
    g.updateSounds();
    EXPECT_EQ(Audio::zone, 3);
    EXPECT_EQ(Audio::wantedTune, "battle_field");
}

}  // namespace
}  // namespace kovrane::test
