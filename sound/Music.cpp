/*
 * Picks the tune for a map and moves the music from one tune to the next. Map number and zone
 * become a music type, the type and today's date become a file name, and playMusic records that
 * name as wanted. The loader finds its path, and advanceMusic, called from Audio::pump, then opens
 * it, waits for the old tune to fade and starts the new one. Wanted, prepared and playing tune are
 * held apart, so a change can spread over many calls without blocking.
 */
#include "sound/Music.h"

#include "assets/PictureFile.h"
#include "core/Game.h"
#include "core/Log.h"
#include "sound/Audio.h"
#include "sound/Mixer.h"
#include "sound/SoundLoader.h"

#include <cmath>
#include <ctime>

namespace kovrane {

namespace {

constexpr int32_t tuneFadeMs = 800;
constexpr int32_t silenceFadeMs = 600;

// The mixer's scale ends at 128: a volume of 0.5 with a gain of 0.7 gives 44.8, rounded to 45.
int musicLevel() { return static_cast<int>(std::lround(Audio::musicVolume * 128.0f * Audio::musicGain)); }

}  // namespace

// Maps 1, 300, 400 and 421 take the zone into the type: map 300 in zone 2 gives 202, which
// tuneOfType names music09. The others have a fixed type, and a map not listed falls through to 1,
// a town.
int32_t Audio::musicTypeOf(int32_t m, int32_t z) {
    auto in = [m](int32_t from, int32_t to) { return m >= from && m <= to; };
    if (m == 1) return z;
    if (m == 2 || in(11, 19) || in(34, 39) || in(46, 55) || in(1000, 1005)) return 0;
    if (m == 300) return 200 + z;
    if (in(301, 309) || in(316, 399)) return 201;
    if (m == 310 || m == 311) return 200;
    if (in(312, 315)) return 202;
    if (m == 400 || m == 421) return 100 + z;
    if (in(401, 414) || m == 417) return 101;
    if (m == 415) return 100;
    if (m == 416) return 102;
    return 1;
}

std::string Audio::tuneName(uint32_t type) { return tuneOfType(type, localDateSource()); }

std::string tuneOfType(uint32_t t, LocalDate date) {
    const bool town = t == 1 || t == 2 || t == 4 || t == 6 || t == 8 || t == 10;
    const bool winter = date.month == 12 && date.day >= 19 && date.day <= 30;
    // Tested before the ordinary names, as it replaces them from the 19th to the 30th. Types 100,
    // 102, 200 and 202 keep their own tune on those days.
    if (winter && (town || t == 101 || t == 201)) return "music03";
    if (town) return "city";
    switch (t) {
    case 100: return "music05";
    case 101: return "music04";
    case 102: return "music06";
    case 200: return "music08";
    case 201: return "music07";
    case 202: return "music09";
    default: return "battle_field";
    }
}

LocalDate systemLocalDate() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    // Without a local time the default, 1 January, stands, which is outside the winter days.
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_mon + 1, local.tm_mday};
}

LocalDateSource localDateSource = systemLocalDate;

void Audio::playMusic(const std::string& name, float gain, bool restart) {
    if (!opened) return;
    musicGain = gain;
    if (!restart && name == wantedTune) {
        // The same tune asked again: only its level, so the login tune's 70 % and the world's 100 % hold.
        mixer->volumeMusic(musicLevel());
        return;
    }
    wantedTune = name;
    if (name.empty()) {
        mixer->fadeOutMusic(silenceFadeMs);
        playingTune.clear();
        return;
    }
    // The "m:" key stays in requested after the answer, so a tune is asked for once until
    // retryMissing erases it.
    if (!tunes.count(name) && requested.insert("m:" + name).second) pushRequest("m:" + name);
    // With no tune counted as playing, advanceMusic opens the file again and starts it from the
    // top, even under the same name.
    if (restart) playingTune.clear();
}

void Audio::advanceMusic() {
    if (wantedTune.empty()) return;
    if (wantedTune != playingTune) {
        if (!nextMusic) {
            auto tune = tunes.find(wantedTune);
            // Not answered yet, or missing: the old tune plays on, and the next call looks again.
            if (tune == tunes.end() || tune->second.empty()) return;
            const std::string file = soundRequestFile("m:" + wantedTune);
            RefusedFiles* refused = refusedFiles();
            // Stamped before the read: bytes that come while it reads count as new.
            const platform::FileStamp stamp = platform::fileStamp(tune->second);
            nextMusic = mixer->loadMusic(tune->second.c_str());
            nextTune = wantedTune;
            if (!nextMusic) {
                // Named by its content name once for each content of the file; the log leaves the machine.
                if (!refused || refused->note(file, tune->second, stamp))
                    log("tune %s: %s", cleanForLog(file).c_str(),
                        pictureErrorWithoutPath(mixer->error(), tune->second, file).c_str());
                tune->second.clear();  // counts as missing until retryMissing finds new bytes for it
                return;
            }
            if (refused) refused->forget(file);
            if (mixer->playingMusic()) mixer->fadeOutMusic(tuneFadeMs);
        }
    } else if (!nextMusic) {
        // The wanted tune plays and no other is prepared. A prepared one goes on below, since the
        // old tune is already fading for it.
        return;
    }
    // The old tune fades out first; the new one comes in once it is silent.
    if (mixer->playingMusic()) return;
    // Freed only once silent: SDL_mixer would cut off a playing tune, or block until a fading one
    // has ended.
    if (currentMusic) mixer->freeMusic(currentMusic);
    currentMusic = nextMusic;
    nextMusic = nullptr;
    playingTune = nextTune;
    mixer->volumeMusic(musicLevel());
    mixer->fadeInMusic(currentMusic, -1, tuneFadeMs);
}

void Game::startMapAudio(uint32_t map) {
    const int32_t m = static_cast<int32_t>(map);
    Audio::mapId = m;
    // No zone byte is negative, so the first checkZone on the new map sees a change.
    Audio::zone = -1;
    Audio::entityStates.clear();
    Audio::requestZoneGrid(m);
    // The grid is still to come, so zone 0 stands in; checkZone corrects the tune later.
    Audio::playMusic(Audio::tuneName(static_cast<uint32_t>(Audio::musicTypeOf(m, 0))), 1.0f, true);
    // The own character's combat sounds, warmed before the first fight.
    const char* const letters[] = {"f", "e", "s", "g"};
    const std::string sex = ownLooks[0] == 1 ? "w" : "m";
    for (const char* letter : letters)
        for (const char* kind : {"00", "01", "02", "03"}) Audio::preloadEffect("efat" + std::string(letter) + sex + kind);
    for (const char* letter : letters)
        for (const char* s : {"m", "w"}) Audio::preloadEffect("efat" + std::string(letter) + s + "f0");
    for (const char* name : {"efatfczer", "efatsczer", "efatgczer", "efse023"}) Audio::preloadEffect(name);
}

}  // namespace kovrane
