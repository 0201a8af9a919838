// libFuzzer target: the server replies whose handlers read only while the client waits for them,
// which the link target's fresh Game never does. Byte 0 says what the client waits for and the
// rest is the message's payload, dispatched through Game::onPacket as the link would:
//   bits 0-1  0 the support entry's answer (the customer-service button was pressed), 1 the support
//             conversation (a poll is out), 2 the rankings (the window is open on a tab)
//   bit 2     the support window is open / the poll sent a message
//   bit 3     Chinese texts
//   bits 4-6  the rankings tab asked for
// A web page is only ever handed over when it is on our own content server; the conversation keeps
// ascending ids within its cap; the rankings hold no more rows than a reply may carry.

#include "content/Http.h"
#include "core/Clock.h"
#include "core/Game.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/LinkFuzz.h"
#include "net/Crypto.h"
#include "net/Messages.h"
#include "social/SupportChat.h"
#include "travel/Rankings.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kovrane;

namespace {

clock::Driven g_clock;

void checkConversation(const SupportChat& c) {
    FUZZ_CHECK(c.messages.size() <= supportMessageCap);
    for (size_t i = 1; i < c.messages.size(); ++i) FUZZ_CHECK(c.messages[i - 1].id < c.messages[i].id);
    if (!c.messages.empty()) FUZZ_CHECK(c.lastId >= c.messages.back().id);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The content server is a closed port of the storage folder's (fuzz/FuzzSupport.h): a page on it
    // is one the client may hand over.
    const std::string folder = fuzz::setUpStorage("replies-fuzz");
    setenv("KOVRANE_PREFS", folder.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!crypto::init()) std::abort();
    clock::drive(&g_clock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    g_clock.nanos = 1000ull * 1000000000ull;
    fuzz::countInput();
    const uint8_t head = data[0];
    const int kind = head & 3;
    const bool flag = (head & 4) != 0;

    bool connected = true;
    auto g = std::make_unique<Game>();
    g->screen = 3;
    g->world.worldGate.alpha = 0;
    g->language = (head & 8) ? 1 : 0;
    fuzz::attachLinkDouble(*g, connected);

    std::vector<std::string> handedOver;
    std::vector<uint8_t> message(1);
    message.insert(message.end(), data + 1, data + size);
    switch (kind) {
        case 0: {
            SupportEntry& e = g->social.supportEntry;
            e.awaiting = true;
            e.time = g->now;
            // Never a real browser: the double records the address and says whether it opened.
            e.openUrl = [&handedOver, flag](const std::string& address) {
                handedOver.push_back(address);
                return flag;
            };
            message[0] = msg::SupportEntryReply;
            g->onPacket(message);
            std::string host;
            uint16_t port = 0;
            for (const std::string& address : handedOver)
                FUZZ_CHECK(phone::contentServerAddress(host, port) && supportPageAddress(address, host, port));
            break;
        }
        case 1: {
            SupportChat& c = g->social.supportChat;
            c.open = flag;
            c.pending = true;
            c.requestTime = g->now;
            c.requestMode = flag ? 2 : 1;
            c.sendingText = flag ? "안녕하세요" : "";
            message[0] = msg::SupportChatReply;
            g->onPacket(message);
            checkConversation(c);
            // A second reply merges into what the first left.
            c.pending = true;
            c.requestTime = g->now;
            g->onPacket(message);
            checkConversation(c);
            break;
        }
        default: {
            TravelState& t = g->travel;
            t.rankingsOpen = true;
            t.rankingsAvailable = true;
            t.rankingsJob = (head >> 4) & 7;
            message[0] = msg::RankingReply;
            g->onPacket(message);
            FUZZ_CHECK(t.rankingsRows.size() <= static_cast<size_t>(rankingsMaxRows));
            if (t.rankingsLoaded == 1) FUZZ_CHECK(t.rankingsTotal >= static_cast<int32_t>(t.rankingsRows.size()));
            break;
        }
    }
    return 0;
}

extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
