// A local content server for the test world: plain HTTP/1.1 on 127.0.0.1,
// serving a content tree's index, listings, files, packs and batches, with a
// request log and fault switches.
//
//   kovrane_contentserver --root DIR [--port N] [--log FILE] [--key-file FILE]
//                         [--fault NAME[:PATH-PREFIX]]... [--status CODE:PATH-PREFIX]... [--slow-ms N]
//                         [--unavailable N[:PATH-PREFIX]] [--drop-from N] [--trickle-ms N] [--claim-length N]
//
// It prints "port N" once it listens. Top-level names beginning with '_' are
// the server's own: _server/startlist and _server/cdnpin.txt are served as
// /startlist and /update/data/cdnpin.txt, _server/update/manifest.txt and _server/update/data/ as the
// signed update list /update/manifest.txt and its data files /update/data/..., and _server/datapack.z as /datapack
// with the tag of _server/datapack.etag (else one made from its bytes).
//
// Faults, for requests whose path begins with the prefix (every request without one):
//   short        announces the whole length, sends half the body, closes
//   badchunk     a chunked body with broken framing, then closes
//   nolen304     a 304 without Content-Length on a connection it keeps open
//   slow         the body in 4 KiB pieces, --slow-ms (30) apart
//   refuse       closes the connection without an answer
//   wronglength  sends 16 more bytes than its Content-Length and keeps the connection
//   grow         /f/ bodies 5 bytes longer than listed (a file changed after its index)
//   http10       answers as HTTP/1.0 and closes
//   closeafter   closes the connection after each answer without saying so
//   nolength     no Content-Length; the close ends the body
//   noserver     no "Server: content" line in the head
//   connclose    says "Connection: close" in the head and closes after the answer
//   headonly     sends the head (with the body's Content-Length), then closes at once
//   norange      answers a range request for a program file with 200 and the whole file
//   shortrange   answers a range request for a program file with a 206 one byte short
//   liar         announces --claim-length bytes (4294967296) whatever the answer, then sends the body and
//                filler a byte every --trickle-ms (3000) until the client goes or the claim is met
//   silent       reads the request and never answers; the connection stays open until the client closes it
//
// /update/<name> serves the program file _server/update/<name>, whole or the bytes a
// "Range: bytes=A-B" line asks for (206 with Content-Range; 416 past its end).
// --drop-from N closes the connection without an answer to a ranged request for a
// program file that starts at byte N or later: a link lost half-way through a file.
//
// --unavailable N answers 503 to the first N requests whose path begins with the
// prefix (every request without one), then serves them as usual.
//
// /kf is the customer support page the game server sends players to, with the
// conversation's token in its query: a page of its own in the local world, and
// the token never reaches the log ("/kf?t=(hidden)").

#include "Tree.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using contentserver::FileEntry;
using contentserver::FilePart;
using contentserver::Tree;

struct Fault {
    std::string name;
    std::string prefix;
};

struct Config {
    Tree tree;
    std::string logPath;
    std::string key;  // required app key; empty: none required
    std::vector<Fault> faults;
    std::vector<std::pair<int, std::string>> statuses;
    int slowMs = 30;
    int trickleMs = 3000;
    int64_t claimLength = 4294967296;
    int unavailable = 0;  // requests still to be answered 503
    int64_t dropFrom = -1;  // ranged program requests from this byte on get no answer
    std::string unavailablePrefix;
    // The data pack, read once at start.
    bool haveDataPack = false;
    std::string dataPack;
    std::string dataPackTag;
} g;

std::mutex g_logLock;
std::atomic<int> g_connections{0};
std::mutex g_unavailableLock;

// Counts one request against --unavailable; true while it is to be refused.
bool stillUnavailable(const std::string& target) {
    std::lock_guard<std::mutex> lock(g_unavailableLock);
    if (g.unavailable <= 0 || target.compare(0, g.unavailablePrefix.size(), g.unavailablePrefix) != 0) return false;
    --g.unavailable;
    return true;
}

bool hasFault(const std::string& name, const std::string& target) {
    for (const Fault& f : g.faults)
        if (f.name == name && target.compare(0, f.prefix.size(), f.prefix) == 0) return true;
    return false;
}

