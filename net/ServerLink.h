#pragma once
#include "net/Packet.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// The encrypted link to the game server.
// Until the link itself is built this holds the interface its callers use:
// connecting fails, nothing is sent and nothing is received.
class ServerLink {
public:
    ServerLink() = default;
    ~ServerLink();
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    // Opens the connection and runs the handshake; false when the host is unreachable,
    // refuses, answers busy or the handshake fails.
    bool connect(const std::string& host, uint16_t port);
    // Seals and sends one framed message; a send error closes the link.
    void send(const Packet& packet);
    // Takes the oldest whole received message (opcode first, then payload); false when none.
    bool poll(std::vector<uint8_t>& message);
    bool isConnected() const;
    void close();

    std::atomic<uint32_t> lastReceiveTicks{0};

private:
    bool connected_ = false;
};

}  // namespace kovrane
