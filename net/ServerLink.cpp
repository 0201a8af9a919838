#include "net/ServerLink.h"

namespace kovrane {

ServerLink::~ServerLink() { close(); }

bool ServerLink::connect(const std::string&, uint16_t) {
    connected_ = false;
    return false;
}

void ServerLink::send(const Packet&) {}

bool ServerLink::poll(std::vector<uint8_t>&) { return false; }

bool ServerLink::isConnected() const { return connected_; }

void ServerLink::close() { connected_ = false; }

}  // namespace kovrane
