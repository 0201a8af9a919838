#include "content/ContentFixture.h"
#include "content/Content.h"
#include "content/Http.h"
#include "content/Module.h"
#include "content/StartSet.h"
#include "core/Clock.h"
#include "support/ClosedPorts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace kovrane::phone {
namespace {

using Reply = test::ScriptedServer::Reply;

// Each case runs its requests on a fresh thread, so no kept connection leaks between cases.
template <class F>
void onThread(F f) {
    std::thread t(f);
    t.join();
}

std::string ok(const std::string& body, const std::string& more = {}) {
    return "HTTP/1.1 200 OK\r\n" + more + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A listener on 127.0.0.1 whose connections the test's own code serves, one
// after another, for answers the scripted server cannot give.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    std::thread thread;
    explicit Listener(std::function<void(int)> serve) {
        fd = test::listenOnLoopback(port, 4);
        thread = std::thread([this, serve] {
            for (;;) {
                int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (c < 0) return;
                serve(c);
            }
        });
    }
    ~Listener() {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        thread.join();
    }
};

// Reads a request head; false when the client went away first.
bool readHead(int fd) {
    std::string buffer;
    char piece[1024];
    while (buffer.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(fd, piece, sizeof piece, 0);
        if (n <= 0) return false;
        buffer.append(piece, static_cast<size_t>(n));
    }
    return true;
}

struct HttpCase : ::testing::Test {
    test::TempDir store;
    test::ScopedCwd in{store.path};
    std::vector<std::string> log() const { return test::readLines(store.file("client.log")); }
    size_t logged(const std::string& text) const {
        auto l = log();
        return static_cast<size_t>(std::count_if(l.begin(), l.end(), [&](const std::string& s) {
            return s.find(text) != std::string::npos;
        }));
    }
    void TearDown() override { resetRun(); }
};

TEST_F(HttpCase, RequestHeadIsExactlyWhatIsSpecified) {
    test::ScriptedServer server({{ok("a")}, {ok("b")}});
    std::string key(32, 'e');
    test::setUpContent(store.path, server.port, {}, key);
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/index", a, 100, "If-None-Match: \"t1\"\r\n"), 200);
        setContentServer({"127.0.0.1"}, server.port, "");
        EXPECT_EQ(contentGet("/f/a%20b.png", a, 100), 200);
    });
    ASSERT_EQ(server.heads.size(), 2u);
    std::string host = "Host: 127.0.0.1:" + std::to_string(server.port) + "\r\n";
    EXPECT_EQ(server.heads[0], "GET /index HTTP/1.1\r\n" + host + "X-App-Key: " + key + "\r\nIf-None-Match: \"t1\"\r\n\r\n");
    EXPECT_EQ(server.heads[1], "GET /f/a%20b.png HTTP/1.1\r\n" + host + "\r\n");
    EXPECT_EQ(logged(key), 0u);
    EXPECT_EQ(logged("with the app key"), 1u);
}

TEST_F(HttpCase, KeptConnectionsAndWhatCloses) {
    struct Case {
        std::string reply;
        bool closeAfter;  // the server closes after sending
        bool kept;        // the next request goes on the same connection
        int status;
        std::string body;
    } cases[] = {
        {ok("hello"), false, true, 200, "hello"},
        {"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi", false, false, 200, "hi"},
        {"HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nhi", false, false, 200, "hi"},
        {"HTTP/1.1 200 OK\r\n\r\nuntil the close", true, false, 200, "until the close"},
        {"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", false, true, 404, ""},
    };
    for (const auto& c : cases) {
        test::ScriptedServer server({{c.reply, c.closeAfter}, {ok("next")}});
        test::setUpContent(store.path, server.port);
        onThread([&] {
            ContentAnswer a;
            EXPECT_EQ(contentGet("/one", a, 1000), c.status) << c.reply;
            EXPECT_EQ(a.body, c.body);
            EXPECT_EQ(contentGet("/two", a, 1000), 200);
            EXPECT_EQ(a.body, "next");
        });
        ASSERT_EQ(server.connectionOfHead.size(), 2u);
        EXPECT_EQ(server.connectionOfHead[0] == server.connectionOfHead[1], c.kept) << c.reply;
    }
}

