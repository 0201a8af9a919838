#pragma once
// A speaker's last chat line as a bubble over the world (Game::chatBubbles, by speaker name).

#include <string>
#include <vector>

namespace kovrane {

struct ChatBubble {
    std::string text;
    float saidAt = 0;                // Game::now when it was said
    std::vector<std::string> lines;  // wrapped once by the world drawing
    bool laidOut = false;
};

}  // namespace kovrane
