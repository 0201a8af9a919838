#include "control/PathStats.h"

namespace kovrane::pathStats {
double frameMs = 0;
int frameNodes = 0;
}
