#pragma once
// The content server's HTTP client as it read answers before its receives went
// straight into place: a growing string, a copied piece per receive, the body
// cut to its length afterwards. Kept as the reference the current reader must
// agree with, answer for answer.

#include "content/Http.h"

namespace kovrane::phone::reference {

// As httpGet: 1 answer read whole, 0 failed, -1 no connection. Keeps its own
// connection per thread, apart from the current client's.
int httpGet(const std::string& host, const std::string& path, ContentAnswer& answer, int64_t maxBytes,
            const std::string& extraHeaders);
// Closes the calling thread's kept connection of the reference.
void dropKept();

}  // namespace kovrane::phone::reference
