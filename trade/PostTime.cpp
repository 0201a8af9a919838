#include "trade/PostTime.h"

#include <ctime>
#include <limits>

namespace kovrane {

std::string formatPostTime(int64_t time) {
    // The C library would render a negative time too; a stamp before 1970 is no real mail or post.
    if (time < 0 || time > std::numeric_limits<time_t>::max()) return std::string();
    const time_t t = static_cast<time_t>(time);
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::string();
    char buffer[32];
    if (std::strftime(buffer, sizeof buffer, "%y/%m/%d %H:%M", &local) == 0) return std::string();
    return buffer;
}

}  // namespace kovrane
