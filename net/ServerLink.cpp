/*
 * Runs an encrypted TCP session with a game server. Connecting ends any earlier session, opens the
 * socket, checks the server's key in a handshake and then starts a receive thread. That thread
 * cuts the byte stream into frames, opens them and queues the messages under queueLock_, from
 * where poll hands them out. Sends bypass the queue and go from the caller's thread to the socket
 * after filtering, narrowing and sealing. Either side ends the link by setting stopped, and a
 * running receive thread is joined before the descriptor is closed.
 */
#include "net/ServerLink.h"

#include "core/BuildConfig.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "net/Crypto.h"
#include "platform/Thread.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace kovrane {

namespace {
int msUntil(std::chrono::steady_clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // A passed deadline gives 0, never a negative wait.
    return left > 0 ? static_cast<int>(left) : 0;
}
}  // namespace

ServerLink::~ServerLink() {
    // The receive thread uses both the cipher and the queue, so it has to be gone before they are
    // wiped and cleared.
    stopAndJoin();
    cipher.wipe();
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        incoming_.clear();
    }
    crypto::wipe(sendBuffer_.data(), sendBuffer_.size());
}

// connected stays set after a link has ended; stopped is what tells a live link from a finished
// one.
bool ServerLink::isConnected() const { return connected.load() && !stopped.load(); }

// Marks the link stopped and wakes the receive thread; only the caller whose exchange
// flips stopped shuts the socket down.
void ServerLink::endLink() {
    if (!stopped.exchange(true)) socket_.shutdown();
}

// The descriptor is closed only once the receive thread is gone: a number closed
// under a running recv could already belong to another file.
void ServerLink::stopAndJoin() {
    if (connected.load()) endLink();
    // A thread cannot join itself. Called on the receive thread, this leaves receiver_ joinable
    // and the descriptor open for a later call from another thread.
    if (receiver_.joinable() && receiver_.get_id() != std::this_thread::get_id()) receiver_.join();
    if (!receiver_.joinable()) socket_.close();
}

void ServerLink::close() { stopAndJoin(); }

bool ServerLink::connect(const std::string& host, uint16_t port) {
    crypto::init();
    // The old receive thread still uses the cipher: end it before anything is reset.
    stopAndJoin();
    cipher = LinkCipher{};
    cipher.wipe();
    status = statusOk;
    wideProtocol = false;
    if (!openSocket(host, port)) {
        status = statusNoConnection;
        return false;
    }
    if (handshake(host, port) < 0) {
        socket_.close();
        return false;
    }
    socket_.setSendTimeout(sendTimeoutMs);
    // Raised before the thread starts, because the receive loop reads it without a lock.
    maxFrameLength = sealedFrameLimit;
    connected = true;
    try {
        receiver_ = platform::startThread([this] { receiveLoop(); });
    } catch (const std::system_error&) {
        // No thread, no link: nothing could ever be received.
        endLink();
        socket_.close();
        cipher.wipe();
        connected = false;
        status = statusNoConnection;
        return false;
    }
    return true;
}

bool ServerLink::openSocket(const std::string& host, uint16_t port) {
    stopped = false;
    connected = false;
    maxFrameLength = plainFrameLimit;
    // A partial frame left from the previous link would otherwise be joined to the first bytes of
    // this one, and old messages could be polled as new.
    receiveBuffer_.clear();
    {
        std::lock_guard<std::mutex> hold(queueLock_);
        incoming_.clear();
    }
    if (socket_.connect(host, port, connectTimeoutMs, platform::AddressFamily::ipv4) != platform::ConnectResult::ok)
        return false;
    // Small requests go out at once instead of being held back to be merged with later ones.
    socket_.setNoDelay(true);
    return true;
}

// 1 trusted, -1 refused (status set, log line written).
int ServerLink::handshake(const std::string& host, uint16_t port) {
    const std::string where = cleanForLog(host) + ":" + std::to_string(port);
    // The two keys come as a pair: with expectedKey empty, spareKey is ignored and both built-in
    // keys are used.
    const bool ownKeys = !expectedKey.empty();
    const std::string expected = ownKeys ? expectedKey : std::string(build::linkKey);
    const std::string spare = ownKeys ? spareKey : std::string(build::linkSpareKey);

    LinkKeyPair state;
    Packet hello;
    try {
        hello = makeLinkHello(state);
    } catch (const std::runtime_error&) {
        status = statusNoEncryptedLink;
        return -1;
    }

    // The whole reply within the time-out, and not one byte more: a frame that
    // follows it is the receive thread's.
    uint8_t reply[linkHelloReplySize];
    size_t got = 0;
    if (socket_.sendAll(hello.data(), hello.size())) {
        // One deadline covers the whole loop, so a reply arriving in small pieces cannot extend
        // the wait. If the hello was not sent, got stays 0 and the last branch below refuses the
        // link.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(handshakeTimeoutMs);
        while (got < sizeof reply) {
            long r = socket_.receive(reply + got, sizeof reply - got, msUntil(deadline));
            if (r <= 0) break;
            got += static_cast<size_t>(r);
        }
    }

    int result = -1;
    // A busy answer is a complete 3-byte frame: length 1, then opcode 122. It is shorter than a
    // handshake reply, so it needs its own length test.
    if (got >= 3 && reply[0] == 1 && reply[1] == 0 && reply[2] == 122) {
        status = statusBusy;
        logf("[net] %s: the server is busy", where.c_str());
    } else if (got >= sizeof reply && reply[0] == 0x42 && reply[1] == 0 && reply[2] == 121) {
        uint8_t k2[32];
        if (!finishLinkHandshake(state, reply + 3, 65, cipher, k2)) {
            status = statusNoEncryptedLink;
        } else {
            // The comparison is on text and toHex writes lower case, so an expected key in upper
            // case would not match.
            std::string key = toHex(k2, sizeof k2);
            if (key == expected) {
                result = 1;
            } else if (!spare.empty() && key == spare) {
                logf("[net] %s: the server uses the spare link key (rotated): trusted", where.c_str());
                result = 1;
            } else {
                logf("[net] %s: the server's key changed (%s, expected %s): refused", where.c_str(), key.c_str(),
                     cleanForLog(expected).c_str());
                status = statusKeyChanged;
                cipher.wipe();
            }
        }
    } else {
        logf("[net] %s: no encrypted link%s", where.c_str(), " but its key is known: refused");
        status = statusNoEncryptedLink;
    }
    state.wipe();
    crypto::wipe(reply, sizeof reply);
    return result;
}

