#pragma once
// The PK rules as plain data and functions: name colours by level difference,
// the attack rule's pieces, the PK pick under a tap and the nearby-players rows.

#include "ui/Rect.h"

#include <cstdint>
#include <vector>

namespace kovrane {

// Colours are packed red-lowest, as packTextColor (assets/Text.h) packs them.

// The name colour of a level difference class: reds below (palest at -1), blues above
// (palest at 1), the fallback at 0.
uint32_t levelDiffColour(int32_t levelClass, uint32_t fallback);

// The pulsing red of a name just hit in PK, at game clock t.
uint32_t pkFlashColour(float t);

// The first of count rows (each widened by 6 units left and right) that holds the point; -1 none.
int32_t pkNearRowAt(const Rect* rects, int32_t count, Point p);

// One attackable player near a tap, as the PK pick sees it.
struct PkCandidate {
    int32_t id = 0;
    float sx = 0, sy = 0;  // screen point of its feet
};
// The PK pick box: |px - sx| < 34/s and sy - 104/s < py < sy + 12/s.
bool pkPickHit(const PkCandidate& c, float s, float px, float py);
// Orders the candidates (by sy, then id) and chooses: picked when it is a monster or an NPC,
// else the one after the selected target among several (wrapping), else the first.
// No candidate: picked.
int32_t choosePkPick(std::vector<PkCandidate> candidates, int32_t picked, bool pickedIsMonsterOrNpc,
                     int32_t selected);

}  // namespace kovrane
