#include "core/FreshRecord.h"
#include "ui/UiState.h"

namespace kovrane {

// Written for this many fields: a field added to UiState must be looked at here (does it hold anything of the
// character?) before this count is raised.
// `keys` stays: the keys' owner settles it against the entries after the other records were replaced.
static_assert(fieldCount<UiState>() == 52, "UiState changed: decide what the new field is, then recount");

void forgetCharacter(UiState& ui) { ui.moneyRoll = MoneyRoll{}; }

}  // namespace kovrane
