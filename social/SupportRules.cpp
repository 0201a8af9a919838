/*
 * The support chat's rules without any window or game state: checking a page address, cleaning
 * text, writing the request, reading the reply and merging it into the kept conversation. A reply
 * passes through readSupportConversation, which cleans each text, then mergeSupportConversation,
 * after which newestAgentAnswer can tell whether an agent wrote since the window closed. The merge
 * keeps message ids strictly ascending, and its duplicate check relies on that.
 */
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "social/SupportChat.h"

#include <algorithm>
#include <string_view>

namespace kovrane {

namespace {

char supportLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Used for the scheme and host only; the path and token are compared exactly.
bool supportSameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (supportLowerAscii(a[i]) != supportLowerAscii(b[i])) return false;
    return true;
}

// Refuses the bytes that would end or split the host part of an address, such as "/" or "@". A
// colon is let through for IPv6 hosts, whose brackets supportPageAddress adds itself.
bool supportHostByteAllowed(unsigned char c) {
    if (c < 0x21 || c > 0x7E) return false;
    return std::string_view("#/?@[\\]").find(static_cast<char>(c)) == std::string_view::npos;
}

// Gets everything after "t=", so a further parameter or a fragment fails on its "&" or "#".
// Upper-case hex digits fail too.
bool supportTokenAllowed(std::string_view token) {
    if (token.size() < 20 || token.size() > 700) return false;
    return std::all_of(token.begin(), token.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '.'; });
}

}  // namespace

bool supportPageAddress(const std::string& address, const std::string& host, int32_t port) {
    if (host.empty() || port < 1 || port > 65535 || address.size() > 1000) return false;
    for (unsigned char c : host)
        if (!supportHostByteAllowed(c)) return false;
    const std::string hostPart = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    std::vector<std::string> prefixes{"http://" + hostPart + ":" + std::to_string(port)};
    // Port 80 is the default for http, so the address may leave it out.
    if (port == 80) prefixes.push_back("http://" + hostPart);
    static constexpr std::string_view path = "/kf?t=";
    const std::string_view whole(address);
    for (const std::string& prefix : prefixes) {
        // At least one token byte must follow the path, which also keeps the substr positions
        // below inside the address.
        if (whole.size() <= prefix.size() + path.size()) continue;
        if (!supportSameIgnoringCase(whole.substr(0, prefix.size()), prefix)) continue;
        if (whole.substr(prefix.size(), path.size()) != path) continue;
        return supportTokenAllowed(whole.substr(prefix.size() + path.size()));
    }
    return false;
}

// Without a "?" find gives npos, and substr then returns the whole address.
std::string supportAddressWithoutQuery(const std::string& address) { return address.substr(0, address.find('?')); }

// "a\tb\r\nc\n" becomes "a b\nc": the tab turns into a space, the carriage return goes, the inner
// line feed stays and the last one is trimmed.
std::string cleanSupportText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Runs of bytes that stay are copied whole; a reply holds up to 65535 texts.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not compare as negative and get dropped as
        // control bytes.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 || c == '\n') continue;
        out.append(text, run, i - run);
        if (c == '\t') out.push_back(' ');
        run = i + 1;
    }
    out.append(text, run, std::string::npos);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::vector<uint8_t> supportChatPayload(int32_t mode, const std::string& token, int32_t lastId,
                                        const std::string& text) {
    std::vector<uint8_t> out{static_cast<uint8_t>(mode)};
    packetPutString(out, token);
    const auto id = static_cast<uint32_t>(lastId);
    // Lowest byte first: 300 goes out as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(id >> shift));
    if (mode == 2) packetPutString(out, text);
    return out;
}

