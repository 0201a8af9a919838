// What the running game asks of the content module. Until on-demand fetching
// is built, content is what the start set brought: a file is there or not.
#include "content/Content.h"
#include "content/Listing.h"
#include "content/Module.h"

namespace kovrane::phone {

std::string localFile(const std::string& name) {
    if (!isSafePath(name)) return {};
    std::string path = isFontName(name) ? assetsFolder() + "/" + name : contentPath(name);
    FileInfo info;
    return fileInfo(path, info) ? path : std::string();
}

bool hasFile(const std::string& name) { return !localFile(name).empty(); }

// Nothing will come for a missing name before fetching is built, so the
// caller loads what is there.
bool requestFile(const std::string&) { return false; }

void queueListingFetch(const std::string&) {}

}  // namespace kovrane::phone
