#pragma once
// The NPC conversation as plain functions: message 60 read into a fresh record, the title, the menu in its
// order, the window's fixed layout, the label fit and the request frames. The Game members that use them
// are in travel/NpcTalk.cpp.

#include "assets/TextFit.h"
#include "net/Packet.h"
#include "net/PacketReader.h"
#include "travel/NpcTalkState.h"
#include "ui/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

struct Dialogue;

// Message 60 after its opcode.
struct NpcTalkContent {
    int32_t npcId = 0;
    int32_t dialogueId = 0;
    std::vector<NpcGround> grounds;
    std::vector<NpcService> services;
    std::vector<std::string> names;  // for the text's placeholders
};

// Throws PacketError when the message ends before the hunting grounds are whole; the services and the
// names are optional and stop quietly where the message ends.
NpcTalkContent readNpcTalk(PacketReader& r);

// The window's title: the NPC's name, or "conversation" when the NPC is not in view.
std::string npcWindowTitle(const std::string& title, int32_t language);

// A link's label on one line: reflowed, line breaks as spaces, no double spaces.
std::string npcLinkLabel(const std::string& text);
std::string npcGroundLabel(const NpcGround& ground, int32_t language);
// Buttons, links, the shown services at the front (later ones first), grounds, and back last.
std::vector<NpcMenuItem> npcMenuEntries(const Dialogue* dialogue, const std::vector<NpcGround>& grounds,
                                        const std::vector<NpcService>& services, int32_t language);
// The panel's text: "…" without a dialogue.
std::string npcDialogueText(const Dialogue* dialogue, int32_t language);

// The window sits at a fixed place at the left of the logical view.
inline constexpr Rect npcTalkWindowRect{57, 7, 439, 626};
inline constexpr Rect npcTalkCloseRect{356, 21, 118, 50};
inline constexpr int32_t npcTalkTitleMargin = 80;
inline constexpr int32_t npcTalkTextSize = 17;
inline constexpr int32_t npcTalkLineHeight = 25;
inline constexpr int32_t npcTalkWrapWidth = 315;
inline constexpr int32_t npcLabelWidthLimit = 358;  // without the kit's panel a label stays below this

int32_t npcButtonHeight(size_t entries);
Rect npcTextPanelRect(size_t entries);
Rect npcButtonRect(size_t entries, size_t index);
// The entry under the point, or -1.
int32_t npcMenuHit(size_t entries, Point p);
// The label without its last whole characters while it is npcLabelWidthLimit or wider.
std::string fitNpcButtonLabel(const std::string& label, const TextWidthFn& measure);

// The NPC and dialogue together: a change resets the text's scroll.
int32_t npcTextKey(int32_t npcId, int32_t dialogueId);

inline constexpr float npcCloseDelay = 1.5f;
// The delayed close marked at markedAt (-1 none) is due at now.
bool npcCloseDue(float markedAt, float now);

Packet npcMenuPacket(int32_t npcId, int32_t action);
Packet npcLinkPacket(int32_t npcId, int32_t linkId);

}  // namespace kovrane
