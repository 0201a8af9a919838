#pragma once
// The HUD pieces' rectangles in UI units, as the HUD layout places them. Control's taps,
// stick, key hints and the pointer's UI test read them.

#include "hud/HudBanner.h"
#include "hud/HudChatRects.h"
#include "hud/HudCluster.h"
#include "hud/HudMenuRects.h"
#include "hud/HudPcRects.h"
#include "hud/HudPieceRects.h"
#include "hud/HudWindows.h"
#include "ui/Rect.h"
