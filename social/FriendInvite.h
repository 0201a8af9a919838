#pragma once
// The friend invitation: the player's code, the code entry, the reward milestones and the invited friends,
// as the server last sent them, with the request and entry timers.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct PacketReader;

struct InviteMilestone {
    int32_t level = 0;           // the invited friend must reach it
    int32_t inviterTickets = 0;  // for the inviter
    int32_t inviteeTickets = 0;  // for the invited friend
};

struct InvitedFriend {
    std::string name;
    int32_t reachedBits = 0;  // bit k: milestone k reached (a u8 on the wire)
    int32_t tickets = 0;
};

struct FriendInvite {
    bool open = false;
    bool requested = false;  // the data was asked for from the game menu and has not arrived
    float requestedAt = -100;
    int32_t retries = 0;  // resends after a busy answer, at most 1
    float retryAt = -1;   // negative: no resend planned
    std::string myCode;
    std::string enteredCode;  // empty when none was entered
    bool canEnter = false;
    int32_t enterTickets = 0;
    int32_t levelLimit = 0;
    int32_t dayLimit = 0;
    std::vector<InviteMilestone> milestones;
    int32_t friendLimit = 0;
    int32_t friendCount = 0;
    std::vector<InvitedFriend> friends;
    int32_t ticketsEarned = 0;
    int64_t ticketsOwned = 0;
    std::string shareUrl;
    std::string shareTemplateKo;
    std::string shareTemplateZh;
    int32_t friendsPage = 0;  // 5 friends a page
    bool submitting = false;  // an entered code waits for its result
    float submittedAt = -100;
    std::string resultText;  // the window's last result or toast
    float resultAt = -100;
    bool resultOk = false;
};

inline constexpr size_t inviteCodeBytes = 12;
inline constexpr int32_t inviteFriendsPerPage = 5;

// The data of a status-1 answer, after the status byte, into a fresh record; throws PacketError when short.
// Friend names are returned as read; the caller protects them from the script conversion.
FriendInvite readFriendInviteData(PacketReader& r);

// The last friends page of a list of that many friends (0 for none).
int32_t lastInviteFriendsPage(size_t friends);

// Only the eight bits that fit the wire's byte count; higher milestones are never reached.
bool inviteMilestoneReached(int32_t reachedBits, size_t milestone);

// A typed byte as the code takes it (upper-cased), or 0 when the code skips it.
char inviteCodeChar(unsigned char c);

// An http or https address short and plain enough to be placed into a shared text.
bool inviteShareUrlAllowed(const std::string& url);

// The share text of that language's template, or empty when the code, address or template is unusable.
std::string buildInviteShareText(const FriendInvite& invite, bool chinese);

// The result text of an entered code (1 and 9 carry the value); Chinese when language is 1.
std::string inviteResultText(int32_t code, int32_t value, int32_t language, bool traditional);

}  // namespace kovrane
