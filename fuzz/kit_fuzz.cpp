// libFuzzer target: a kit file ("pieces" by name: file, slice, caps, screen, tint,
// blend, anchors). Byte 0 bit 0 reads it as the chosen kit's overlay, else as the
// base file; the rest is the file. Every piece kept names a safe picture inside the
// kit's folder and known slice and blend modes; its caps and anchors then go
// through the slicing arithmetic the drawing uses, for a picture of 1..256 pixels.

#include "content/LocalCopies.h"
#include "fuzz/FuzzSupport.h"
#include "ui/Kit.h"

#include <cmath>
#include <string>

using namespace kovrane;

namespace {
const char* const folder = "ui_new/fuzz/";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUpStorage("kit-fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz::countInput();
    fuzz::writeFile(phone::contentPath(std::string(folder) + "kit.json"),
                    std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    const bool overlay = (data[0] & 1) != 0;

    UiKit kit;
    const int32_t stored = kit.readFile(folder, "kit.json", overlay);
    FUZZ_CHECK(stored >= 0 && static_cast<size_t>(stored) <= kit.pieces.size());
    const double side = 1 + data[0] % 256;
    for (const auto& [name, piece] : kit.pieces) {
        FUZZ_CHECK(piece.file.rfind(folder, 0) == 0);
        FUZZ_CHECK(isSafeKitFile(piece.file.substr(std::string(folder).size())));
        FUZZ_CHECK(piece.slice >= SliceStretch && piece.slice <= SliceClip && piece.slice != SliceNineTiled);
        FUZZ_CHECK(piece.blend >= 0 && piece.blend <= 2);
        FUZZ_CHECK(piece.fromKit == (overlay ? 1 : 0) && piece.fromBase == (overlay ? 0 : 1));
        for (const auto& [anchorName, a] : piece.anchors) {
            for (double v : {static_cast<double>(a.x), static_cast<double>(a.x) + a.w}) {
                const double x = mapSliceCoord(v, side, piece.caps[0], piece.caps[1], 0.5, 10, 300);
                const int32_t rounded = roundKit(x);
                FUZZ_CHECK(std::isfinite(x) || rounded == 0);
            }
        }
    }
    return 0;
}

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
