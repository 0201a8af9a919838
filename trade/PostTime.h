#pragma once
// The time of a mail or a post as the player reads it.

#include <cstdint>
#include <string>

namespace kovrane {

// The time stamp (seconds) in local time as "%y/%m/%d %H:%M"; empty when it cannot be shown in local time.
std::string formatPostTime(int64_t time);

}  // namespace kovrane
