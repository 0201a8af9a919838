#include "content/Https.h"

#include "content/Module.h"

#include <curl/curl.h>
#include <openssl/crypto.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace kovrane::phone {

namespace {

// The settings outlive the module's other state: a call may still run while the
// process exits.
struct CaSetting {
    std::mutex lock;
    std::string file;
};
CaSetting& caSetting() {
    static auto* s = new CaSetting;
    return *s;
}

// Process-wide curl state, made at the first call and never taken down. Name
// look-ups are shared between all calls through the share handle. Connections
// stay in multi handles: libcurl's shared connection cache is not safe between
// threads, and a TLS session shared with OpenSSL is changed by the connection
// that resumes it. A call borrows an idle multi handle (with the connections it
// kept) and runs a fresh easy handle in it: an easy handle used again keeps a
// pointer to the last answer's freed header lines, which libcurl 7.88 reads when
// the next answer starts with a folded line.
struct CurlSession {
    CURLSH* share = nullptr;
    std::mutex shareLocks[CURL_LOCK_DATA_LAST];
    std::mutex idleLock;
    struct Idle {
        CURLM* multi;
        std::string place;  // where its last call went, see placeOf
    };
    std::vector<Idle> idle;  // oldest first
};

// More idle multi handles than this are closed, with their connections.
constexpr size_t maxIdleHandles = 8;

void lockShare(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) static_cast<CurlSession*>(user)->shareLocks[data].lock();
}

void unlockShare(CURL*, curl_lock_data data, void* user) {
    if (data >= 0 && data < CURL_LOCK_DATA_LAST) static_cast<CurlSession*>(user)->shareLocks[data].unlock();
}

