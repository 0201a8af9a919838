#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;

namespace kovrane {

// The picture, texture and text cache.
// Until the picture pipeline is built this keeps the figures the frame loop reports.
struct Assets {
    SDL_Renderer* renderer = nullptr;
    std::string baseFolder;
    std::vector<std::string> searchFolders;
    long long budgetBytes = 768ll << 20;
    long long bytesInUse = 0;
    int textureCount = 0;       // entries of the texture table
    int fitMade = 0;
    long long fitBytes = 0;
    long long fitMicros = 0;

    void start(SDL_Renderer* r, const std::string& folder);
    // Uploads decoded pictures for at most budgetMs, then evicts.
    void pump(double budgetMs);
    // Forgets every texture (the render device was reset).
    void dropTextures();
};

}  // namespace kovrane
