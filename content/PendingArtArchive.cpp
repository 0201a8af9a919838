// Placeholder until the art archive reader lands: no archive holds anything.
#include "content/OnDemand.h"

namespace kovrane::phone {

std::string artArchiveCopy(const std::string&) { return {}; }
bool artArchiveHolds(const std::string&) { return false; }

}  // namespace kovrane::phone
