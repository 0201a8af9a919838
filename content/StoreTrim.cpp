// The store is not trimmed yet and no warm list is recorded; warm.txt written
// by hand or by a test is still read at start-up.
#include "content/Content.h"
#include "content/StoreTrim.h"

namespace kovrane::phone {

int trimPictureStore() { return 0; }
void warmListStart(uint32_t) {}
void warmListNote(const std::string&) {}
void warmListSave() {}

}  // namespace kovrane::phone
