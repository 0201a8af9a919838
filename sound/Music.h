#pragma once
// Which tune a map plays: the map number and the zone byte under the own character give a music type,
// and the type (with the season) gives the tune file's name.

#include <cstdint>
#include <string>

namespace kovrane {

// A local calendar day; month 1..12.
struct LocalDate {
    int32_t month = 1;
    int32_t day = 1;
};

// The tune of a music type on a day (Audio::tuneName asks localDateSource for today): the towns and two
// field types play the winter tune late in December.
std::string tuneOfType(uint32_t type, LocalDate date);

// The day the tunes are chosen by; tests put their own day in place.
using LocalDateSource = LocalDate (*)();
extern LocalDateSource localDateSource;
LocalDate systemLocalDate();

inline const char* const loginTune = "login_sound";

}  // namespace kovrane