TEST_F(HttpCase, HeadValues) {
    struct Case {
        std::string head;
        int status;
        int64_t length;
        std::string etag;
        bool close;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nETag: \"AbC\"\r\nContent-Length: 5", 200, 5, "\"AbC\"", false},
        {"HTTP/1.1 200 OK\r\netag:   \"x\"  \r\ncontent-length:    12", 200, 12, "\"x\"", false},
        {"HTTP/1.1 304 Not Modified\r\nETAG: W/\"y\"", 304, -1, "W/\"y\"", false},
        {"HTTP/1.0 200 OK", 200, -1, "", true},
        {"HTTP/1.1 200 OK\r\nCONNECTION: Close", 200, -1, "", true},
        {"HTTP/1.1 2", 0, -1, "", false},
        {"HTTP/1.1 200 OK\r\nETag: \"a\x01b\"", 200, -1, "", false},  // control bytes: no tag
        {"HTTP/1.1 200 OK\r\nX-ETag: \"no\"", 200, -1, "", false},
        // The status is three digits: a longer number does not wrap round to one.
        {"HTTP/1.1 4294967496 OK", 0, -1, "", false},
        {"HTTP/1.1 2000 OK", 0, -1, "", false},
        {"HTTP/1.1 -200 OK", 0, -1, "", false},
        {"HTTP/1.1 +200 OK", 0, -1, "", false},
        {"HTTP/1.1  200 OK", 0, -1, "", false},
        {"HTTP/1.1 20 OK\r\n", 0, -1, "", false},
        {"HTTP/1.1 404\r\nETag: \"n\"", 404, -1, "\"n\"", false},
    };
    for (const auto& c : cases) {
        AnswerHead h = parseHead(c.head);
        EXPECT_EQ(h.status, c.status) << c.head;
        EXPECT_EQ(h.length, c.length) << c.head;
        EXPECT_EQ(h.etag, c.etag) << c.head;
        EXPECT_EQ(h.closeAfter, c.close) << c.head;
    }
    EXPECT_TRUE(parseHead("HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked").chunked);
    EXPECT_TRUE(parseHead("HTTP/1.1 200 OK\r\nServer: content/1").fromContentServer);
    EXPECT_FALSE(parseHead("HTTP/1.1 200 OK\r\nServer: nginx").fromContentServer);
    EXPECT_TRUE(parseHead("HTTP/1.1 200 OK\r\nContent-Length: -3").length < 0);
    EXPECT_TRUE(parseHead("HTTP/1.1 200 OK\r\nContent-Length: x").badLength);
}

TEST_F(HttpCase, AnswersThatAreFailures) {
    struct Case {
        const char* what;
        std::string reply;
        bool closeAfter;
    } cases[] = {
        {"body ends before its length", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", true},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", false},
        {"broken chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", true},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nabc", true},
        {"some bytes, no head", "HTTP/1.1 200 OK\r\nContent-Le", true},
    };
    for (const auto& c : cases) {
        test::ScriptedServer server({{c.reply, c.closeAfter}, {ok("after")}});
        test::setUpContent(store.path, server.port);
        onThread([&] {
            ContentAnswer a;
            EXPECT_EQ(contentGet("/f/x", a, 1000), -1) << c.what;
            EXPECT_TRUE(a.body.empty()) << c.what;
            // No hold-off: the next request goes out and succeeds.
            EXPECT_EQ(contentGet("/f/y", a, 1000), 200) << c.what;
        });
    }
}

