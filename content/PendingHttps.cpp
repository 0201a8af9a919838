// Placeholder until the HTTPS client lands: no answer ever comes.
#include "content/PendingHttps.h"

namespace kovrane::phone {
ContentAnswer httpsGet(const std::string&, int64_t, int64_t, int64_t, int32_t, int32_t, const std::string&) {
    ContentAnswer a;
    a.status = -1;
    return a;
}
}  // namespace kovrane::phone