void logLine(const std::string& line) {
    if (g.logPath.empty()) return;
    std::lock_guard<std::mutex> lock(g_logLock);
    if (FILE* f = std::fopen(g.logPath.c_str(), "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

bool sendAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::send(fd, data, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
bool sendAll(int fd, const std::string& s) { return sendAll(fd, s.data(), s.size()); }

// The body is `body` followed by the file parts, which are read when they are
// sent (the kernel copies them straight from the page cache).
struct Answer {
    int status = 404;
    std::string body;
    std::string etag;
    std::vector<FilePart> parts;
    std::string extra;  // further head lines

    int64_t length() const {
        int64_t n = static_cast<int64_t>(body.size());
        for (const FilePart& p : parts) n += p.size;
        return n;
    }
    // The whole body in memory, for the faults that change or split it.
    void gather() {
        for (const FilePart& p : parts) body += contentserver::readPart(p);
        parts.clear();
    }
};

// Sends exactly part.size bytes of the file: cut, or padded with zeros when the
// file is shorter now (or gone).
bool sendPart(int fd, const FilePart& part) {
    int64_t left = part.size;
    int in = ::open(part.path.c_str(), O_RDONLY | O_CLOEXEC);
    while (in >= 0 && left > 0) {
        ssize_t n = ::sendfile(fd, in, nullptr, static_cast<size_t>(std::min<int64_t>(left, 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EINVAL && errno != ENOSYS) {
            ::close(in);
            return false;
        }
        if (n <= 0) break;  // end of the file (or no sendfile here): padded below
        left -= n;
    }
    if (in >= 0) ::close(in);
    if (left > 0) {
        std::string rest = contentserver::readPart(FilePart{part.path, part.size}).substr(static_cast<size_t>(part.size - left));
        return sendAll(fd, rest);
    }
    return true;
}

// The support page: the local world keeps the conversation in the game server, so the page says where it goes on.
const char* const supportPage =
    "<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\"><title>고객센터</title></head>\n"
    "<body><h1>고객센터</h1>\n<p>테스트 세계의 고객센터예요. 대화는 게임 안의 고객센터 창에서 이어져요.</p>\n"
    "</body></html>\n";

bool isSupportPage(const std::string& target) { return target == "/kf" || target.rfind("/kf?", 0) == 0; }

// The request target as the log shows it: the support page's token hidden.
std::string loggedTarget(const std::string& target) {
    return isSupportPage(target) && target.size() > 3 ? "/kf?t=(hidden)" : target;
}

// A program file of a new build, whole or the asked range.
void serveProgram(const Tree& t, const std::string& name, const std::map<std::string, std::string>& headers,
                  Answer& a) {
    const std::string file = t.root + "/_server/update/" + name;
    const std::string target = "/update/" + name;
    auto range = headers.find("range");
    int64_t first = 0, last = 0, total = 0;
    bool ranged = range != headers.end() && contentserver::parseRange(range->second, first, last) &&
                  !hasFault("norange", target);
    if (!ranged) {
        if (!contentserver::readRange(file, 0, INT64_MAX - 1, a.body, total)) return;
        a.status = 200;
        return;
    }
    if (!contentserver::readRange(file, first, last, a.body, total)) return;
    if (a.body.empty()) {
        a.status = 416;
        a.extra = "Content-Range: bytes */" + std::to_string(total) + "\r\n";
        return;
    }
    if (hasFault("shortrange", target)) a.body.pop_back();
    a.status = 206;
    a.extra = "Content-Range: bytes " + std::to_string(first) + "-" +
              std::to_string(first + static_cast<int64_t>(a.body.size()) - 1) + "/" + std::to_string(total) + "\r\n";
}

Answer serve(const std::string& target, const std::map<std::string, std::string>& headers) {
    Answer a;
    const Tree& t = g.tree;
    std::string path = target, query;
    if (size_t q = target.find('?'); q != std::string::npos) {
        path = target.substr(0, q);
        query = target.substr(q + 1);
    }
    bool ok = true;
    auto decoded = [&](const std::string& s) { return contentserver::percentDecode(s, ok); };
    if (path == "/index") {
        auto inm = headers.find("if-none-match");
        a.etag = t.etag;
        if (inm != headers.end() && inm->second == t.etag) a.status = 304;
        else a.status = 200, a.body = t.indexZ;
    } else if (path.rfind("/ls/", 0) == 0) {
        std::string folder = decoded(path.substr(4));
        if (!ok || (!folder.empty() && !contentserver::safeName(folder))) return Answer{400, {}, {}, {}, {}};
        const auto* files = t.folder(folder);
        a.status = 200;
        if (files) a.body = t.listingText(*files);
    } else if (path.rfind("/f/", 0) == 0) {
        std::string name = decoded(path.substr(3));
        if (!ok || !contentserver::safeName(name)) return Answer{400, {}, {}, {}, {}};
        size_t slash = name.rfind('/');
        std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
        std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        if (const auto* files = t.folder(folder))
            for (const FileEntry& f : *files)
                if (f.name == file) {
                    // The file as it is now: its size when asked, its bytes when sent.
                    a.status = 200;
                    struct stat st {};
                    std::string on = t.path(folder, file);
                    a.parts = {FilePart{on, ::stat(on.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0}};
                }
    } else if (path.rfind("/pack/", 0) == 0 || path.rfind("/some/", 0) == 0) {
        bool some = path[1] == 's';
        std::string folder = decoded(path.substr(some ? 6 : 6));
        if (!ok || (!folder.empty() && !contentserver::safeName(folder))) return Answer{400, {}, {}, {}, {}};
        const auto* files = t.folder(folder);
        if (!files) return a;
        std::vector<const FileEntry*> chosen;
        if (!some) {
            for (const FileEntry& f : *files) chosen.push_back(&f);
        } else {
            if (query.rfind("f=", 0) != 0) return Answer{400, {}, {}, {}, {}};
            size_t pos = 2;
            while (pos <= query.size()) {
                size_t comma = query.find(',', pos);
                if (comma == std::string::npos) comma = query.size();
                std::string name = decoded(query.substr(pos, comma - pos));
                if (!ok) return Answer{400, {}, {}, {}, {}};
                for (const FileEntry& f : *files)
                    if (f.name == name) chosen.push_back(&f);
                pos = comma + 1;
            }
        }
        a.status = 200;
        a.body = contentserver::dpakHead(chosen);
        a.parts = contentserver::dpakBodies(t, folder, chosen);
    } else if (path == "/kf") {
        a.status = 200;
        a.body = supportPage;
    } else if (path == "/datapack") {
        if (!g.haveDataPack) return a;
        a.etag = g.dataPackTag;
        auto inm = headers.find("if-none-match");
        if (inm != headers.end() && inm->second == g.dataPackTag) a.status = 304;
        else a.status = 200, a.body = g.dataPack;
    } else if (std::string name = path.rfind("/update/", 0) == 0 ? path.substr(8) : "";
               !name.empty() && name != "manifest.txt" && contentserver::safeName(name) &&
               name.find('/') == std::string::npos) {
        serveProgram(t, name, headers, a);
    } else if (path == "/startlist" || path == "/update/data/cdnpin.txt" || path == "/update/manifest.txt" ||
               path.rfind("/update/data/", 0) == 0) {
        std::string file;
        if (path == "/startlist") file = t.root + "/_server/startlist";
        else if (path == "/update/data/cdnpin.txt") file = t.root + "/_server/cdnpin.txt";
        else {
            // the publisher's update list and its data files
            std::string name = decoded(path.substr(8));
            if (!ok || !contentserver::safeName(name)) return Answer{400, {}, {}, {}, {}};
            file = t.root + "/_server/update/" + name;
        }
        struct stat st {};
        if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            a.status = 200;
            a.body = contentserver::readWhole(file);
        }
    }
    return a;
}

// Reads one request head; false when the connection ended first.
bool readHead(int fd, std::string& buffer, std::string& head) {
    return contentserver::readRequestHead(buffer, head,
                                          [fd](char* piece, size_t size) { return static_cast<long>(::recv(fd, piece, size, 0)); });
}

void connection(int fd) {
    int id = ++g_connections;
    std::string buffer, head;
    while (readHead(fd, buffer, head)) {
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        char method[16] = {}, target[8192] = {};
        if (std::sscanf(requestLine.c_str(), "%15s %8191s", method, target) != 2) break;
        std::map<std::string, std::string> headers;
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            if (size_t colon = line.find(':'); colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(" \t"));
                headers[name] = value;
            }
            pos = end + 2;
        }
        std::string tgt = target;
        auto inm = headers.find("if-none-match");
        auto key = headers.find("x-app-key");
        std::string keyWord = key == headers.end() ? "no" : (!g.key.empty() && key->second == g.key ? "yes" : "bad");
        if (key != headers.end() && g.key.empty()) keyWord = "sent";

        std::string fault = "-";
        for (const char* name : {"refuse", "short", "badchunk", "nolen304", "slow", "wronglength", "grow", "http10",
                                 "closeafter", "nolength", "noserver", "connclose", "headonly", "norange", "shortrange", "liar",
                                 "silent"})
            if (hasFault(name, tgt)) {
                fault = name;
                break;
            }
        auto logIt = [&](int status, size_t bytes) {
            logLine(std::to_string(id) + " " + method + " " + loggedTarget(tgt) + " inm=" +
                    (inm == headers.end() ? std::string("-") : inm->second) + " key=" + keyWord + " -> " +
                    std::to_string(status) + " " + std::to_string(bytes) + " " + fault);
        };
        int64_t rangeFirst = -1, rangeLast = -1;
        if (auto range = headers.find("range"); g.dropFrom >= 0 && range != headers.end() &&
                                                 tgt.rfind("/update/", 0) == 0 &&
                                                 contentserver::parseRange(range->second, rangeFirst, rangeLast) &&
                                                 rangeFirst >= g.dropFrom)
            fault = "dropfrom";
        if (fault == "refuse" || fault == "dropfrom") {
            logIt(0, 0);
            break;
        }
        if (fault == "silent") {
            logIt(0, 0);
            // Whatever else comes on the connection goes unanswered too, until the client gives up.
            char sink[4096];
            while (::recv(fd, sink, sizeof sink, 0) > 0) {
            }
            break;
        }
        Answer a;
        if (std::strcmp(method, "GET") != 0) a.status = 400;
        else if (!g.key.empty() && keyWord != "yes") a.status = 403;
        else a = serve(tgt, headers);
        for (const auto& [code, prefix] : g.statuses)
            if (tgt.compare(0, prefix.size(), prefix) == 0) a = Answer{code, {}, {}, {}, {}};
        if (stillUnavailable(tgt)) a = Answer{503, {}, {}, {}, {}};
        bool plain = fault == "-" || fault == "grow" || fault == "http10" || fault == "closeafter" || fault == "nolength" ||
                     fault == "nolen304" || fault == "noserver" || fault == "connclose";
        if (fault == "grow" || (!plain && fault != "headonly")) a.gather();
        if (fault == "grow" && a.status == 200 && tgt.rfind("/f/", 0) == 0) a.body += "GROWN";
        bool bodiless = a.status == 304 || a.status == 204;
        if (bodiless) {
            a.body.clear();
            a.parts.clear();
        }

        std::string h = std::string(fault == "http10" ? "HTTP/1.0 " : "HTTP/1.1 ") + std::to_string(a.status) + " " +
                        contentserver::httpReason(a.status) + "\r\n";
        if (fault != "noserver") h += "Server: content\r\n";
        if (fault == "connclose") h += "Connection: close\r\n";
        if (!a.etag.empty()) h += "ETag: " + a.etag + "\r\n";
        h += a.extra;
        if (isSupportPage(tgt) && a.status == 200) h += "Content-Type: text/html; charset=utf-8\r\n";
        bool closeAfter = fault == "short" || fault == "badchunk" || fault == "http10" || fault == "closeafter" ||
                          fault == "nolength" || fault == "connclose" || fault == "headonly";
        if (fault == "badchunk") h += "Transfer-Encoding: chunked\r\n";
        else if (fault == "liar") h += "Content-Length: " + std::to_string(g.claimLength) + "\r\n";
        else if (fault == "nolength" || (fault == "nolen304" && bodiless)) {
        } else h += "Content-Length: " + std::to_string(a.length()) + "\r\n";
        h += "\r\n";
        logIt(a.status, static_cast<size_t>(a.length()));
        bool sent;
        if (plain) {
            // The head and what is in memory in one send; the files follow from the page
            // cache, corked so that many small files leave as full segments.
            h += a.body;
            int cork = a.parts.empty() ? 0 : 1;
            if (cork) ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
            sent = sendAll(fd, h.data(), h.size());
            for (size_t i = 0; sent && i < a.parts.size(); ++i) sent = sendPart(fd, a.parts[i]);
            if (cork) {
                cork = 0;
                ::setsockopt(fd, IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
            }
        } else if (fault == "wronglength") {
            // The extra bytes come with the answer, also after an empty body (data pack: a 404 of /datapack).
            sent = sendAll(fd, h + a.body + "JUNKJUNKJUNKJUNK");
        } else {
            sent = sendAll(fd, h);
        }
        if (sent && !plain && fault != "wronglength") {
            if (fault == "headonly") sent = true;  // the body never follows
            else if (fault == "short") sent = sendAll(fd, a.body.data(), a.body.size() / 2);
            else if (fault == "badchunk") sent = sendAll(fd, "zz\r\nnot a chunk\r\n");
            else if (fault == "liar") {
                for (int64_t at = 0; sent && at < g.claimLength; ++at) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(g.trickleMs));
                    const char byte = at < static_cast<int64_t>(a.body.size()) ? a.body[static_cast<size_t>(at)] : 'x';
                    sent = sendAll(fd, &byte, 1);
                }
                sent = false;  // the connection is not used again
            }
            else if (fault == "slow") {
                for (size_t at = 0; sent && at < a.body.size(); at += 4096) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(g.slowMs));
                    sent = sendAll(fd, a.body.data() + at, std::min<size_t>(4096, a.body.size() - at));
                }
            } else {
                sent = sendAll(fd, a.body);
            }
        }
        if (!sent || closeAfter) break;
    }
    ::close(fd);
}

void usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s --root DIR [--port N] [--log FILE] [--key-file FILE] [--fault NAME[:PREFIX]]... "
                 "[--status CODE:PREFIX]... [--slow-ms N] [--unavailable N[:PREFIX]] [--drop-from N] [--trickle-ms N] "
                 "[--claim-length N]\n",
                 self);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string root;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--root") root = next();
        else if (a == "--port") port = std::atoi(next().c_str());
        else if (a == "--log") g.logPath = next();
        else if (a == "--key-file") {
            std::string k = contentserver::readWhole(next());
            while (!k.empty() && (k.back() == '\n' || k.back() == '\r' || k.back() == ' ')) k.pop_back();
            g.key = k;
        } else if (a == "--fault") {
            std::string f = next();
            size_t colon = f.find(':');
            g.faults.push_back(colon == std::string::npos ? Fault{f, ""} : Fault{f.substr(0, colon), f.substr(colon + 1)});
        } else if (a == "--status") {
            std::string s = next();
            size_t colon = s.find(':');
            g.statuses.emplace_back(std::atoi(s.substr(0, colon).c_str()),
                                    colon == std::string::npos ? "" : s.substr(colon + 1));
        } else if (a == "--unavailable") {
            std::string u = next();
            size_t colon = u.find(':');
            g.unavailable = std::atoi(u.substr(0, colon).c_str());
            g.unavailablePrefix = colon == std::string::npos ? "" : u.substr(colon + 1);
        } else if (a == "--drop-from") {
            g.dropFrom = std::atoll(next().c_str());
        } else if (a == "--slow-ms") {
            g.slowMs = std::atoi(next().c_str());
        } else if (a == "--trickle-ms") {
            g.trickleMs = std::atoi(next().c_str());
        } else if (a == "--claim-length") {
            g.claimLength = std::atoll(next().c_str());
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    if (root.empty() || !g.tree.scan(root)) {
        usage(argv[0]);
        std::fprintf(stderr, "no content folder at %s\n", root.c_str());
        return 2;
    }
    if (FILE* f = std::fopen((root + "/_server/datapack.z").c_str(), "rb")) {
        std::fclose(f);
        g.haveDataPack = true;
        g.dataPack = contentserver::readWhole(root + "/_server/datapack.z");
        std::string tag = contentserver::readWhole(root + "/_server/datapack.etag");
        while (!tag.empty() && (tag.back() == '\n' || tag.back() == '\r' || tag.back() == ' ')) tag.pop_back();
        if (tag.empty()) tag = contentserver::quotedTag(g.dataPack);
        g.dataPackTag = tag;
    }
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only a named port needs the option (an earlier server's connections may wait out their close
    // there); on a free one it would let the fake game server bind the same port before this listens.
    int one = 1;
    if (port != 0) ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 128) != 0) {
        std::perror("listen");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("port %d\n", ntohs(addr.sin_port));
    std::printf("index %s, %zu folders\n", g.tree.etag.c_str(), g.tree.folders.size());
    std::fflush(stdout);
    while (true) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::thread(connection, fd).detach();
    }
}
