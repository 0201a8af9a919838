#pragma once
// Customer support: the entry question (web page, later, in-game chat) and the in-game conversation
// the client polls for. The rules are plain functions so tests call them without a window.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

struct SupportMessage {
    int32_t id = 0;
    bool fromAgent = false;
    int64_t time = 0;  // seconds since 1970 UTC; 0 or less: none given
    std::string text;
    // The window's cache of wrapped rows
    std::vector<std::string> rows;
    int32_t wrapWidth = 0;
    int32_t rowsWidth = 0;
    int64_t fontKey = 0;  // the text renderer's font state the rows were wrapped under
};

struct SupportChat {
    bool open = false;
    std::string token;
    int32_t lastId = 0;
    int32_t lastIdAtClose = 0;
    int32_t notifiedId = 0;
    std::vector<SupportMessage> messages;  // ascending ids, at most supportMessageCap
    bool loaded = false;
    bool agentOnline = false;
    bool ended = false;
    bool olderHidden = false;
    bool cannotConnect = false;
    bool notOpenYet = false;
    bool pending = false;
    bool sending = false;
    bool sendQueued = false;
    int32_t requestMode = 0;
    float requestTime = -100;
    float nextPoll = 0;
    float lastActivity = -100;
    std::string sendingText;
    std::string statusText;
    float statusTime = -100;
    int32_t scrollOffset = 0;
    int32_t contentHeight = 0;
    bool unread = false;  // an agent answer came while the window was closed; the game menu marks it
    bool lampPictures = false;
};

// The entry's request stamp, and the seam that opens a web address (SDL_OpenURL when empty).
struct SupportEntry {
    float time = -100;
    bool awaiting = false;
    std::function<bool(const std::string&)> openUrl;
};

inline constexpr size_t supportMessageCap = 200;
inline constexpr float supportEntryDebounce = 3;    // seconds between two entry requests
inline constexpr float supportReplyWindow = 10;     // a reply later than this after its request is ignored
inline constexpr float supportOpenPoll = 4;         // open window, after a reply
inline constexpr float supportRetryPoll = 2;        // open window after a time-out; errors 3 and 9
inline constexpr float supportClosedPoll = 60;
inline constexpr float supportGiveUp = 8;
inline constexpr float supportQuietAfter = 7200;    // closed window: polling stops this long after the last activity
inline constexpr int32_t supportInputBytes = 2000;

// Whether a support page address may be opened: only the content server's host and port, the
// "/kf?t=" path and a token of 20-700 characters of 0-9, a-f and ".".
bool supportPageAddress(const std::string& address, const std::string& host, int32_t port);
// The address up to its first "?": the token never reaches the clipboard.
std::string supportAddressWithoutQuery(const std::string& address);

// Tabs become spaces, other control bytes but line feeds go, trailing line feeds go.
std::string cleanSupportText(const std::string& text);

// SupportChatRequest's payload; text only for mode 2.
std::vector<uint8_t> supportChatPayload(int32_t mode, const std::string& token, int32_t lastId,
                                        const std::string& text);

// Sub-type 1 of SupportChatReply after its sub-type byte, read whole before anything is applied.
struct SupportConversation {
    uint8_t flags = 0;
    std::string token;
    int32_t lastId = 0;
    std::vector<SupportMessage> records;
};
SupportConversation readSupportConversation(PacketReader& reader);
// Token change, replacement, id-ordered merge and the cap; flags and send bookkeeping are the caller's.
void mergeSupportConversation(SupportChat& chat, const SupportConversation& reply);
// The highest agent message id above lastIdAtClose, 0 when none.
int32_t newestAgentAnswer(const SupportChat& chat);

// The three texts (Korean, Simplified, Traditional) of an error code; codes without their own share one.
struct SupportTexts {
    const char* korean;
    const char* simplified;
    const char* traditional;
};
SupportTexts supportErrorTexts(int32_t code);

}  // namespace kovrane
