// The content client's answer reader against the reference reader it replaced:
// generated answers (statuses, lengths that fit, fall short or run over, no
// length, junk after the body, closes, byte limits), sent in uneven pieces, must
// give the same result, body, tag, log lines and kept connection from both.

#include "content/ContentFixture.h"
#include "content/Http.h"
#include "content/HttpReference.h"
#include "content/Module.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace kovrane::phone {
namespace {

struct Script {
    std::string answer;         // what the server sends for "/a"
    // Offsets into the answer, sorted and without duplicates, each at least 1 and below its size,
    // so no send is empty.
    std::vector<size_t> cuts;   // where it pauses between sends
    bool closeAfter = false;    // closes the connection after the answer
    int64_t maxBytes = 0;
    // Shows only the head, cut to 200 characters, because the body is binary. A carriage return
    // becomes a bar and a line feed a space, which keeps the failure message on one line.
    std::string describe() const {
        std::string head = answer.substr(0, std::min<size_t>(answer.find("\r\n\r\n"), 200));
        for (char& c : head)
            if (c == '\r') c = '|';
            else if (c == '\n') c = ' ';
        return head + " [" + std::to_string(answer.size()) + " bytes, limit " + std::to_string(maxBytes) +
               (closeAfter ? ", closes" : "") + ", " + std::to_string(cuts.size()) + " cuts]";
    }
};

// The bytes take all values, zeros and line ends included, so a reader that treats the body as
// text would give a different result.
std::string randomBytes(std::mt19937& random, size_t n) {
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xff);
    return out;
}

// The cases depend on the seed and on the sequence of draws. Adding or removing a draw changes all
// the cases after it, and with them the totals checked at the end of the test.
Script generate(std::mt19937& random) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Script s;
    const int statuses[] = {200, 200, 200, 404, 304, 204, 101, 500};
    int status = statuses[pick(8)];
    // Empty, small, around 65536 (65530 to 65541) and large bodies, so that lengths just below and
    // just above that boundary both occur.
    const size_t sizes[] = {0, 1 + static_cast<size_t>(pick(300)), 65530 + static_cast<size_t>(pick(12)),
                            100000 + static_cast<size_t>(pick(200000))};
    std::string body = randomBytes(random, sizes[pick(4)]);
    // In HTTP these statuses carry no body, whatever length the head gives.
    bool bodiless = status == 304 || status == 204 || status == 101;

    std::string head = pick(10) == 0 ? "HTTP/1.0 " : "HTTP/1.1 ";
    head += std::to_string(status) + " Status\r\nServer: content\r\n";
    // The name's case, the spaces before the value and the one after it vary, since header names
    // ignore case and the surrounding spaces are not part of the value.
    if (pick(3) == 0) head += std::string(pick(2) ? "ETag:" : "etag:  ") + "\"t" + std::to_string(pick(1000)) + "\" \r\n";
    if (pick(8) == 0) head += "Connection: close\r\n";
    // How the head frames the body: exact, shorter than what follows, longer
    // than what is sent, missing, not a number.
    int framing = pick(10);
    int64_t length = static_cast<int64_t>(body.size());
    std::string junk;
    bool mustClose = false;
    if (framing <= 5) {
        head += "Content-Length: " + std::to_string(length) + "\r\n";
    } else if (framing == 6 && length > 0) {
        // At most length - 1, so at least one real body byte lies beyond the stated end, in front
        // of the junk. An empty body cannot be shortened and gets no length header instead.
        length = pick(static_cast<int>(length));
        head += "Content-Length: " + std::to_string(length) + "\r\n";
        junk = "JUNK";
    } else if (framing == 7) {
        head += "Content-Length: " + std::to_string(length + 1 + pick(5000)) + "\r\n";
        // The reader waits for bytes that never come, so only closing the connection ends the
        // answer. Without a body there is nothing to wait for.
        mustClose = !bodiless;
    } else if (framing == 8) {
        head += "Content-Length: x\r\n";
        mustClose = true;
    } else {
        // With no length given, the body runs until the connection closes, so the server has to
        // close it.
        length = -1;
        mustClose = !bodiless;
    }
    // Cleared only now, so the head of a 304 may still state the length of a body that is not
    // sent.
    if (bodiless) body.clear();
    s.answer = head + "\r\n" + body + junk;
    s.closeAfter = mustClose || pick(4) == 0;

    // Pauses anywhere, but the body's last bytes leave together with what follows
    // them, so junk is never left to come after the reader has finished.
    size_t lastCut = s.answer.size();
    int64_t framed = bodiless ? 0 : length;
    // head.size() + 2 is where the body starts. With a head of 80 bytes and a length of 10, the
    // body starts at 82 and lastCut is 91, the last framed byte. Cuts stay at 90 or below, so that
    // byte and the junk leave in one send.
    if (!junk.empty()) lastCut = head.size() + 2 + static_cast<size_t>(std::max<int64_t>(0, framed - 1));
    for (int i = pick(4); i > 0 && lastCut > 1; --i) s.cuts.push_back(1 + random() % (lastCut - 1));
    std::sort(s.cuts.begin(), s.cuts.end());
    s.cuts.erase(std::unique(s.cuts.begin(), s.cuts.end()), s.cuts.end());

    int64_t sent = static_cast<int64_t>(body.size());
    const int64_t limits[] = {sent, sent - 1, length, 1 << 30, 100};
    // The limits sit on and just under the size sent, at the stated length, far above and at 100.
    // An empty body or a missing length would give -1, which becomes 0.
    s.maxBytes = std::max<int64_t>(0, limits[pick(5)]);
    return s;
}

