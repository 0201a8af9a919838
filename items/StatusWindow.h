#pragma once
// The character status window: its layout in the two forms (a window of its own, or drawn beside the
// inventory as side panel 2), its text tables and the requests its buttons send. Plain functions over the
// status sheet, so tests call them without a window.

#include "items/ItemsState.h"
#include "net/Packet.h"
#include "ui/Rect.h"

#include <array>
#include <cstdint>
#include <string>

namespace kovrane {

class Game;

// Rectangles in UI units; the window's drawer and its click handler compute the same one each frame.
struct StatusLayout {
    Rect panel, closeButton;
    Rect basicTitle, basicBody, combatTitle, combatBody, attributesTitle, attributesBody, skillsTitle, skillsBody;
    std::array<Rect, 5> statButtons{};
    std::array<Rect, 6> skillRows{}, skillButtons{};
    Rect level100Row;
    std::array<Rect, 4> level100Slots{};
    Rect superRow;
    std::array<Rect, 3> superCells{}, superButtons{};
    bool superRowShown = false;
    int32_t rowCount = 0;        // skills shown + the level-100 row + the super-ability row
    int32_t skillRowsShown = 0;  // at most five
    int32_t skillRowHeight = 0, infoRowHeight = 34, barRowHeight = 32;
    bool hasAbilityPoints = false;
};

// The windowed form, centred in the safe area of a screen of the given width.
StatusLayout statusWindowLayout(const StatusSheet& sheet, int32_t abilityPoints, int32_t level, int32_t screenWidth,
                                int32_t safeLeft, int32_t safeRight);
// The side-panel form: the panel at the origin, one column.
StatusLayout statusPanelLayout(const StatusSheet& sheet, int32_t abilityPoints, int32_t level);
// The layout of this frame's values in the given form (the level compared with the super-ability row's is
// the own level).
StatusLayout statusLayout(const Game& g, bool sidePanel);
// Row i of the skills body (the skill rows, then the level-100 row, then the super-ability row).
Rect statusSkillRow(const StatusLayout& layout, int32_t i);

// One row of the skill table; ids 4, 9, 14 and 19 have empty names and templates.
struct StatusSkillInfo {
    const char* nameKo;
    const char* nameZh;
    int32_t icon;  // "ui_res/nRes/skill/f%03d.png"
    const char* descKo;
    const char* descZh;
};
const StatusSkillInfo* statusSkillInfo(int32_t id);  // nullptr outside 0..23
std::string statusSkillIconPath(int32_t icon);

// "%s" value 0, "%i" value 1, "%r" value 2, "%%" a percent sign; every other character copied.
std::string skillDescriptionText(const std::string& pattern, const SkillEntry& skill);
// Kinds 1..7; any other kind gives empty texts.
std::string superAbilityName(int32_t kind, int32_t language);
std::string superAbilityEffectText(int32_t kind, int32_t value, int32_t language);
// "Lv " + shown level (at most 40) + the bonus + " / " + the cap.
std::string skillLevelText(const SkillEntry& skill, int32_t maxLevel);
// The notice of a super-ability cell clicked where it has no "+" to press.
std::string superAbilityNotice(const SuperAbility& entry, int32_t language);

std::string statusClassName(int32_t charClass, int32_t language);
std::string statusStatName(int32_t stat, int32_t language);
std::string citizenGradeName(int32_t grade, int32_t language);  // grade -5..5, clamped
std::string signedText(int64_t value);                          // "+" before positive numbers
std::string pairText(int64_t a, int64_t b);                     // "a / b"

// The "+" of a skill row: a skill below id 20 with a point to spend and room to grow.
bool skillCanRaise(const StatusSheet& sheet, const SkillEntry& skill);
// The "+" of a super-ability cell.
bool superCanRaise(const StatusSheet& sheet, const SuperAbility& entry);

Packet raiseStatRequest(int32_t stat);        // u8 stat 0..4
Packet raiseSkillRequest(int32_t code);       // u8 skill id, or 200 + cell for a super-ability
Packet chooseSkillRequest(int32_t skillId);   // u8 level-100 skill 20..23

}  // namespace kovrane
