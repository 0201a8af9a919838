// Combat and creature sound names, psionic sound plans, the own swing-to-hit scaling, the hurt sound's
// variant steps.

#include "sound/CombatSounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovrane {
namespace {

// Checks the helpers that turn plain numbers and flags into combat sound names, sound plans,
// delays and variant steps. They are called with literal arguments and compared with literal
// results, so no mixer, clock or game object is set up here. psiPlanText folds a list of sounds
// into one string, which lets a table row hold a whole plan.
TEST(CombatSoundNames, PlayersAndCreatures) {
    // The letter after EFAT follows the class (0 F, 1 E, 2 S, 3 G), the next one is W when the
    // flag is true and M when it is false, and the suffix goes on unchanged.
    EXPECT_EQ(playerSoundName(2, true, "00"), "EFATSW00");
    EXPECT_EQ(playerSoundName(2, true, "01"), "EFATSW01");
    EXPECT_EQ(playerSoundName(0, false, "02"), "EFATFM02");
    EXPECT_EQ(playerSoundName(1, false, "F0"), "EFATEM" "F0");
    EXPECT_EQ(playerSoundName(3, true, "03"), "EFATGW03");
    EXPECT_EQ(playerSoundName(9, false, "00"), "EFATGM00") << "a class above 3 counts as 3";
    EXPECT_EQ(creatureSoundName(207, "6"), "EFMON2076");
    EXPECT_EQ(creatureSoundName(50, "5"), "EFMON505") << "no padding";
}

// The first two loops set one flag at a time, so swapping the two flags would fail both. The last
// two lines cover codes that ignore the flags: 208 and 209 swing the second way with neither set,
// and 150, 202, 211 and 215 do not even with both.
TEST(CombatSoundNames, SecondSwingWhenTheMessageLeavesTheChoiceOpen) {
    for (int32_t code : {201, 207, 210, 212, 213, 214}) {
        EXPECT_TRUE(secondSwingOfCode(code, true, false)) << code;
        EXPECT_FALSE(secondSwingOfCode(code, false, true)) << code;
    }
    for (int32_t code : {184, 192, 194, 198, 200, 204}) {
        EXPECT_TRUE(secondSwingOfCode(code, false, true)) << code;
        EXPECT_FALSE(secondSwingOfCode(code, true, false)) << code;
    }
    for (int32_t code : {208, 209}) EXPECT_TRUE(secondSwingOfCode(code, false, false)) << code;
    for (int32_t code : {150, 202, 211, 215}) EXPECT_FALSE(secondSwingOfCode(code, true, true)) << code;
}

// Code 204 gets its _1 ending for variant 1 and for neither 0 nor 2, while 179 and 211 carry it at
// variant 0 and 150 goes without it at variant 1.
TEST(CombatSoundNames, MonsterSpecialActions) {
    struct Row {
        int32_t code, variant;
        const char* name;
    } rows[] = {
        {179, 0, "EFMON1791_1"}, {211, 0, "EFMON2111_1"}, {204, 1, "EFMON2041_1"}, {204, 0, "EFMON2041"},
        {204, 2, "EFMON2041"},   {212, 0, "EFMON2126"},   {214, 1, "EFMON2146"},   {215, 0, "EFMON2156"},
        {150, 1, "EFMON1501"},
    };
    for (const Row& r : rows) EXPECT_EQ(monsterSpecialSoundName(r.code, r.variant), r.name) << r.code;
}

// Keeps the order of the plan and ends every sound with a space, so expected strings need that
// trailing space and a silent psionic gives an empty string.
std::string psiPlanText(int32_t p, bool caster, bool target) {
    std::string s;
    for (const PsiSound& snd : psiSounds(p, caster, target)) {
        const char* at = snd.at == PsiSoundAt::Caster ? "C" : snd.at == PsiSoundAt::Target ? "T" : "M";
        s += snd.name + "@" + at + "+" + std::to_string(snd.delayMs) + " ";
    }
    return s;
}

// With both ends present a single sound sits at M, with one end it moves to C or T, and with none
// the plan is empty. Paired sounds stay with their own end: 21 without its caster keeps just the T
// part.
TEST(CombatSoundNames, PsionicSounds) {
    struct Row {
        int32_t p;
        bool caster, target;
        const char* plan;
    } rows[] = {
        {0, true, true, "EFSF001@M+370 "},      {1, true, false, "EFSF002@C+370 "},
        {2, false, true, "EFSE001@T+370 "},     {8, true, true, "EFSE007@M+370 "},
        {24, true, true, "EFSE023@M+370 "},     {30, true, true, "EFSE029@M+370 "},
        {9, true, true, "EFSS001@M+370 "},      {10, true, true, "EFSS002@M+370 "},
        {11, true, true, "EFSG001@M+370 "},     {12, true, true, "EFSG002@M+370 "},
        {60, true, true, "EFSS002@M+370 "},     {61, true, true, "EFSF002@M+370 "},
        {62, true, true, "EFSE001@M+370 "},     {63, true, true, "EFSG001@M+370 "},
        {45, true, true, "EFSC045@M+370 "},     {13, true, true, "EFSC013@M+370 "},
        {7, true, true, "EFSE006@M+0 "},        {7, false, true, "EFSE006@T+370 "},
        {35, true, false, "EFSC035@C+0 "},      {23, true, true, ""}, {25, true, true, ""}, {26, true, true, ""},
        {5, false, false, ""},
        {21, true, true, "EFSC021@C+370 EFSC021_1@T+300 "}, {21, false, true, "EFSC021_1@T+300 "},
        {38, true, true, "EFSC038@C+370 EFSC038_1@T+370 "}, {38, true, false, "EFSC038@C+370 "},
        {37, true, true, "EFPT210@T+0 EFSC037@M+370 "},     {37, true, false, "EFSC037@C+370 "},
        {40, false, true, "EFPT211@T+400 EFSC040@T+370 "},
        {255, true, true, "EFSC255@M+370 "},
    };
    for (const Row& r : rows) EXPECT_EQ(psiPlanText(r.p, r.caster, r.target), r.plan) << "psionic " << r.p;
}

TEST(CombatSoundNames, OwnSwingToHitFollowsTheAttackDelay) {
    EXPECT_EQ(ownSwingToHitMs(420, 200), 210) << "s = 2";
    // The time scales by delay / 400 and is rounded: 420 * 399 / 400 = 418.95 gives 419. A delay
    // of 0 means no scaling, not a hit at once.
    EXPECT_EQ(ownSwingToHitMs(420, 399), 419);
    EXPECT_EQ(ownSwingToHitMs(420, 400), 420);
    EXPECT_EQ(ownSwingToHitMs(420, 0), 420);
    EXPECT_EQ(ownSwingToHitMs(420, 1), 1);
    EXPECT_EQ(ownSwingToHitMs(5, 100), 1) << "1.25 rounds to 1";
    EXPECT_EQ(ownSwingToHitMs(6, 100), 2) << "1.5 rounds away from zero";
}

TEST(CombatSoundNames, HurtVariantSteps) {
    EXPECT_EQ(hurtPitchSteps(1.0f), 0);
    // A step is 0.025, so 1.05 is two steps; 1.2 would be eight and is held at 4.
    EXPECT_EQ(hurtPitchSteps(1.05f), 2);
    EXPECT_EQ(hurtPitchSteps(0.95f), -2);
    EXPECT_EQ(hurtPitchSteps(1.2f), 4);
    EXPECT_EQ(hurtPitchSteps(0.5f), -4);
    EXPECT_EQ(hurtGainTenths(1.0f), 10);
    // 13.5 tenths round up to 14; the results below show the limits of 20 and 1.
    EXPECT_EQ(hurtGainTenths(1.35f), 14);
    EXPECT_EQ(hurtGainTenths(3.0f), 20);
    EXPECT_EQ(hurtGainTenths(0.0f), 1);
}

}  // namespace
}  // namespace kovrane
