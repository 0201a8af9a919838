#include "core/Game.h"

namespace kovrane {}  // namespace kovrane
