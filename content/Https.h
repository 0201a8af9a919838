#pragma once
// The HTTPS client of the CDN and the picture server: one GET of one https
// address per call, with a byte limit and two time-outs chosen by the caller.
// Certificates and host names are always checked; there is no way to turn that
// off. Tests trust their own CA through setHttpsCaFile. Connections are kept
// between calls and taken again only by a call to the same host and port with
// the same trusted certificates.

#include "content/Http.h"

#include <cstdint>
#include <string>

namespace kovrane::phone {

// url: "https://host[:port]/path?query". rangeFirst below 0: no range, else the
// bytes rangeFirst..rangeLast (inclusive). ifNoneMatch: empty for none, else the
// tag as it is (with its quotes). Status -1 with an empty body when no usable
// answer came; the body only for 200 and 206 without a range and for a 206 of
// exactly the asked length with one; the etag whenever the answer had one.
// Redirects are returned, not followed. resolveAndConnectMs bounds the name
// look-up and the connect (TLS handshake included); sendAndReceiveMs is the
// longest time the answer may stall with no byte coming; the whole answer has
// the content server's deadline (answerLimitMs) from its request. A length
// announced above maxBytes ends the call at once (lengthRefused). The answer's
// failure says why none came; silence, a trickle and a refused length each
// log one line.
ContentAnswer httpsGet(const std::string& url, int64_t maxBytes, int64_t rangeFirst, int64_t rangeLast,
                       int32_t resolveAndConnectMs, int32_t sendAndReceiveMs, const std::string& ifNoneMatch);

// The certificates to trust (a PEM file) in place of the system's store; empty
// puts the system's store back. Verification stays on either way.
void setHttpsCaFile(const std::string& path);
std::string httpsCaFile();

// The parts of an https address, as the request uses them; false when the
// address is not one.
struct HttpsTarget {
    std::string host;  // as written, brackets of an IPv6 host kept
    uint16_t port = 443;
    std::string path;  // from the first "/", "/" when there is none
};
bool splitHttpsUrl(const std::string& url, HttpsTarget& out);

}  // namespace kovrane::phone