// After a conditional request, the plain one follows any answer; after none (-1) only a connection that closed before
// a byte is worth it: a silent or trickling server would cost its deadline a second time.
TEST(HttpAskAgain, ThePlainRequestFollowsAnAnswerOrAConnectionClosedEarly) {
    struct Case {
        int32_t status;
        NoAnswer failure;
        bool plainly;
    } const cases[] = {
        {503, NoAnswer::none, true},         {404, NoAnswer::none, true},
        {200, NoAnswer::tooBig, true},       // an answer came, however it ended
        {-1, NoAnswer::closedEarly, true},   {-1, NoAnswer::silent, false},
        {-1, NoAnswer::tooSlow, false},      {-1, NoAnswer::tooBig, false},
        {-1, NoAnswer::none, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(worthAskingPlainly(c.status, c.failure), c.plainly)
            << c.status << " " << static_cast<int>(c.failure);
}

TEST_F(HttpCase, AStatusThatWrapsRoundIsNoStatus) {
    test::ScriptedServer server({{"HTTP/1.1 4294967496 OK\r\nContent-Length: 4\r\n\r\nfake"}});
    test::setUpContent(store.path, server.port);
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/index", a, 100), 0);
        std::string body;
        EXPECT_FALSE(contentBody("/index", body, 100));
        EXPECT_TRUE(body.empty());
    });
}

// The reader's end of a connection the test serves: the client runs in this
// process, so its socket is one of ours. -1 when not found.
int readerEndOf(int served) {
    sockaddr_in mine {}, peer {};
    socklen_t n = sizeof mine;
    if (::getsockname(served, reinterpret_cast<sockaddr*>(&mine), &n) != 0) return -1;
    n = sizeof peer;
    if (::getpeername(served, reinterpret_cast<sockaddr*>(&peer), &n) != 0) return -1;
    for (int fd = 0; fd < 4096; ++fd) {
        if (fd == served) continue;
        sockaddr_in a {}, b {};
        socklen_t an = sizeof a, bn = sizeof b;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &an) != 0 || a.sin_family != AF_INET) continue;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&b), &bn) != 0) continue;
        if (a.sin_port == peer.sin_port && b.sin_port == mine.sin_port) return fd;
    }
    return -1;
}

