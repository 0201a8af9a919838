#include "core/Game.h"
#include "improve/GachaLayout.h"
#include "net/Messages.h"

// The catalogue lookup the HUD shares with the gacha.
namespace kovrane {

// The first catalogue entry of that id; the catalogue comes with the gacha's reply.
const TransformKind* Game::findTransformKind(int32_t id) const { return gachaFind(improve.gacha, id); }

}  // namespace kovrane
