#include "content/Https.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace kovrane::phone {

namespace {

std::once_flag g_sessionOnce;
bool g_sessionOk = false;
std::mutex g_caLock;
std::string g_caFile;

bool openSession() {
    std::call_once(g_sessionOnce, [] { g_sessionOk = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return g_sessionOk;
}

using Clock = std::chrono::steady_clock;

struct Call {
    CURL* curl = nullptr;
    int64_t maxBytes = 0;
    std::string body;
    std::string etag;
    bool overLimit = false;
    int32_t stallMs = 0;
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

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    Call& call = *static_cast<Call*>(user);
    size_t n = size * count;
    call.lastActivity = Clock::now();
    // Each answer's head starts with its status line; only the last answer's tag counts.
    if (startsWithNoCase(data, n, "http/")) call.etag.clear();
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

// The send-and-receive limit: the answer may not stall longer than that once
// the connection stands (the connect has its own limit).
int onProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
    Call& call = *static_cast<Call*>(user);
    Clock::time_point now = Clock::now();
    curl_off_t connected = 0;
    curl_easy_getinfo(call.curl, CURLINFO_APPCONNECT_TIME_T, &connected);
    if (connected == 0 || dlnow + ulnow != call.lastDown) {
        call.lastDown = dlnow + ulnow;
        call.lastActivity = now;
        return 0;
    }
    auto quiet = std::chrono::duration_cast<std::chrono::milliseconds>(now - call.lastActivity).count();
    return quiet > call.stallMs ? 1 : 0;
}

ContentAnswer failed() { return ContentAnswer{-1, {}, {}}; }

}  // namespace

void setHttpsCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_caLock);
    g_caFile = path;
}

std::string httpsCaFile() {
    std::lock_guard<std::mutex> lock(g_caLock);
    return g_caFile;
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
    if (!openSession()) return failed();

    Call call;
    call.curl = curl_easy_init();
    if (!call.curl) return failed();
    call.maxBytes = maxBytes;
    call.stallMs = sendAndReceiveMs > 0 ? sendAndReceiveMs : 0;

    // The host and path as split, the port on its own: the address is not re-read.
    std::string address = "https://" + target.host + target.path;
    std::string caFile = httpsCaFile();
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
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2) | static_cast<long>(CURL_SSLVERSION_MAX_DEFAULT));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.empty()) {
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(resolveAndConnectMs > 0 ? resolveAndConnectMs : 0));
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &call);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &call);
    if (call.stallMs > 0) {
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &call);
    }

    CURLcode result = curl_easy_perform(c);
    long code = -1;
    if (result == CURLE_OK && curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code) != CURLE_OK) code = -1;
    curl_slist_free_all(headers);
    curl_easy_cleanup(c);

    ContentAnswer answer;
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