void ServerLink::receiveLoop() {
    constexpr size_t readSize = 8192;
    while (!stopped.load()) {
        size_t had = receiveBuffer_.size();
        receiveBuffer_.resize(had + readSize);
        long r = socket_.receive(receiveBuffer_.data() + had, readSize);
        // The buffer grew by a full read, so it is cut back to what arrived. Bytes from had onward
        // are new; those before it are an unfinished frame.
        receiveBuffer_.resize(had + (r > 0 ? static_cast<size_t>(r) : 0));
        if (r <= 0) break;
        lastReceiveTicks.exchange(clock::ticks());
        // Taken after the blocking receive, so poll waits only while frames are being cut, not
        // while the network is silent.
        std::lock_guard<std::mutex> hold(queueLock_);
        if (!cutFrames(receiveBuffer_, cipher, incoming_, maxFrameLength, maxQueued)) break;
    }
    endLink();
}

bool cutFrames(std::vector<uint8_t>& buffer, LinkCipher& cipher, std::deque<std::vector<uint8_t>>& queue,
               uint32_t maxFrameLength, size_t maxQueued) {
    // With 03 00 07 AA BB 02 00 09 in the buffer and no cipher, the first frame queues 07 AA BB
    // and moves at to 5. The next announces 2 bytes but has only 1, so the loop stops and 02 00 09
    // stays for the next read.
    const uint8_t* buf = buffer.data();
    const size_t size = buffer.size();
    size_t at = 0;
    bool ok = true;
    while (size - at >= 2) {
        uint32_t length = buf[at] | buf[at + 1] << 8;
        if (length == 0 || length > maxFrameLength) {  // bad frame length
            ok = false;
            break;
        }
        if (size - at < length + 2) break;
        // Opened in place, in the queue, so the plaintext lives in one buffer only.
        std::vector<uint8_t>& body = queue.emplace_back(buf + at + 2, buf + at + 2 + length);
        at += length + 2;
        if (cipher.established) {
            size_t n = body.size();
            if (!cipher.open(body.data(), n)) {  // bad sealed frame
                queue.pop_back();
                ok = false;
                break;
            }
            body.resize(n);
        }
        if (queue.size() > maxQueued) {  // too far behind
            ok = false;
            break;
        }
    }
    // Also runs after a failure, and only once, since erasing inside the loop would shift the rest
    // for each frame and upset buf and at.
    buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(at));
    return ok;
}

bool ServerLink::poll(std::vector<uint8_t>& message) {
    std::lock_guard<std::mutex> hold(queueLock_);
    if (incoming_.empty()) return false;
    message = std::move(incoming_.front());
    incoming_.pop_front();
    return true;
}

bool ServerLink::send(const Packet& packet) {
    // Two length bytes and the opcode come before the payload, so a packet under 3 bytes has no
    // opcode and skips the filter and the narrowing.
    const bool hasOpcode = packet.size() >= 3;
    const uint8_t* payload = hasOpcode ? packet.data() + 3 : nullptr;
    const size_t payloadSize = hasOpcode ? packet.size() - 3 : 0;
    if (itemOpLock && hasOpcode && blocksDuringItemOp(packet[2], payload, payloadSize)) return false;

    const Packet* frame = &packet;
    // Declared outside the block because frame may point to it until the write is done.
    Packet narrowFrame;
    if (!wideProtocol && hasOpcode) {
        std::vector<uint8_t> narrow;
        int r = toLegacyPacket(packet[2], payload, payloadSize, narrow);
        if (r < 0) return false;
        if (r == 1) {
            narrowFrame = makePacket(packet[2], narrow);
            frame = &narrowFrame;
        }
    }
    if (!connected.load() || stopped.load()) return false;

    bool ok = false;
    try {
        if (cipher.established) {
            cipher.seal(frame->data(), frame->size(), sendBuffer_);
            ok = socket_.sendAll(sendBuffer_.data(), sendBuffer_.size());
        } else {
            ok = socket_.sendAll(frame->data(), frame->size());
        }
    } catch (const std::exception&) {
        ok = false;
    }
    // close joins the receive thread, which needs queueLock_ to finish a cut, so this must not run
    // with that lock held.
    if (!ok) close();
    return ok;
}

}  // namespace kovrane