SupportConversation readSupportConversation(PacketReader& reader) {
    SupportConversation reply;
    reply.flags = reader.readU8();
    reply.token = reader.readString();
    reply.lastId = std::max(reader.readI32(), 0);
    const uint16_t count = reader.readU16();
    // Each record is at least 15 bytes: a count the payload cannot hold sizes nothing.
    reply.records.reserve(std::min<size_t>(count, reader.remaining() / 15));
    for (uint16_t i = 0; i < count; ++i) {
        SupportMessage m;
        m.id = reader.readI32();
        m.fromAgent = reader.readU8() == 1;
        // Two statements fix the reading order, low half first; the 64-bit type makes the shift by
        // 32 valid.
        const uint64_t low = reader.readU32();
        const uint64_t high = reader.readU32();
        m.time = static_cast<int64_t>(low | (high << 32));
        m.text = cleanSupportText(reader.readString());
        reply.records.push_back(std::move(m));
    }
    return reply;
}

void mergeSupportConversation(SupportChat& chat, const SupportConversation& reply) {
    // Another token means another conversation. The old ids say nothing about the new one, so the
    // close and notice marks return to 0 and its agent answers can count as new.
    if (reply.token != chat.token) {
        chat.messages.clear();
        chat.token = reply.token;
        chat.olderHidden = false;
        chat.lastIdAtClose = 0;
        chat.notifiedId = 0;
        chat.scrollOffset = 0;
        chat.contentHeight = 0;
    }
    // Bit 8 replaces the list but keeps the marks, as the conversation is still the same. It must
    // be handled before last is taken from the list.
    if (reply.flags & 8) {
        chat.messages.clear();
        chat.olderHidden = true;
    }
    // With 7 as the newest id held, records 6, 7, 9, 8 add only 9. On an empty list, ids of 0 or
    // less are skipped.
    int32_t last = chat.messages.empty() ? 0 : chat.messages.back().id;
    for (const SupportMessage& m : reply.records) {
        if (m.id <= last) continue;  // repeated or out of order
        chat.messages.push_back(m);
        last = m.id;
    }
    // Drops the oldest: of 205 messages the first 5 go.
    if (chat.messages.size() > supportMessageCap) {
        chat.messages.erase(chat.messages.begin(),
                            chat.messages.end() - static_cast<std::ptrdiff_t>(supportMessageCap));
        chat.olderHidden = true;
    }
    // The reply's own lastId may be ahead of its records; the larger one is where the next request
    // starts.
    chat.lastId = std::max(reply.lastId, last);
}

// Closed at 40 with 41 from the player, 43 from an agent and 44 from the player, the result is 43.
int32_t newestAgentAnswer(const SupportChat& chat) {
    int32_t best = 0;
    for (const SupportMessage& m : chat.messages)
        if (m.fromAgent && m.id > chat.lastIdAtClose) best = std::max(best, m.id);
    return best;
}

SupportTexts supportErrorTexts(int32_t code) {
    switch (code) {
    case 1: return {"고객센터는 아직 준비 중이에요", "客服暂未开放", "客服暫未開放"};
    case 2:
        return {"지금은 고객센터에 연결할 수 없어요. 잠시 후 다시 해 주세요", "暂时无法连接客服，请稍后再试",
                "暫時無法連接客服，請稍後再試"};
    case 3: return {"너무 빨라요. 잠시 후 보내 주세요", "发送太快，请稍后再发", "發送太快，請稍後再發"};
    case 4: return {"글이 너무 길어요 (500자까지)", "内容太长（最多500字）", "內容太長（最多500字）"};
    case 5: return {"보낼 글을 써 주세요", "请输入内容", "請輸入內容"};
    case 6: return {"고객센터가 붐벼요. 잠시 후 다시 해 주세요", "客服繁忙，请稍后再试", "客服繁忙，請稍後再試"};
    case 7:
        return {"오늘 보낼 수 있는 글을 다 보냈어요. 내일 다시 해 주세요", "今天的发送次数已用完，请明天再试",
                "今天的發送次數已用完，請明天再試"};
    case 8:
        return {"대화가 너무 길어요. 운영자가 정리할 때까지 기다려 주세요", "对话内容过多，请等待客服处理",
                "對話內容過多，請等待客服處理"};
    case 10: return {"보낼 수 없는 글자가 있어요", "包含无法发送的字符", "包含無法發送的字元"};
    // Code 0, which tickSupport uses for a send that timed out, and code 9 end here.
    default: return {"잠시 후 다시 해 주세요", "请稍后再试", "請稍後再試"};
    }
}

}  // namespace kovrane
