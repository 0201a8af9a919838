#pragma once
// Temporary declarations of the exchange texts' money and format helpers; their own file
// replaces this one.

#include <cstdint>
#include <string>

namespace kovrane {

std::string moneyText(int64_t value);
std::string formatText(const char* format, ...);

}  // namespace kovrane