// Sends its answer in pieces and moves the driven clock on by stepMs with each:
// a line as slow as the test likes, without the test waiting for it. Before
// each step it waits (in real time) until the reader has taken all but two
// pieces, so a busy machine cannot leave the reader seconds of driven time
// behind the line.
struct SlowAnswer {
    std::string answer;
    size_t atOnce;     // bytes sent together before the slow part
    size_t piece;      // then this many bytes a step
    double stepMs;     // driven time a step takes
    std::atomic<size_t> sent{0};
    void serve(int fd) {
        if (readHead(fd)) {
            auto send = [&](size_t from, size_t n) {
                return ::send(fd, answer.data() + from, n, MSG_NOSIGNAL) == static_cast<ssize_t>(n);
            };
            int reader = readerEndOf(fd);
            auto readerKeepsUp = [&] {
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                int unread = 0;
                while (reader >= 0 && ::ioctl(reader, FIONREAD, &unread) == 0 &&
                       static_cast<size_t>(unread) > 2 * piece && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
            size_t at = std::min(atOnce, answer.size());
            bool ok = send(0, at);
            while (ok && at < answer.size()) {
                std::this_thread::sleep_for(std::chrono::microseconds(500));
                readerKeepsUp();
                clock::driven()->advanceMs(stepMs);
                size_t n = std::min(piece, answer.size() - at);
                ok = send(at, n);
                if (ok) at += n;
            }
            sent = at;
        }
        ::close(fd);  // a clean close: it ends a body of unknown length
    }
};

// The deadline follows the bytes that arrive, not the length the server claims.
TEST_F(HttpCase, EachAnswerHasADeadlineItsBytesEarn) {
    const std::string head100 = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n";
    // A byte short of the most the caller takes: once worth 34 minutes of waiting.
    const std::string headNearTheCap = "HTTP/1.1 200 OK\r\nContent-Length: 67108863\r\n\r\n";
    const std::string big(4 << 20, 'b');
    struct Case {
        const char* what;
        std::string answer;
        size_t atOnce, piece;
        double stepMs;
        int64_t maxBytes;
        int status;
    } cases[] = {
        {"the head a byte every 2 s", ok(std::string(10, 'x')), 0, 1, 2000, 1000, -1},
        {"a body of 100 bytes, a byte every 2 s", head100 + std::string(100, 'x'), head100.size(), 1, 2000, 1000,
         -1},
        {"64 MiB less a byte announced, a byte every 3 s", headNearTheCap + std::string(100, 'x'),
         headNearTheCap.size(), 1, 3000, 64 << 20, -1},
        {"no length, a byte every 2 s", "HTTP/1.1 200 OK\r\n\r\n" + std::string(100, 'x'), 19, 1, 2000, 1000, -1},
        // Without a length the bytes so far count, not the most the caller takes.
        {"no length, a byte every 2 s, up to 64 MiB", "HTTP/1.1 200 OK\r\n\r\n" + std::string(100, 'x'), 19, 1, 2000,
         64 << 20, -1},
        {"4 MiB without a length at 64 KiB a second", "HTTP/1.1 200 OK\r\n\r\n" + big, 19, 65536, 1000, 8 << 20, 200},
        // 64 s for the whole answer: more than the head's 20 s, within what 4 MiB may take.
        {"4 MiB at 64 KiB a second", ok(big), 0, 65536, 1000, 8 << 20, 200},
    };
    for (auto& c : cases) {
        test::DrivenClock clock;
        SlowAnswer slow{c.answer, c.atOnce, c.piece, c.stepMs};
        size_t slowLines = logged("answer too slow");
        {
            Listener listener([&](int fd) { slow.serve(fd); });
            test::setUpContent(store.path, listener.port);
            onThread([&] {
                ContentAnswer a;
                EXPECT_EQ(contentGet("/f/slow", a, c.maxBytes), c.status) << c.what;
                if (c.status == 200) EXPECT_EQ(a.body.size(), big.size()) << c.what;
                else EXPECT_TRUE(a.body.empty()) << c.what;
            });
        }
        if (c.status == 200) {
            EXPECT_EQ(slow.sent.load(), c.answer.size()) << c.what;
            EXPECT_EQ(logged("answer too slow"), slowLines) << c.what;
        } else {
            // Given up after about 20 s of a line that would have taken over 200 s.
            EXPECT_LT(slow.sent.load(), c.atOnce + 30) << c.what;
            EXPECT_EQ(logged("answer too slow"), slowLines + 1) << c.what;
        }
    }
}

// The content server's lying trickle: it announces a length, then sends a byte every 300 ms. A length
// the caller takes ends at the grace, one above it at once. Each call has a bound of its own: with the
// rule broken the claimed length would hold it for half an hour; the server then goes away.
TEST_F(HttpCase, ATrickleThatClaimsALengthEndsAtTheGraceOrAtOnce) {
    test::ContentTree tree(1);
    struct Case {
        const char* claim;
        int64_t graceMs;
        const char* line;
        int64_t atLeastMs, belowMs;
        NoAnswer failure;
    } cases[] = {
        {"67108863", 1000, "answer too slow (1 s): /index", 900, 8000, NoAnswer::tooSlow},
        {"4294967296", 20000, "answer too big (4294967296 bytes): /index", 0, 2500, NoAnswer::tooBig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claim);
        std::optional<test::ContentServerProcess> server;
        server.emplace(tree.dir.path,
                       std::vector<std::string>{"--fault", "liar:/index", "--claim-length", c.claim, "--trickle-ms", "300"});
        ASSERT_NE(server->port, 0);
        test::setUpContent(store.path, server->port);
        test::ShortAnswerGrace grace(c.graceMs);
        const size_t before = logged(c.line);
        const auto start = std::chrono::steady_clock::now();
        ContentAnswer a;
        int status = 0;
        const bool inTime = test::endsWithin(static_cast<int>(2 * c.belowMs), [&] { status = contentGet("/index", a, 64 << 20); },
                                             [&] { server.reset(); });
        ASSERT_TRUE(inTime) << "still waiting after " << 2 * c.belowMs << " ms";
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(status, -1);
        EXPECT_TRUE(a.body.empty());
        EXPECT_EQ(a.failure, c.failure);
        EXPECT_GE(ms, c.atLeastMs);
        EXPECT_LT(ms, c.belowMs);
        EXPECT_EQ(logged(c.line), before + 1);
        EXPECT_EQ(server->count("/index"), 1u);
    }
}

TEST_F(HttpCase, ABodyWithoutLengthCutByAConnectionErrorIsAFailure) {
    // The answer has no length; the connection then breaks off with a reset
    // instead of closing, so the body may be cut anywhere.
    Listener listener([](int fd) {
        if (readHead(fd)) {
            std::string part = "HTTP/1.1 200 OK\r\n\r\nthe first half of a fi";
            ::send(fd, part.data(), part.size(), MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        ::close(fd);
    });
    test::setUpContent(store.path, listener.port);
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/f/ui/cut.png", a, 1000), -1);
        EXPECT_TRUE(a.body.empty());
        // Nor is it stored as the current copy.
        EXPECT_FALSE(fetchOne("ui/cut.png", ListingEntry{22, 1600000000}));
    });
    EXPECT_FALSE(std::filesystem::exists(contentPath("ui/cut.png")));
}

TEST_F(HttpCase, BodilessAnswersEndAtOnce) {
    struct Case {
        std::string reply;
        bool keep;  // the next request goes over the same connection
    };
    const Case cases[] = {
        {"HTTP/1.1 304 Not Modified\r\nETag: \"t\"\r\n\r\n", true},
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 500\r\n\r\n", true},
        {"HTTP/1.1 204 No Content\r\n\r\n", true},
        // Bytes after a head that ends the answer are no answer of ours.
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 4\r\n\r\nJUNK", false},
        {"HTTP/1.1 204 No Content\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nwrong", false},
    };
    for (const auto& row : cases) {
        const std::string& reply = row.reply;
        const bool keep = row.keep;
        test::ScriptedServer server({{reply}, {ok("next")}});  // the connection stays open
        test::setUpContent(store.path, server.port);
        onThread([&] {
            ContentAnswer a;
            auto start = std::chrono::steady_clock::now();
            int status = contentGet("/index", a, 1000);
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << reply;
            EXPECT_TRUE(status == 304 || status == 204) << reply;
            EXPECT_TRUE(a.body.empty());
            EXPECT_EQ(contentGet("/two", a, 1000), 200);
            EXPECT_EQ(a.body, "next");
        });
        EXPECT_EQ(server.connectionOfHead[0] == server.connectionOfHead[1], keep) << reply;
    }
}

TEST_F(HttpCase, ByteLimits) {
    test::ScriptedServer server({{ok("12345")},
                                 {ok("123456")},
                                 {"HTTP/1.1 200 OK\r\n\r\n123456", true},
                                 {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabcJUNK"},
                                 {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nxyzJUNK"},
                                 {ok("fresh")}});
    test::setUpContent(store.path, server.port);
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/exact", a, 5), 200);
        EXPECT_EQ(a.body, "12345");
        EXPECT_EQ(contentGet("/over", a, 5), -1);
        EXPECT_EQ(contentGet("/unknown-length", a, 5), -1);
        EXPECT_EQ(contentGet("/more-than-its-length", a, 100), 200);
        EXPECT_EQ(a.body, "abc");
        // The limit is the answer's: bytes that came after it do not count.
        EXPECT_EQ(contentGet("/followed-past-the-limit", a, 5), 200);
        EXPECT_EQ(a.body, "xyz");
        // What came after the body is not taken for the next answer: a new connection.
        EXPECT_EQ(contentGet("/next", a, 100), 200);
        EXPECT_EQ(a.body, "fresh");
    });
    EXPECT_EQ(logged("answer too big (6 bytes): /over"), 1u);
    EXPECT_EQ(logged("answer too big: /unknown-length"), 1u);
    EXPECT_NE(server.connectionOfHead[3], server.connectionOfHead[4]);
    EXPECT_NE(server.connectionOfHead[4], server.connectionOfHead[5]);
}

// Records the most room it was ever asked to hold.
class HttpRoomWatch final : public BodySink {
public:
    void begin(int32_t, int64_t) override { bytes_.clear(); }
    char* room(size_t n) override {
        most = std::max(most, filled_ + n);  // the room asked for past what was taken
        if (bytes_.size() < filled_ + n) bytes_.resize(filled_ + n);
        return bytes_.data() + filled_;
    }
    void took(size_t n) override { filled_ += n; }
    int64_t size() const override { return static_cast<int64_t>(filled_); }
    size_t most = 0;

private:
    std::string bytes_;
    size_t filled_ = 0;
};

TEST_F(HttpCase, ABodyWithoutLengthIsReadToItsLimitAndNoFurther) {
    // Part of the body comes with the head, the rest after it: no room past the limit either way.
    const std::string answer = "HTTP/1.1 200 OK\r\n\r\n" + std::string(300000, 'z');
    test::ScriptedServer server({{answer, true}, {answer, true}});
    test::setUpContent(store.path, server.port);
    onThread([&] {
        ContentAnswer a;
        HttpRoomWatch sink;
        EXPECT_EQ(contentGetTo("/datapack", a, sink, 100000), -1);
        EXPECT_LE(sink.most, 100001u);
        // A limit below what came with the head.
        HttpRoomWatch small;
        EXPECT_EQ(contentGetTo("/datapack", a, small, 100), -1);
        EXPECT_LE(small.most, 101u);
    });
    EXPECT_EQ(logged("answer too big: /datapack"), 2u);
}

TEST_F(HttpCase, AKeptConnectionTheServerClosedIsTriedOnceMore) {
    test::ScriptedServer server({{ok("one"), true}, {ok("two")}});
    test::setUpContent(store.path, server.port);
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/one", a, 100), 200);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(contentGet("/two", a, 100), 200);
        EXPECT_EQ(a.body, "two");
    });
    EXPECT_EQ(server.accepted.load(), 2);
}

