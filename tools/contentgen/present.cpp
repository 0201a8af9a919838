// ui_present.json of the test world: the glass look's timings with a visible backdrop.

#include "platform/Files.h"

#include <string>

// The text opens with a // line, which strict JSON does not allow, so whatever parses it has to
// accept comments.
int writePresentSettings(const std::string& root) {
    const char* text =
        "// Window presentation in the glass look; numbers outside their ranges are clamped.\n"
        "{\n"
        "  \"glassOpacity\": 0.82,\n"
        "  \"backdropDim\": 0.35,\n"
        "  \"openMs\": 160,\n"
        "  \"closeMs\": 110,\n"
        "  \"openScale\": 0.96,\n"
        "  \"openSlidePx\": 10,\n"
        "  \"sweepMs\": 420,\n"
        "  \"ringPulseMs\": 2400,\n"
        "  \"countUpMs\": 350,\n"
        "  \"shadow\": true,\n"
        "  \"vignette\": false,\n"
        "  \"reduceMotion\": false,\n"
        "  \"shadowUnderGlass\": false,\n"
        "  \"glassTint\": 1.0,\n"
        "  \"underGlass\": 1.0\n"
        "}\n";
    // The file is replaced whole, so edits made to it by hand are lost on the next run. A failed
    // write gives 1 and prints nothing here.
    return kovrane::platform::writeFileAtomic(root + "/ui_present.json", text) ? 0 : 1;
}
