#pragma once
// Placeholder until the HTTPS client lands: its declaration as its owner gives it.
#include "content/Http.h"

#include <cstdint>
#include <string>

namespace kovrane::phone {
ContentAnswer httpsGet(const std::string& url, int64_t maxBytes, int64_t rangeFirst, int64_t rangeLast,
                       int32_t resolveAndConnectMs, int32_t sendAndReceiveMs, const std::string& ifNoneMatch);
}
