/*
 * Turns attack messages into visual effects: the attacker's looks, the message flags and the
 * distance decide which numbered effects start, and the caller learns when a shot lands and
 * whether the attack was ranged. playAttackEffect starts the swing or shot and, unless its branch
 * returned early, the weapon hit too. playWeaponHitEffect starts that same hit on its own, timed
 * from the attacker's attackStart. Both skip talkable targets and ask showsHitEffect about the
 * target's looks code. Entities are looked up by id on each call, since either side may be out of
 * view.
 */
#include "combat/AttackEffects.h"

#include "core/Game.h"
#include "sound/Audio.h"
#include "world/LookQueries.h"

#include <algorithm>
#include <array>
#include <cmath>

// The effects of weapon attacks and weapon hits: the attack handling calls them for every attack message.
namespace kovrane {

namespace {

// Bits 2 to 6: one of them is enough for playAttackEffect to start nothing and leave both results
// at -1.
constexpr uint8_t suppressBits = 0x7C;
// Bit 7 holds back only the weapon hit; the swing or shot still plays.
constexpr uint8_t resultBit = 0x80;
constexpr int32_t weaponHitEffect = 300;

const Entity* entityInView(const Game& g, int32_t id) {
    auto it = g.entities.find(id);
    return it == g.entities.end() ? nullptr : &it->second;
}

// Player figures get code 0, which showsHitEffect accepts, so they show hits without a lookup in
// the looks table.
int32_t effectiveLooksCode(const Game& g, const Entity& e) {
    return isPlayerFigure(e.kind, e.lookId) ? 0 : looksCodeOf(g.world.looks, e);
}

int32_t toMs(float seconds) { return static_cast<int32_t>(std::lround(seconds * 1000.0f)); }

}  // namespace

bool showsHitEffect(int32_t code) {
    // Must stay in ascending order for binary_search. The array size must equal the number of
    // entries, because a larger one would pad zeros at the end and break that order.
    static constexpr std::array<int32_t, 56> above105{
        107, 110, 111, 112, 113, 114, 115, 117, 118, 120, 121, 122, 124, 125, 127, 129, 134, 135, 136,
        137, 142, 143, 147, 148, 149, 151, 153, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165,
        166, 167, 168, 169, 170, 172, 176, 178, 183, 187, 188, 189, 190, 192, 195, 196, 197, 199};
    if (code < 0) return false;
    if (code <= 105) return true;
    return std::binary_search(above105.begin(), above105.end(), code);
}

// A KindPlayer entity without bit 24 is not a figure and takes the looks code path instead.
bool isPlayerFigure(uint8_t kind, uint32_t appearance) { return kind == KindPlayer && (appearance & (1u << 24)); }

// Example: in 0x49200001 the top nibble 4 gives style 4 with twice set, bit 27 gives female 1,
// bits 20 to 23 give cls 2, and the low nibble 1 lets kind follow cls.
PlayerAttackLook playerAttackLook(uint32_t w) {
    PlayerAttackLook p;
    p.female = (w >> 27) & 1;
    p.cls = std::min<int32_t>((w >> 20) & 15, 3);
    p.kind = (w & 15) == 15 ? 0 : p.cls;
    const int32_t s = static_cast<int32_t>(w >> 28);
    // Top nibbles 6 to 11 fold to style 3 and 12 to 15 to style 0, so 7 gives 3 and 13 gives 0.
    p.style = s >= 12 ? 0 : s >= 6 ? 3 : s;
    p.twice = p.style == 4 || p.style == 5;
    return p;
}

void Game::playAttackEffect(int32_t A, int32_t T, uint8_t flags, int32_t& hitTimeMs, int32_t& ranged) {
    hitTimeMs = ranged = -1;
    if (flags & suppressBits) return;
    combat.timedPoses.erase(A);
    const Entity* a = entityInView(*this, A);
    const Entity* t = entityInView(*this, T);
    if (!a && !t) return;
    const bool peaceful = control.talkableMonsters.count(A) > 0;
    // Bits 0 and 1 give modes 1 to 4: flags 0 is mode 1, 1 is mode 2, 2 is mode 3. Mode 2 reports
    // no hit time and starts no weapon hit.
    const int32_t mode = 1 + (flags & 1) + ((flags >> 1) & 1) * 2;
    const bool playerLook = a && isPlayerFigure(a->kind, a->lookId);
    const PlayerAttackLook look = playerLook ? playerAttackLook(a->lookId) : PlayerAttackLook{};
    const int32_t G = look.female;
    int32_t code = -1;

    // Callers return straight after this, so a shot never gets the weapon hit below. A peaceful
    // attacker falls to the plain shot and skips the mode 3 extra.
    auto shot = [&] {
        float arrive;
        bool plainShot = false;
        if (playerLook && look.style != 0 && !peaceful) {
            arrive = startEffect(121, A, T, 250);
            if (look.twice) startEffect(121, A, T, 350);
        } else {
            arrive = startEffect(100, A, T, 250);
            plainShot = true;
        }
        if (!(plainShot && peaceful) && mode == 3) startEffect(800 + 10 * G, A, T, 0);
        if (mode != 2 && arrive >= 0) hitTimeMs = toMs(arrive);
    };

    if (a) {
        if (playerLook) {
            if (look.kind == 3 || peaceful) return shot();
            if (look.style == 0 && (mode == 1 || mode == 3)) {
                // For example, mode 3 with G 1 gives 11, so kind 2 starts effect 712.
                const int32_t swing = (mode == 3 ? 1 : 0) + 10 * G;
                if (look.kind == 0) startEffect(601 + swing, A, T, 0);
                if (look.kind == 2) startEffect(701 + swing, A, T, 0);
            }
        } else {
            code = looksCodeOf(world.looks, *a);
            if (peaceful) return shot();
            ranged = 0;
            // Steps along both axes added up: 3 and 1 make 4, which is not far, while 3 and 2 are.
            // Without a target the distance is 0, so far also implies that t exists.
            const float dist = t ? std::fabs(a->cellX - t->cellX) + std::fabs(a->cellY - t->cellY) : 0.0f;
            const bool far = dist > 4;
            // Rows whose shot gives the hit time end here: no weapon hit follows.
            auto timedShot = [&](int32_t def, int32_t delay) {
                const float arrive = startEffect(def, A, T, delay);
                if (mode != 2 && arrive >= 0) hitTimeMs = toMs(arrive);
            };
            switch (code) {
            case 100: return timedShot(101, 300);
            case 108: return timedShot(102, 250);
            case 109: return timedShot(103, 250);
            case 154: startEffect(106, A, T, 250); break;
            case 171: startEffect(107, A, T, 0); break;
            case 172: startEffect(108, A, T, 0); break;
            case 173: startEffect(109, A, T, 0); break;
            case 175: startEffect(111, A, T, 0); break;
            case 182: startEffect(113, A, T, 0); break;
            case 183: startEffect(116, A, T, 0); break;
            case 190: startEffect(112, A, T, 0); break;
            case 185:
                startEffect(114, A, T, 250);
                startEffect(115, A, T, 250);
                break;
            case 184: case 192: case 194: case 198: case 204: ranged = a->secondAttackWanted ? 1 : 0; break;
            case 200:
                ranged = a->secondAttackWanted ? 1 : 0;
                if (ranged == 0) startEffect(120, A, T, 400);
                break;
            case 201:
                if (far) startEffect(119, A, T, 250);
                ranged = far;
                break;
            case 206:
                startEffect(208, A, A, 0);
                startEffect(209, T, T, 400);
                break;
            case 207:
                if (far) {
                    startEffect(39, T, T, 0);
                    const Entity* own = entityInView(*this, ownId);
                    if (Audio::knowsEffect("EFPT39") && own && t)
                        Audio::playEffect("EFPT39", (t->drawnX - own->drawnX) * 64, -(t->drawnY - own->drawnY) * 64,
                                          300, 50);
                    startEffect(212, T, T, 0);
                }
                ranged = far;
                break;
            case 208: ranged = 1; break;
            case 209:
                startEffect(124, A, T, 200);
                startEffect(125, A, T, 200);
                ranged = 1;
                break;
            case 210:
                if (far) startEffect(122, A, T, 400);
                ranged = far;
                break;
            case 211: startEffect(327, T, T, 150); break;
            case 212:
                if (far) startEffect(190, A, T, 0);
                else startEffect(331, A, A, 0);
                ranged = far;
                break;
            case 213:
                if (far) {
                    startEffect(127, A, T, 0);
                } else {
                    startEffect(329, T, T, 150);
                    startEffect(328, A, A, 0);
                }
                ranged = far;
                break;
            case 214:
                if (far) startEffect(196, A, T, 0);
                ranged = far;
                break;
            default: break;
            }
        }
    }

    // The weapon hit on the target.
    if (!t || mode == 2 || control.talkableMonsters.count(T) || A == 0 || (flags & resultBit)) return;
    if (!showsHitEffect(effectiveLooksCode(*this, *t))) return;
    int32_t delay = 370;
    // Player figures use keys 10 to 13, or 20 to 23 when G is 1; others use their looks code. The
    // 370 stays only when the attacker is out of view.
    if (a) delay = Audio::timingFirst(playerLook ? look.cls + 10 * (G + 1) : code);
    startEffect(weaponHitEffect, a ? A : T, T, delay);
}

void Game::playWeaponHitEffect(int32_t A, int32_t T) {
    auto a = entities.find(A);
    const Entity* t = entityInView(*this, T);
    if (a == entities.end() || !t) return;
    const float e = now - a->second.attackStart;
    if (e > 0.5f) return;
    // Backdated so that the next call finds more than 0.5 s elapsed. It comes before the checks
    // below, so a hit they reject uses up the swing as well.
    a->second.attackStart = -10;  // one hit effect per swing
    if (control.talkableMonsters.count(T)) return;
    if (!showsHitEffect(effectiveLooksCode(*this, *t))) return;
    // The time already elapsed comes off the wait: a 400 ms delay, 0.15 s into the swing, leaves
    // 250, and a hit that is already due starts at 0.
    const int32_t delay = std::max(std::min(std::max(hitDelayMs(A), 0), 1500) - toMs(e), 0);
    startEffect(weaponHitEffect, A, T, delay);
}

}  // namespace kovrane