// Serves "/a" with the script and "/next" with a small answer on a kept
// connection; counts connections and notes which one carried "/next".
struct ScriptServer {
    int fd = -1;
    uint16_t port = 0;
    // Guards the script, the counter, both connection numbers and the two lists, which the
    // accepting thread, the workers and the test all use.
    std::mutex lock;
    Script script;
    int connections = 0;
    int connectionOfA = -1, connectionOfNext = -1;
    std::thread thread;
    std::vector<std::thread> workers;
    std::vector<int> open;

    ScriptServer() {
        fd = test::listenOnLoopback(port, 8);
        thread = std::thread([this] {
            for (;;) {
                int c = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                // The destructor shuts the listening socket down, which makes accept4 fail and
                // ends this thread.
                if (c < 0) return;
                std::lock_guard<std::mutex> hold(lock);
                open.push_back(c);
                // The number is taken while the lock is held and is not reset between scripts, so
                // two connections never share one.
                workers.emplace_back([this, c, id = connections++] { serve(c, id); });
            }
        });
    }
    ~ScriptServer() {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        // The accepting thread is joined first, so no new worker can be added once finish()
        // collects them.
        thread.join();
        finish();
    }
    void reset(const Script& s) {
        // The old workers must be gone before the numbers are cleared, or a late one could write
        // its number into the new round.
        finish();
        std::lock_guard<std::mutex> hold(lock);
        script = s;
        connectionOfA = connectionOfNext = -1;
    }
    void finish() {
        std::vector<std::thread> done;
        {
            std::lock_guard<std::mutex> hold(lock);
            // Wakes workers that are blocked in recv, which then returns 0 and lets them end.
            for (int c : open) ::shutdown(c, SHUT_RDWR);
            open.clear();
            done.swap(workers);
        }
        // Joined without the lock, since a worker may need it in serve() before it can end.
        // Holding it here would deadlock.
        for (auto& t : done) t.join();
    }
    void serve(int c, int id) {
        std::string buffer;
        for (;;) {
            size_t end;
            while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
                char piece[4096];
                ssize_t n = ::recv(c, piece, sizeof piece, 0);
                if (n <= 0) {
                    ::close(c);
                    return;
                }
                buffer.append(piece, static_cast<size_t>(n));
            }
            bool a = buffer.rfind("GET /a ", 0) == 0;
            // Bytes after the blank line stay in the buffer, as they may be the start of the next
            // request on the same connection.
            buffer.erase(0, end + 4);
            Script s;
            {
                std::lock_guard<std::mutex> hold(lock);
                (a ? connectionOfA : connectionOfNext) = id;
                // Copied under the lock, so the slow sending below does not hold up the other
                // threads.
                s = script;
            }
            if (!a) {
                std::string next = "HTTP/1.1 200 OK\r\nServer: content\r\nContent-Length: 4\r\n\r\nnext";
                ::send(c, next.data(), next.size(), MSG_NOSIGNAL);
                continue;
            }
            size_t at = 0;
            for (size_t cut : s.cuts) {
                ::send(c, s.answer.data() + at, cut - at, MSG_NOSIGNAL);
                at = cut;
                // Gives the reader a chance to see the piece by itself. TCP may still join pieces,
                // so the cuts vary the reads without fixing them.
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            ::send(c, s.answer.data() + at, s.answer.size() - at, MSG_NOSIGNAL);
            if (s.closeAfter) {
                ::close(c);
                return;
            }
        }
    }
};

