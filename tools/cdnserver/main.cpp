// A local CDN and picture server for the test world: HTTPS on 127.0.0.1 with a
// certificate made at test set-up (tools/make-test-ca.sh), a request log and
// fault switches.
//
//   kovrane_cdnserver --root DIR --cert FILE --key FILE [--port N] [--log FILE]
//                     [--fault NAME[:PATH-PREFIX]]... [--status CODE:PATH-PREFIX]...
//                     [--switches FILE] [--stall-ms N] [--trickle-ms N] [--claim-length N]
//
// It prints "port N" once it listens. DIR is a content tree as the content
// server serves it:
//   /c/f/<name>?v=...            the content file <name> of the tree
//   /c/p/<folder>/_.dpak?v=...   the folder's files as one DPAK (/c/p/_.dpak: the top folder)
//   any other path               the file under DIR/_cdn/ (c/index.z, the data pack's copy, ...)
// The query is ignored. Every 200 carries an ETag (a hash of its body); an
// If-None-Match with that tag gets 304. "Range: bytes=A-B" gets 206 (416 when it
// starts past the end).
//
// Faults, for requests whose path begins with the prefix (every request without one):
//   short     a whole 200 answer one byte shorter than the file
//   cut       announces the whole length, sends half the body, closes
//   wrong     the right length, one byte changed
//   redirect  302 to the same address, no body
//   stall     sends the head and half the body, then nothing for --stall-ms (60000), then closes
//   trickle   sends the head, then the body a byte every --trickle-ms (2000) while the client reads
//   liar      announces --claim-length bytes (4294967296) whatever the answer, then sends the body and
//             filler a byte every --trickle-ms until the client goes or the claim is met
//   drop      closes the connection without an answer
//   silent    reads the request and never answers; the connection stays open until the client closes it
//   norange   answers a range request with 200 and the whole body
//   folded    the head's first line after the status is a folded one (starts with a blank)
// --status CODE:PREFIX answers CODE with an empty body (429, 404, 500, ...).
// --switches FILE is read again at each request: lines "fault NAME[:PREFIX]" and
// "status CODE:PREFIX" added to the switches of the command line, so a test can
// change them while the server runs.
//
// Request log, one line per request:
//   "<connection> GET <target> -> <status> <body bytes> <fault|-> | <header>: <value> | ..."
// with the request's header lines in the order they came. A connection whose TLS
// handshake fails logs "<connection> handshake failed"; one that ends before its
// first request "<connection> closed without a request".

#include "../contentserver/Tree.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using contentserver::FileEntry;

struct Switches {
    std::vector<std::pair<std::string, std::string>> faults;  // name, prefix
    std::vector<std::pair<int, std::string>> statuses;        // code, prefix
};

struct Config {
    contentserver::Tree tree;
    std::string logPath;
    std::string switchesPath;
    Switches fixed;
    int stallMs = 60000;
    int trickleMs = 2000;
    int64_t claimLength = 4294967296;
    int port = 0;
} g;

std::mutex g_logLock;
std::atomic<int> g_connections{0};

void addSwitch(Switches& s, const std::string& kind, const std::string& value) {
    size_t colon = value.find(':');
    std::string head = value.substr(0, colon);
    std::string prefix = colon == std::string::npos ? "" : value.substr(colon + 1);
    if (kind == "fault") s.faults.emplace_back(head, prefix);
    else if (kind == "status") s.statuses.emplace_back(std::atoi(head.c_str()), prefix);
}

Switches currentSwitches() {
    Switches s = g.fixed;
    if (g.switchesPath.empty()) return s;
    std::string text = contentserver::readWhole(g.switchesPath);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        size_t blank = line.find(' ');
        if (blank != std::string::npos) addSwitch(s, line.substr(0, blank), line.substr(blank + 1));
    }
    return s;
}

bool startsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

