#pragma once
#include "net/LinkCrypto.h"
#include "net/Packet.h"
#include "platform/Socket.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kovrane {

// Cuts every whole frame from the front of buffer into queue, opened with cipher
// once it is established; the cut bytes leave the buffer, a partial frame stays.
// False on a fatal frame: a length of 0 or past maxFrameLength, a sealed frame that
// does not open (its bytes are dropped, the counter stays), or a queue past maxQueued.
// The receive thread's step, and the fuzz target's.
bool cutFrames(std::vector<uint8_t>& buffer, LinkCipher& cipher, std::deque<std::vector<uint8_t>>& queue,
               uint32_t maxFrameLength, size_t maxQueued);

// The encrypted TCP link to the game server: connect and handshake on the calling
// thread, a receive thread that cuts, opens and queues whole messages, and sends
// from the owning thread (narrowed for an old server, held back during a bulk item
// operation). Game::link is one; the crash report sender makes its own.
class ServerLink {
public:
    // status after connect
    static constexpr int32_t statusOk = 0;
    static constexpr int32_t statusNoConnection = 1;     // resolving or connecting failed
    static constexpr int32_t statusNoEncryptedLink = 2;  // no or a broken handshake
    static constexpr int32_t statusKeyChanged = 3;       // the server's key is not trusted
    static constexpr int32_t statusBusy = 4;

    static constexpr size_t maxQueued = 6000;  // one more ends the link
    static constexpr uint32_t plainFrameLimit = 60000;
    static constexpr uint32_t sealedFrameLimit = 65535;

    ServerLink() = default;
    ~ServerLink();  // never on the receive thread
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Opens the connection and runs the handshake; false when the host is unreachable,
    // refuses, answers busy or the handshake fails (status tells which). Blocks for at
    // most connectTimeoutMs plus handshakeTimeoutMs.
    bool connect(const std::string& host, uint16_t port);
    // Filters, narrows, seals and writes one framed message. True when it went out; a
    // dropped request gives false, and a failed write also closes the link.
    bool send(const Packet& packet);
    // Takes the oldest whole received message (opcode first, then payload); false when none.
    bool poll(std::vector<uint8_t>& message);
    bool isConnected() const;
    // Ends the link; queued messages stay for poll.
    void close();

    // Whether a request would change items while a bulk operation waits (then it is dropped).
    static bool blocksDuringItemOp(uint8_t opcode, const uint8_t* payload, size_t n);
    // The narrow form of an item request: 0 not rewritten, 1 rewritten into out,
    // -1 a value that cannot be expressed narrow (the request is dropped).
    static int toLegacyPacket(uint8_t opcode, const uint8_t* payload, size_t n, std::vector<uint8_t>& out);

    int32_t status = statusOk;
    std::string expectedKey;  // 64 lower-case hex of the server key to expect; empty = built-in
    std::string spareKey;     // a second accepted key, used only with expectedKey
    bool itemOpLock = false;
    bool wideProtocol = false;
    LinkCipher cipher;
    std::atomic<bool> connected{false};
    std::atomic<bool> stopped{false};
    std::atomic<uint32_t> lastReceiveTicks{0};
    uint32_t maxFrameLength = plainFrameLimit;  // written only while no receive thread runs

    int connectTimeoutMs = 5000;
    int handshakeTimeoutMs = 4000;
    int sendTimeoutMs = 10000;  // a peer that stops reading ends the link instead of freezing the frame

private:
    bool openSocket(const std::string& host, uint16_t port);
    int handshake(const std::string& host, uint16_t port);
    void receiveLoop();
    void endLink();
    void stopAndJoin();

    platform::Socket socket_;
    std::thread receiver_;
    std::mutex queueLock_;
    std::deque<std::vector<uint8_t>> incoming_;
    std::vector<uint8_t> receiveBuffer_;  // receive thread only
    std::vector<uint8_t> sendBuffer_;     // sending thread only
};

}  // namespace kovrane
