#pragma once
// The names and timing of combat and creature sounds: players by class, sex and weapon, creatures by
// their three-digit looks code, psionics by their id.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// "F", "E", "S", "G" for classes 0..3; above 3 counts as 3.
char soundClassLetter(int32_t cls);
// "EFAT" + class + sex + suffix ("00" armed swing, "01" unarmed, "02" hurt, "03" death, "F0" second attack).
std::string playerSoundName(int32_t cls, bool female, const char* suffix);
// "EFMON" + code + suffix ("1" attack, "6" second attack, "2" hurt, "3" death, "4" step, "5" idle).
std::string creatureSoundName(int32_t code, const char* suffix);

// Whether a creature's swing is its second attack when the attack message left the choice open.
bool secondSwingOfCode(int32_t code, bool targetFar, bool secondPose);
// The special-action sound of a creature (variant 1 picks code 204's other one).
std::string monsterSpecialSoundName(int32_t code, int32_t variant);

// Where a psionic's sound sits and when it starts.
enum class PsiSoundAt { Caster, Target, Between };
struct PsiSound {
    std::string name;
    PsiSoundAt at = PsiSoundAt::Between;
    int32_t delayMs = 0;
};
// The sounds of a cast; none for the silent ids or when neither end is in view.
std::vector<PsiSound> psiSounds(int32_t psionic, bool hasCaster, bool hasTarget);

// The own swing-to-hit time: a short attack delay (1..399 ms) shortens the row's time by 400 / delay.
int32_t ownSwingToHitMs(int32_t rowMs, int32_t attackDelayMs);
// The hurt sound's variant from the hit feel's factors: pitch steps of 2.5 % in -4..4, gain tenths in 1..20.
int32_t hurtPitchSteps(float pitch);
int32_t hurtGainTenths(float gain);

}  // namespace kovrane
