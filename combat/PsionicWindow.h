#pragma once
// The psionics window's geometry and its description table: plain functions over plain data, in the
// logical view's units (640 high).

#include "net/Packet.h"
#include "ui/Rect.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>

namespace kovrane {

// One row of Data/psi_text.json.
struct PsiTextRow {
    int32_t target = 0;
    int32_t hold = 0;    // seconds
    int32_t range = 0;   // read, not shown
    int32_t timeMs = 0;  // read, not shown
    std::string descKo, descZh;
};

// The rows of "items" by id; a later row with the same id wins. Anything not an object of objects
// reads as no rows; a member of the wrong type reads as missing.
std::map<int32_t, PsiTextRow> readPsiText(const nlohmann::json& doc);

// The window's rectangles for a mode and a list of n rows.
struct PsiWindowGeometry {
    bool learn = false;
    int32_t rows = 0;        // n
    bool compact = false;    // own list with 13 or more psionics
    int32_t listHeight = 0;  // H
    Rect window, header, list, detail, close, action, slotPanel;
};

bool psiListCompact(bool learn, int32_t n);
PsiWindowGeometry psiWindowGeometry(bool learn, int32_t n, int32_t viewWidth);
Rect psiCellRect(const PsiWindowGeometry& g, int32_t i);
// How many cells the list shows: whole rows that fit, four cells each.
int32_t psiVisibleCells(const PsiWindowGeometry& g);
// Slot row cell k: 0..4 the quick slots, 5 the attack button.
Rect psiSlotCellRect(const PsiWindowGeometry& g, int32_t k);

// LearnPsionicRequest: the teacher NPC and the psionic.
Packet learnPsionicRequest(uint32_t teacher, uint8_t psionic);

// 1234567 -> "1,234,567".
std::string withThousands(int64_t value);

}  // namespace kovrane
