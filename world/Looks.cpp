#include "world/Looks.h"

#include "world/World.h"

namespace kovrane {

std::atomic<bool> noHdLooks{false};
std::atomic<bool> hdGround{true};

// The registry is filled when the looks are built; until then there are no looks.
void Looks::loadIndex(Assets&) { folders.clear(); }

}  // namespace kovrane
