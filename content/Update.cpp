// The update check is not built yet: there is never an update to take, so
// start-up goes on at once.
#include "content/Update.h"

namespace kovrane::phone {

void updateWork(Progress&) {}
void loadKeptUpdateList() {}
void removeReplacedProgram() {}
int replaceProgram(const std::string&) { return 1; }
int installState(int& code) {
    code = 0;
    return 3;
}

}  // namespace kovrane::phone
