// libFuzzer target: the HTTPS client's answer callbacks. A TLS server of the target's
// own (the test CA's localhost certificate) answers each request with the input's
// bytes after byte 0 as they are, then closes; httpsGet takes the answer through
// libcurl into its header and body callbacks. Byte 0: bit 0 a 16-byte limit (else
// 1 MiB), bit 1 a range request of bytes 0..9. Whatever the bytes, a failed answer
// has no body, a body is only that of a 200 or 206 within the limit, and the tag is
// ASCII and at most 255 bytes.

#include "content/Https.h"
#include "fuzz/FuzzSupport.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

using namespace kovrane;

namespace {
std::mutex g_lock;
std::string g_answer;  // what the server sends to the next request
uint16_t g_port = 0;

void serve(SSL_CTX* ctx, int listener) {
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string head;
            char buffer[4096];
            while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
                const int got = SSL_read(ssl, buffer, sizeof buffer);
                if (got <= 0) break;
                head.append(buffer, static_cast<size_t>(got));
            }
            std::string answer;
            {
                std::lock_guard<std::mutex> hold(g_lock);
                answer = g_answer;
            }
            size_t sent = 0;
            while (sent < answer.size()) {
                const int put = SSL_write(ssl, answer.data() + sent,
                                          static_cast<int>(std::min<size_t>(answer.size() - sent, INT_MAX)));
                if (put <= 0) break;
                sent += static_cast<size_t>(put);
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string folder = fuzz::setUpStorage("https-fuzz");
    const std::string ca = folder + "/ca";
    const std::string command = std::string("'") + KOVRANE_SOURCE_ROOT + "/tools/make-test-ca.sh' '" + ca + "'";
    if (std::system(command.c_str()) != 0) fuzz::fail("making the test CA", __FILE__, __LINE__);
    phone::setHttpsCaFile(ca + "/ca.pem");

    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, (ca + "/localhost.pem").c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, (ca + "/localhost.key").c_str(), SSL_FILETYPE_PEM) != 1)
        fuzz::fail("the server's certificate", __FILE__, __LINE__);
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        fuzz::fail("listening", __FILE__, __LINE__);
    g_port = ntohs(addr.sin_port);
    std::thread(serve, ctx, listener).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    {
        std::lock_guard<std::mutex> hold(g_lock);
        g_answer.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    }
    const int64_t maxBytes = (data[0] & 1) ? 16 : 1 << 20;
    const bool range = (data[0] & 2) != 0;
    const phone::ContentAnswer answer = phone::httpsGet("https://127.0.0.1:" + std::to_string(g_port) + "/pics/a.png", maxBytes,
                                                 range ? 0 : -1, range ? 9 : -1, 3000, 3000, "");
    if (answer.status != 200 && answer.status != 206) FUZZ_CHECK(answer.body.empty());
    FUZZ_CHECK(static_cast<int64_t>(answer.body.size()) <= maxBytes);
    if (range && !answer.body.empty()) FUZZ_CHECK(answer.status == 206 && answer.body.size() == 10);
    FUZZ_CHECK(answer.etag.size() <= 255);
    for (char c : answer.etag) FUZZ_CHECK(static_cast<unsigned char>(c) < 128);
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