struct Outcome {
    int first = 0;
    ContentAnswer answer;
    int second = 0;
    std::string secondBody;
    bool kept = false;  // "/next" went on the connection of "/a"
    std::vector<std::string> logLines;
    // The body is compared even when the read failed, so both readers must also agree on what they
    // leave in the caller's answer.
    bool operator==(const Outcome& o) const {
        return first == o.first && answer.status == o.answer.status && answer.body == o.answer.body &&
               answer.etag == o.answer.etag && second == o.second && secondBody == o.secondBody && kept == o.kept &&
               logLines == o.logLines;
    }
};

using Reader = int (*)(const std::string&, const std::string&, ContentAnswer&, int64_t, const std::string&);

TEST(HttpReading, GivesWhatTheReferenceReaderGaveOnGeneratedAnswers) {
    test::TempDir store;
    test::ScopedCwd in(store.path);
    ScriptServer server;
    test::setUpContent(store.path, server.port);
    std::mt19937 random(20240611);
    int whole = 0, failed = 0, kept = 0;
    for (int round = 0; round < 160; ++round) {
        Script script = generate(random);
        Outcome outcomes[2];
        Reader readers[2] = {&reference::httpGet, &httpGet};
        for (int k = 0; k < 2; ++k) {
            // Both readers get the same script on fresh connections, so the only thing that
            // differs is the reader.
            server.reset(script);
            size_t logBefore = test::readLines(store.file("client.log")).size();
            Outcome& o = outcomes[k];
            // A fresh thread: no kept connection from the round before.
            std::thread([&] {
                // A marker that shows whether a failed read left the body alone or changed it.
                o.answer.body = "untouched";
                o.first = readers[k]("127.0.0.1", "/a", o.answer, script.maxBytes, {});
                ContentAnswer next;
                // Follows on the same thread, so it shows whether the connection was kept and
                // whether leftovers of the first answer spoil the next one.
                o.second = readers[k]("127.0.0.1", "/next", next, 100, {});
                o.secondBody = next.body;
            }).join();
            // Joins the workers, so the connection numbers can be read below without the lock.
            server.finish();
            o.kept = server.connectionOfNext == server.connectionOfA;
            auto lines = test::readLines(store.file("client.log"));
            // Takes only the lines this reader added. The min keeps the start inside the list
            // should the log have become shorter.
            o.logLines.assign(lines.begin() + static_cast<long>(std::min(logBefore, lines.size())), lines.end());
        }
        EXPECT_TRUE(outcomes[0] == outcomes[1])
            << "round " << round << ": " << script.describe() << "\n reference " << outcomes[0].first << " "
            << outcomes[0].answer.status << " " << outcomes[0].answer.body.size() << " kept " << outcomes[0].kept
            << " second " << outcomes[0].second << "\n current   " << outcomes[1].first << " "
            << outcomes[1].answer.status << " " << outcomes[1].answer.body.size() << " kept " << outcomes[1].kept
            << " second " << outcomes[1].second;
        // Counted on the reference's results, so the totals describe the generated answers and do
        // not depend on the reader under test.
        whole += outcomes[0].first == 1;
        failed += outcomes[0].first == 0;
        kept += outcomes[0].kept;
    }
    // The generated answers reach every road: whole, failed, kept and dropped.
    EXPECT_GT(whole, 40);
    EXPECT_GT(failed, 20);
    EXPECT_GT(kept, 20);
    resetRun();
}

}  // namespace
}  // namespace kovrane::phone
