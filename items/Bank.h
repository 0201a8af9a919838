#pragma once
// The bank: its request shapes, the money entry's keypad and the places of its cells and buttons, as plain
// functions so the rules run without a window.

#include "ui/Rect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// BankRequest sub-commands.
namespace banksub {
inline constexpr uint8_t close = 0, depositItem = 1, withdrawItem = 2, depositMoney = 3, withdrawMoney = 4, sort = 5;
}

// Digits the money entry takes; ten digits always fit in 64 bits.
inline constexpr size_t moneyEntryDigits = 10;
// The most a bag stack moves into the bank at once.
inline constexpr int32_t bankDepositMost = 1000;
// Money entry keys: 0..8 the digits 1..9, 9 "all", 10 the digit 0, 11 erase.
inline constexpr int32_t moneyKeyAll = 9, moneyKeyZero = 10, moneyKeyErase = 11;

// [sub, u32 value] and, for the item moves, a u16 count after it.
std::vector<uint8_t> bankRequestPayload(uint8_t sub, uint32_t value);
std::vector<uint8_t> bankMovePayload(uint8_t sub, uint32_t cell, uint16_t count);

// The typed number, 0 when nothing is typed.
int64_t moneyEntryNumber(const std::string& text);
// The text after key `key` with the limit (money in the place the amount comes from, 0 when negative).
std::string pressMoneyKey(const std::string& text, int32_t key, int64_t limit);
// The keypad key under a point, -1 for none.
int32_t moneyKeyAt(Point p);
Rect moneyKeyRect(int32_t key);
// True when a confirm with this text and limit sends the amount.
bool moneyEntrySends(const std::string& text, int64_t limit);

// The bank cell r (0..47) of the grid's visible page, and the bag cell r (0..23) of the bag side at x0.
Rect bankCellRect(int32_t r);
Rect bankBagCellRect(int32_t x0, int32_t r);

// The bank's window and the bag panel beside it at x0.
inline constexpr Rect bankWindowRect{33, 4, 439, 632};
inline Rect bankBagPanelRect(int32_t x0) { return Rect{x0, 4, 439, 632}; }
inline Rect bankStepperRect(int32_t x0) { return Rect{x0 + 30, 470, 379, 50}; }
inline Rect bankMoveButtonRect(int32_t x0) { return Rect{x0 + 30, 526, 379, 56}; }

}  // namespace kovrane
