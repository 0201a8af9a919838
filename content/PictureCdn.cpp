// The picture server is not reached yet: no list, no offers, nothing fetched,
// so every fetch goes to the content server.
#include "content/PictureCdn.h"

#include <mutex>

namespace kovrane::phone {

namespace {
std::mutex g_lock;
CdnIndexPtr g_current;
}  // namespace

CdnIndexPtr loadCdnIndex() { return nullptr; }

CdnIndexPtr currentCdnIndex() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_current;
}

void setCurrentCdnIndex(CdnIndexPtr index) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_current = std::move(index);
}

bool pictureCdnReady() { return currentCdnIndex() != nullptr; }
bool fetchPictureFile(const std::string&, const ListingEntry&) { return false; }
bool fetchPicturePack(const std::string&, const Listing&) { return false; }
PictureOffer pictureOffer(const std::string&) { return {}; }

}  // namespace kovrane::phone