TEST_F(HttpCase, NoAnswerSetsTheHoldOff) {
    test::ClosedPorts closed;
    const uint16_t closedPort = closed.port;

    test::DrivenClock clock;
    clock.advanceMs(1000);
    test::setUpContent(store.path, closedPort);
    std::string line = "can't reach the content server at 127.0.0.1:" + std::to_string(closedPort);
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/index", a, 100), -1);
        EXPECT_EQ(contentGet("/index", a, 100), -1);  // within 10 s: not even tried
        EXPECT_EQ(logged(line), 1u);
        EXPECT_EQ(takeStats().asks, 1);
        clock.advanceMs(10001);
        EXPECT_EQ(contentGet("/index", a, 100), -1);
        EXPECT_EQ(logged(line), 2u);
        resetHoldOff();
        EXPECT_EQ(contentGet("/index", a, 100), -1);
        EXPECT_EQ(logged(line), 3u);
    });
}

TEST_F(HttpCase, TheNextAddressWhenTheFirstIsNoContentServer) {
    test::ScriptedServer server({{ok("not me", "Server: other\r\n")},
                                 {ok("me", "Server: content\r\n")},
                                 {ok("me again", "Server: content\r\n")}});
    test::setUpContent(store.path, server.port);
    setContentServer({"127.0.0.1", "localhost"}, server.port, "");
    onThread([&] {
        ContentAnswer a;
        EXPECT_EQ(contentGet("/index", a, 100), 200);
        EXPECT_EQ(a.body, "me");
        EXPECT_EQ(serverAddress(), "localhost");
        EXPECT_EQ(contentGet("/index", a, 100), 200);
    });
    EXPECT_EQ(logged("content now from localhost (127.0.0.1:" + std::to_string(server.port) + " not reached)"), 1u);
    EXPECT_NE(server.heads[2].find("\r\nHost: localhost:"), std::string::npos);
}

TEST_F(HttpCase, StatisticsCountTheGameLoopApart) {
    test::ScriptedServer server({{ok("abcd")}, {ok("ef")}});
    test::setUpContent(store.path, server.port);
    onThread([&] {
        ContentAnswer a;
        contentGet("/worker", a, 100);
    });
    module().gameLoopThread = std::this_thread::get_id();
    ContentAnswer a;
    contentGet("/f/from-the-loop", a, 100);
    module().gameLoopThread = std::thread::id();
    Stats s = takeStats();
    EXPECT_EQ(s.asks, 2);
    EXPECT_EQ(s.bytesReceived, 6);
    EXPECT_EQ(s.mainThreadAsks, 1);
    EXPECT_EQ(s.lastFile, "/f/from-the-loop");
}

}  // namespace
}  // namespace kovrane::phone
