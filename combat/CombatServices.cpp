#include "combat/HitFeel.h"
#include "core/Game.h"

// Least stand-ins of what the world frame asks of combat, until combat's effects are built.
namespace kovrane {

// Poses, auras, effects and floating texts the world frame asks of combat: none until the combat and
// psionics code lands and replaces these.
bool Game::auraCovered(int32_t) { return false; }  // no suit states or own-place effects yet

}  // namespace kovrane