void logLine(const std::string& line) {
    if (g.logPath.empty()) return;
    std::lock_guard<std::mutex> lock(g_logLock);
    if (FILE* f = std::fopen(g.logPath.c_str(), "a")) {
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

struct Answer {
    int status = 404;
    std::string body;
    bool found = false;
    std::string extra;  // further head lines
};

// range: the request's "bytes=A-B", empty for none. A file under _cdn is read only as far as the
// range asks (program files are brought in pieces of a far larger file).
Answer serve(const std::string& path, const std::string& range) {
    Answer a;
    bool ok = true;
    const contentserver::Tree& t = g.tree;
    if (startsWith(path, "/c/f/")) {
        std::string name = contentserver::percentDecode(path.substr(5), ok);
        if (!ok || !contentserver::safeName(name)) return Answer{400, {}, false, {}};
        size_t slash = name.rfind('/');
        std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
        std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
        if (const auto* files = t.folder(folder))
            for (const FileEntry& f : *files)
                if (f.name == file) a = Answer{200, contentserver::readWhole(t.path(folder, file)), true, {}};
        return a;
    }
    if (startsWith(path, "/c/p/") && path.size() >= 11 && path.compare(path.size() - 6, 6, "_.dpak") == 0) {
        std::string inner = path.substr(5, path.size() - 11);  // "<folder>/" or ""
        if (!inner.empty() && inner.back() != '/') return a;
        if (!inner.empty()) inner.pop_back();
        std::string folder = contentserver::percentDecode(inner, ok);
        if (!ok || (!folder.empty() && !contentserver::safeName(folder))) return Answer{400, {}, false, {}};
        const auto* files = t.folder(folder);
        if (!files) return a;
        std::vector<const FileEntry*> all;
        for (const FileEntry& f : *files) all.push_back(&f);
        a = Answer{200, contentserver::dpakHead(all), true, {}};
        for (const auto& part : contentserver::dpakBodies(t, folder, all)) a.body += contentserver::readPart(part);
        return a;
    }
    std::string name = contentserver::percentDecode(path.size() > 1 ? path.substr(1) : "", ok);
    if (!ok || !contentserver::safeName(name)) return Answer{400, {}, false, {}};
    std::string file = t.root + "/_cdn/" + name;
    int64_t first = 0, last = 0, total = 0;
    if (!range.empty() && contentserver::parseRange(range, first, last)) {
        if (!contentserver::readRange(file, first, last, a.body, total)) return a;
        a.found = true;
        if (a.body.empty()) {
            a.status = 416;
            a.extra = "Content-Range: bytes */" + std::to_string(total) + "\r\n";
        } else {
            a.status = 206;
            a.extra = "Content-Range: bytes " + std::to_string(first) + "-" +
                      std::to_string(first + static_cast<int64_t>(a.body.size()) - 1) + "/" + std::to_string(total) +
                      "\r\n";
        }
        return a;
    }
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        std::fclose(f);
        a = Answer{200, contentserver::readWhole(file), true, {}};
    }
    return a;
}

bool sendAll(SSL* ssl, const char* data, size_t n) {
    while (n > 0) {
        int w = SSL_write(ssl, data, static_cast<int>(std::min<size_t>(n, 1 << 20)));
        if (w <= 0) return false;
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
bool sendAll(SSL* ssl, const std::string& s) { return sendAll(ssl, s.data(), s.size()); }

bool readHead(SSL* ssl, std::string& buffer, std::string& head) {
    return contentserver::readRequestHead(buffer, head, [ssl](char* piece, size_t size) {
        return static_cast<long>(SSL_read(ssl, piece, static_cast<int>(size)));
    });
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void connection(SSL_CTX* ctx, int fd) {
    int id = ++g_connections;
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
        logLine(std::to_string(id) + " handshake failed");
        SSL_free(ssl);
        ::close(fd);
        return;
    }
    std::string buffer, head;
    bool asked = false;
    while (readHead(ssl, buffer, head)) {
        asked = true;
        size_t lineEnd = head.find("\r\n");
        std::string requestLine = head.substr(0, lineEnd);
        char method[16] = {}, target[8192] = {};
        if (std::sscanf(requestLine.c_str(), "%15s %8191s", method, target) != 2) break;
        std::string tgt = target;
        std::string path = tgt.substr(0, tgt.find('?'));
        std::string headerLog, inm, range;
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            std::string line = head.substr(pos, end - pos);
            pos = end + 2;
            headerLog += " | " + line;
            size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = lower(line.substr(0, colon));
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(" \t"));
            if (name == "if-none-match") inm = value;
            if (name == "range") range = value;
        }

        Switches sw = currentSwitches();
        std::string fault = "-";
        for (const auto& [name, prefix] : sw.faults)
            if (startsWith(tgt, prefix)) {
                fault = name;
                break;
            }
        int forced = 0;
        for (const auto& [code, prefix] : sw.statuses)
            if (startsWith(tgt, prefix)) forced = code;

        auto logIt = [&](int status, size_t bytes) {
            logLine(std::to_string(id) + " " + method + " " + tgt + " -> " + std::to_string(status) + " " +
                    std::to_string(bytes) + " " + fault + headerLog);
        };
        if (fault == "drop") {
            logIt(0, 0);
            break;
        }
        if (fault == "silent") {
            logIt(0, 0);
            // Whatever else comes on the connection goes unanswered too, until the client gives up.
            char sink[4096];
            while (SSL_read(ssl, sink, sizeof sink) > 0) {
            }
            break;
        }

        Answer a;
        std::string etag, extra;
        if (std::strcmp(method, "GET") != 0) a.status = 400;
        else if (forced) a.status = forced;
        else if (fault == "redirect") {
            a.status = 302;
            extra = "Location: https://127.0.0.1:" + std::to_string(g.port) + tgt + "\r\n";
        } else a = serve(path, fault == "norange" ? "" : range);
        extra += a.extra;
        if (a.status == 200) {
            etag = contentserver::quotedTag(a.body);
            long long first = -1, last = -1;
            if (!inm.empty() && inm == etag) {
                a.status = 304;
            } else if (!range.empty() && fault != "norange" &&
                       std::sscanf(range.c_str(), "bytes=%lld-%lld", &first, &last) == 2 && first >= 0 &&
                       last >= first) {
                long long size = static_cast<long long>(a.body.size());
                if (first >= size) {
                    a.status = 416;
                    extra = "Content-Range: bytes */" + std::to_string(size) + "\r\n";
                } else {
                    if (last >= size) last = size - 1;
                    extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                            std::to_string(size) + "\r\n";
                    a.body = a.body.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
                    a.status = 206;
                }
            }
        }
        if (a.status != 200 && a.status != 206) a.body.clear();
        bool whole = a.status == 200 || a.status == 206;
        if (whole && fault == "short" && !a.body.empty()) a.body.pop_back();
        if (whole && fault == "wrong" && !a.body.empty()) a.body[a.body.size() / 2] ^= 0x5a;

        std::string h = "HTTP/1.1 " + std::to_string(a.status) + " " + contentserver::httpReason(a.status) + "\r\n";
        if (fault == "folded") h += "\tX-Folded: y\r\n";
        h += "Server: cdn\r\n";
        if (!etag.empty()) h += "ETag: " + etag + "\r\n";
        h += extra;
        h += "Content-Length: " + std::to_string(fault == "liar" ? g.claimLength : static_cast<int64_t>(a.body.size())) +
             "\r\n\r\n";
        logIt(a.status, a.body.size());
        bool sent = sendAll(ssl, h);
        if (fault == "liar") {
            for (int64_t at = 0; sent && at < g.claimLength; ++at) {
                std::this_thread::sleep_for(std::chrono::milliseconds(g.trickleMs));
                const char byte = at < static_cast<int64_t>(a.body.size()) ? a.body[static_cast<size_t>(at)] : 'x';
                sent = sendAll(ssl, &byte, 1);
            }
            break;  // the connection is not used again
        }
        if (whole && (fault == "cut" || fault == "stall")) {
            if (sent) sent = sendAll(ssl, a.body.data(), a.body.size() / 2);
            if (fault == "stall") std::this_thread::sleep_for(std::chrono::milliseconds(g.stallMs));
            break;
        }
        if (whole && fault == "trickle") {
            for (size_t i = 0; sent && i < a.body.size(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(g.trickleMs));
                sent = sendAll(ssl, a.body.data() + i, 1);
            }
        } else if (sent) {
            sent = sendAll(ssl, a.body);
        }
        if (!sent) break;
    }
    // A client that refuses the certificate after the handshake (its host name) leaves here.
    if (!asked) logLine(std::to_string(id) + " closed without a request");
    SSL_shutdown(ssl);
    SSL_free(ssl);
    ::close(fd);
}

void usage(const char* self) {
    std::fprintf(stderr,
                 "usage: %s --root DIR --cert FILE --key FILE [--port N] [--log FILE] [--fault NAME[:PREFIX]]... "
                 "[--status CODE:PREFIX]... [--switches FILE] [--stall-ms N] [--trickle-ms N] [--claim-length N]\n",
                 self);
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    std::string root, cert, key;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--root") root = next();
        else if (a == "--cert") cert = next();
        else if (a == "--key") key = next();
        else if (a == "--port") g.port = std::atoi(next().c_str());
        else if (a == "--log") g.logPath = next();
        else if (a == "--switches") g.switchesPath = next();
        else if (a == "--stall-ms") g.stallMs = std::atoi(next().c_str());
        else if (a == "--trickle-ms") g.trickleMs = std::atoi(next().c_str());
        else if (a == "--claim-length") g.claimLength = std::atoll(next().c_str());
        else if (a == "--fault") addSwitch(g.fixed, "fault", next());
        else if (a == "--status") addSwitch(g.fixed, "status", next());
        else {
            usage(argv[0]);
            return 2;
        }
    }
    if (root.empty() || cert.empty() || key.empty() || !g.tree.scan(root)) {
        usage(argv[0]);
        std::fprintf(stderr, "no content folder at %s, or no certificate\n", root.c_str());
        return 2;
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(ctx, cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1) {
        ERR_print_errors_fp(stderr);
        return 1;
    }
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Only a named port needs the option (an earlier server's connections may wait out their close
    // there); on a free one it would let the fake game server bind the same port before this listens.
    int one = 1;
    if (g.port != 0) ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(g.port));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 128) != 0) {
        std::perror("listen");
        return 1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    g.port = ntohs(addr.sin_port);
    std::printf("port %d\n", g.port);
    std::fflush(stdout);
    while (true) {
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::thread(connection, ctx, fd).detach();
    }
}
