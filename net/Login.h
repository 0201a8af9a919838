#pragma once
// The login request and the texts of the login reply's results, as plain functions.

#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

class Game;

inline constexpr uint32_t clientBuild = 46;
// How long the login and server-select screens wait for the LoginReply.
inline constexpr uint32_t loginReplyWaitMs = 15000;

struct LoginRequestFields {
    std::string account;
    std::string password;
    uint8_t language = 0;
    std::string deviceId;
    uint8_t platform = 2;
    uint32_t build = clientBuild;
    std::string linkToken;
    bool reconnect = false;
};

// The LoginRequest payload (without the frame).
std::vector<uint8_t> loginRequestPayload(const LoginRequestFields& fields);

// What a LoginReply result does to the screen: -1 unchanged, 0 the login screen,
// 1 the character list, 2 the character list when the login screen was showing.
struct LoginResultRule {
    int32_t screen = -1;
    const char* korean = "";
    const char* chinese = "";
};
// The rule of a result other than 1 and 9 (9 may show the server's own text).
LoginResultRule loginResultRule(int32_t result);

// Once per update: a LoginRequest sent from the login or server-select screen
// whose link went down, or that got no reply in loginReplyWaitMs, ends on the
// login screen with a "[net]" line. A running reconnect keeps its own attempts.
void tickLoginWait(Game& g);

}  // namespace kovrane
