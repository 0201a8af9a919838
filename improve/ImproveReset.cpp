#include "core/FreshRecord.h"
#include "improve/ImproveState.h"

#include <utility>

namespace kovrane {

// The list below was written for this many fields: a field added to ImproveState must be named below when it
// outlives a character before this count is raised.
static_assert(fieldCount<ImproveState>() == 33, "ImproveState changed: decide what the new field is, then recount");

void keepAcrossCharacters(ImproveState& old, ImproveState& fresh) {
    fresh.revealTuning = std::move(old.revealTuning);
    fresh.revealTuningRead = old.revealTuningRead;
}

void leaveMap(ImproveState& im) { im.runes = RuneState{}; }

}  // namespace kovrane
