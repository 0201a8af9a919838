#pragma once
#include <atomic>

// What the path finder spent in the current frame; the frame loop prints and resets it.
namespace kovrane::pathStats {
extern double frameMs;
extern int frameNodes;
}
