// The art archive reader is not built yet: no archive ever checks out, so a
// full edition stops with "Installed artwork missing or invalid".
#include "content/ArtArchive.h"

namespace kovrane::phone {

bool openArtArchive() { return false; }

}  // namespace kovrane::phone
