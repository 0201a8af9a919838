#pragma once
// The installed art archive of the full edition.

namespace kovrane::phone {

// True when the archive next to the program and its id check out.
bool openArtArchive();

}  // namespace kovrane::phone
