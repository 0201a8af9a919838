#pragma once
// The picture server (HTTPS): its list of folders and files, single pictures
// and folder packs. Every fetch tries it before the content server.

#include "content/Index.h"
#include "content/Listing.h"

#include <string>

namespace kovrane::phone {

struct PictureOffer {
    bool pack = false;   // "P": the folder as one pack
    bool files = false;  // "F": single files
};

CdnIndexPtr loadCdnIndex();
CdnIndexPtr currentCdnIndex();
void setCurrentCdnIndex(CdnIndexPtr index);
// The index is held and the server is not switched off for failing.
bool pictureCdnReady();
bool fetchPictureFile(const std::string& name, const ListingEntry& entry);
bool fetchPicturePack(const std::string& folder, const Listing& listing);
PictureOffer pictureOffer(const std::string& folder);

}  // namespace kovrane::phone