CurlSession* openSession() {
    static CurlSession* session = []() -> CurlSession* {
        // OpenSSL would tear itself down at exit while a fetch thread may still be in a call or
        // freeing its thread state (a double free now and then); the process's end frees it all.
        // This must be OpenSSL's first initialisation to take effect, so it comes before curl's.
        OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        auto* s = new CurlSession;
        s->share = curl_share_init();
        if (s->share) {
            curl_share_setopt(s->share, CURLSHOPT_USERDATA, s);
            curl_share_setopt(s->share, CURLSHOPT_LOCKFUNC, lockShare);
            curl_share_setopt(s->share, CURLSHOPT_UNLOCKFUNC, unlockShare);
            curl_share_setopt(s->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        }
        return s;
    }();
    return session;
}

// A multi handle that last went to the same host and port most likely holds a
// connection libcurl can take again (it checks that the TLS settings match).
std::string placeOf(const HttpsTarget& target) { return target.host + ":" + std::to_string(target.port); }

CURLM* borrowMulti(CurlSession& s, const std::string& place) {
    {
        std::lock_guard<std::mutex> hold(s.idleLock);
        if (!s.idle.empty()) {
            auto pick = s.idle.end() - 1;
            for (auto it = s.idle.rbegin(); it != s.idle.rend(); ++it)
                if (it->place == place) {
                    pick = std::prev(it.base());
                    break;
                }
            CURLM* multi = pick->multi;
            s.idle.erase(pick);
            return multi;
        }
    }
    return curl_multi_init();
}

void giveBack(CurlSession& s, CURLM* multi, std::string place) {
    CURLM* surplus = nullptr;
    {
        std::lock_guard<std::mutex> hold(s.idleLock);
        if (s.idle.size() >= maxIdleHandles) {
            surplus = s.idle.front().multi;
            s.idle.erase(s.idle.begin());
        }
        s.idle.push_back(CurlSession::Idle{multi, std::move(place)});
    }
    if (surplus) curl_multi_cleanup(surplus);
}

// Runs one transfer to its end in the multi handle; the limits are the easy
// handle's own (connect time, callbacks).
CURLcode runTransfer(CURLM* multi, CURL* curl) {
    if (curl_multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (int running = 1; running;) {
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // At most a second between turns, so the progress callback sees stalls.
        if (running && curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left))
        if (message->msg == CURLMSG_DONE && message->easy_handle == curl) result = message->data.result;
    curl_multi_remove_handle(multi, curl);
    return result;
}

using Clock = std::chrono::steady_clock;

struct Call {
    CURL* curl = nullptr;
    int64_t maxBytes = 0;
    std::string body;
    std::string etag;
    bool overLimit = false;
    int64_t claimed = -1;     // a refused announced length
    bool headSeen = false;    // a byte of the answer came
    NoAnswer failure = NoAnswer::none;
    int64_t limitHitMs = 0;   // the time limit that ended the answer
    bool stalled = false;     // that limit was the stall, not the whole answer's deadline
    int32_t stallMs = 0;
    bool sent = false;  // the request is on its way, on a new or a kept connection
    Clock::time_point sentAt;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDown = -1;
};

bool startsWithNoCase(const char* s, size_t n, const char* word) {
    size_t w = std::strlen(word);
    if (n < w) return false;
    for (size_t i = 0; i < w; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The length a head line announces, -1 for none or one that is no number (a
// number too long for 64 bits reads as the largest).
int64_t announcedLength(const char* data, size_t n) {
    if (!startsWithNoCase(data, n, "content-length:")) return -1;
    std::string value(data + 15, n - 15);
    size_t i = value.find_first_not_of(" \t");
    if (i == std::string::npos || value[i] < '0' || value[i] > '9') return -1;
    return std::strtoll(value.c_str() + i, nullptr, 10);
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    Call& call = *static_cast<Call*>(user);
    size_t n = size * count;
    call.lastActivity = Clock::now();
    call.headSeen = true;
    // Each answer's head starts with its status line; only the last answer's tag counts.
    if (startsWithNoCase(data, n, "http/")) call.etag.clear();
    if (int64_t length = announcedLength(data, n); length >= 0) {
        long status = 0;
        curl_easy_getinfo(call.curl, CURLINFO_RESPONSE_CODE, &status);
        if (lengthRefused(static_cast<int32_t>(status), length, call.maxBytes)) {
            call.overLimit = true;
            call.claimed = length;
            return 0;  // ends the transfer before any of the body comes
        }
    }
    if (!startsWithNoCase(data, n, "etag:")) return n;
    size_t begin = 5, end = n;
    while (begin < end && (data[begin] == ' ' || data[begin] == '\t')) ++begin;
    while (end > begin && (data[end - 1] == '\r' || data[end - 1] == '\n' || data[end - 1] == ' ' ||
                           data[end - 1] == '\t'))
        --end;
    call.etag.clear();
    // A tag the answer's 256-unit buffer would not hold is no tag.
    if (end - begin > 255) return n;
    for (size_t i = begin; i < end; ++i)
        if (static_cast<unsigned char>(data[i]) < 128) call.etag.push_back(data[i]);
    return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    Call& call = *static_cast<Call*>(user);
    size_t n = size * count;
    call.lastActivity = Clock::now();
    long status = 0;
    curl_easy_getinfo(call.curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200 && status != 206) return n;  // only these bodies are read
    if (static_cast<int64_t>(call.body.size()) + static_cast<int64_t>(n) > call.maxBytes) {
        call.overLimit = true;
        return 0;  // ends the transfer
    }
    call.body.append(data, n);
    return n;
}

// Called when the connection stands, just before the request goes; a kept
// connection has no connect or handshake time to go by.
int onRequestReady(void* user, char*, char*, int, int) {
    Call& call = *static_cast<Call*>(user);
    call.sent = true;
    call.lastActivity = call.sentAt = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Once the connection stands (the connect has its own limit) the answer may
// not stall longer than the send-and-receive limit, and the whole of it has
// the content server's deadline, earned by the bytes that came, not by the
// length announced.
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    Call& call = *static_cast<Call*>(user);
    Clock::time_point now = Clock::now();
    if (!call.sent) return 0;
    auto ms = [&](Clock::time_point since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
    };
    auto end = [&](int64_t limitMs, bool stall) {
        call.stalled = stall;
        call.failure = call.headSeen || dlnow > 0 ? NoAnswer::tooSlow : NoAnswer::silent;
        call.limitHitMs = limitMs;
        return 1;
    };
    if (int64_t limitMs = answerLimitMs(dlnow); ms(call.sentAt) >= limitMs) return end(limitMs, false);
    if (dlnow + ulnow != call.lastDown) {
        call.lastDown = dlnow + ulnow;
        call.lastActivity = now;
        return 0;
    }
    return call.stallMs > 0 && ms(call.lastActivity) > call.stallMs ? end(call.stallMs, true) : 0;
}

// "64 MiB" for a whole number of MiB, else the bytes.
std::string limitText(int64_t bytes) {
    if (bytes > 0 && bytes % 1048576 == 0) return std::to_string(bytes / 1048576) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// One line for each failure that cost a deadline or was refused on its length.
void logFailure(const Call& call, const std::string& address) {
    const char* where = address.c_str();
    switch (call.failure) {
        case NoAnswer::silent:
            log("no answer in %lld s: %s", static_cast<long long>(call.limitHitMs / 1000), where);
            break;
        case NoAnswer::tooSlow:
            if (call.stalled)
                log("answer stalled (%lld s without a byte): %s", static_cast<long long>(call.limitHitMs / 1000), where);
            else
                log("answer too slow (%lld s): %s", static_cast<long long>(call.limitHitMs / 1000), where);
            break;
        case NoAnswer::tooBig:
            if (call.claimed >= 0)
                log("answer claims %lld bytes, more than %s: %s", static_cast<long long>(call.claimed),
                    limitText(call.maxBytes).c_str(), where);
            else
                log("answer too big (more than %s): %s", limitText(call.maxBytes).c_str(), where);
            break;
        default:
            break;
    }
}

ContentAnswer failed() { return ContentAnswer{-1, {}, {}}; }

}  // namespace

void setHttpsCaFile(const std::string& path) {
    CaSetting& setting = caSetting();
    std::lock_guard<std::mutex> lock(setting.lock);
    setting.file = path;
}

std::string httpsCaFile() {
    CaSetting& setting = caSetting();
    std::lock_guard<std::mutex> lock(setting.lock);
    return setting.file;
}

bool splitHttpsUrl(const std::string& url, HttpsTarget& out) {
    if (url.size() <= 8 || url.compare(0, 8, "https://") != 0) return false;
    std::string rest = url.substr(8);
    size_t slash = rest.find('/');
    std::string hostPart = rest.substr(0, slash);
    out.path = slash == std::string::npos ? "/" : rest.substr(slash);
    out.port = 443;
    size_t colon = hostPart.find(':');
    if (colon != std::string::npos && hostPart.find(']') == std::string::npos) {
        out.port = static_cast<uint16_t>(std::atol(hostPart.c_str() + colon + 1));
        hostPart.resize(colon);
    }
    out.host = hostPart;
    return true;
}

ContentAnswer httpsGet(const std::string& url, int64_t maxBytes, int64_t rangeFirst, int64_t rangeLast,
                       int32_t resolveAndConnectMs, int32_t sendAndReceiveMs, const std::string& ifNoneMatch) {
    const bool ranged = rangeFirst >= 0;
    HttpsTarget target;
    if (!splitHttpsUrl(url, target) || maxBytes < 0) return failed();
    if (ranged && (rangeLast < rangeFirst || maxBytes < rangeLast - rangeFirst + 1)) return failed();
    CurlSession* session = openSession();
    if (!session) return failed();

    // The host and path as split, the port on its own: the address is not re-read.
    std::string address = "https://" + target.host + target.path;
    std::string caFile = httpsCaFile();
    std::string place = placeOf(target);
    CURLM* multi = borrowMulti(*session, place);
    if (!multi) return failed();
    Call call;
    call.curl = curl_easy_init();
    if (!call.curl) {
        giveBack(*session, multi, std::move(place));
        return failed();
    }
    if (session->share) curl_easy_setopt(call.curl, CURLOPT_SHARE, session->share);
    call.maxBytes = maxBytes;
    call.stallMs = sendAndReceiveMs > 0 ? sendAndReceiveMs : 0;

    curl_slist* headers = curl_slist_append(nullptr, "Accept-Encoding: identity");
    if (ranged)
        headers = curl_slist_append(headers, ("Range: bytes=" + std::to_string(rangeFirst) + "-" +
                                              std::to_string(rangeLast)).c_str());
    if (!ifNoneMatch.empty()) headers = curl_slist_append(headers, ("If-None-Match: " + ifNoneMatch).c_str());
    headers = curl_slist_append(headers, "Accept:");  // no accept types

    CURL* c = call.curl;
    curl_easy_setopt(c, CURLOPT_URL, address.c_str());
    curl_easy_setopt(c, CURLOPT_PORT, static_cast<long>(target.port));
    curl_easy_setopt(c, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Torvanex");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl takes a kept connection or TLS session again only when these
    // settings match the ones it was made with, so a changed CA file connects anew.
    if (!caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(resolveAndConnectMs > 0 ? resolveAndConnectMs : 0));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &call);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &call);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &call);
    curl_easy_setopt(c, CURLOPT_PREREQFUNCTION, onRequestReady);
    curl_easy_setopt(c, CURLOPT_PREREQDATA, &call);

    CURLcode result = runTransfer(multi, c);
    long code = -1;
    if (result == CURLE_OK && curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) code = -1;
    curl_easy_cleanup(c);
    curl_slist_free_all(headers);
    // A transfer that ended early (a limit, a stall, a cut body) had its
    // connection closed by libcurl; only whole answers leave one to take again.
    giveBack(*session, multi, std::move(place));

    if (call.overLimit) call.failure = NoAnswer::tooBig;
    if (call.failure == NoAnswer::none && !call.headSeen &&
        (result == CURLE_GOT_NOTHING || result == CURLE_RECV_ERROR || result == CURLE_SEND_ERROR))
        call.failure = NoAnswer::closedEarly;
    logFailure(call, "https://" + target.host + ":" + std::to_string(target.port) + target.path);

    ContentAnswer answer;
    answer.failure = call.failure;
    answer.etag = std::move(call.etag);
    answer.status = result == CURLE_OK && code > 0 ? static_cast<int32_t>(code) : -1;
    if (call.overLimit) answer.status = -1;
    if (ranged) {
        if (answer.status == 200) answer.status = -1;  // a server that ignores the range
        if (answer.status == 206 && static_cast<int64_t>(call.body.size()) != rangeLast - rangeFirst + 1)
            answer.status = -1;
    }
    if (answer.status == 200 || answer.status == 206) answer.body = std::move(call.body);
    return answer;
}

}  // namespace kovrane::phone
