// The test world's minimap: <root>/minimap/MAP0001/info.json and its tiles t_<col>_<row>.jpg. The map of
// world.cpp is 4096 x 2048 world pixels; at 16 world pixels a minimap pixel that is 256 x 128, two tiles of 128.

#include "Canvas.h"

#include "platform/Files.h"

#include <cstdio>
#include <string>

int writeMinimapContent(const std::string& root) {
    const std::string folder = root + "/minimap/MAP0001";
    kovrane::platform::makeDirectories(folder);
    bool ok = kovrane::platform::writeFileAtomic(folder + "/info.json",
                                                 "{\"tile\": 128, \"cols\": 2, \"rows\": 1, \"scale\": 16,\n"
                                                 " \"box\": [0, 0, 256, 128]}\n");
    for (int c = 0; c < 2; ++c) {
        Canvas tile(128, 128);
        tile.fill(0, 0, 128, 128, c ? 0xFF3F6B34u : 0xFF4C7D3Eu);
        tile.fill(0, 60, 128, 8, 0xFF9C8B62u);  // a road across
        tile.fill(c ? 20 : 90, 20, 24, 16, 0xFF3A6FA8u);  // a pond
        ok = tile.save(folder + "/t_" + std::to_string(c) + "_0.jpg", true) && ok;
    }
    if (!ok) std::fprintf(stderr, "the minimap could not be written completely under %s\n", root.c_str());
    return ok ? 0 : 1;
}
