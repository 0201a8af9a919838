// Open font handles stay few however many pixel sizes the text passes through:
// a window dragged through every height, in every language, under a low
// descriptor limit.
#include "text_draw_fixture.h"

#include <dirent.h>
#include <sys/resource.h>

namespace kovrane {
namespace {

int openDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(dir))
            if (e->d_name[0] != '.') ++count;
        closedir(dir);
        --count;  // the listing's own descriptor
    }
    return count;
}

// Lowers the soft descriptor limit for the test and puts it back.
struct DescriptorLimit {
    rlimit saved{};
    bool set = false;
    explicit DescriptorLimit(rlim_t soft) {
        if (getrlimit(RLIMIT_NOFILE, &saved) != 0) return;
        rlimit low = saved;
        low.rlim_cur = std::min<rlim_t>(soft, saved.rlim_max);
        set = setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    ~DescriptorLimit() {
        if (set) setrlimit(RLIMIT_NOFILE, &saved);
    }
};

using FontHandles = test::TextDrawTest;

TEST_F(FontHandles, WindowDragThroughEverySizeAndLanguageStaysUnderTheLimit) {
    DescriptorLimit limit(200);
    ASSERT_TRUE(limit.set);
    const std::string plain = "\xEA\xB0\x80\xEB\x82\x98 \xE8\xBF\x99\xE6\xB8\xB8 abc 123";  // 가나 这游 abc 123
    struct Language {
        int32_t language;
        uint8_t traditional;
    } languages[] = {{0, 0}, {1, 0}, {1, 1}};
    int failures = 0, draws = 0;
    for (const Language& l : languages) {
        assets->setTextLanguage(l.language);
        assets->traditionalOn = l.traditional;
        // The frame render's text scale for a window of this height (640 logical rows).
        for (int height = 200; height <= 2200; ++height) {
            assets->textScale = assets->textScaleBase = static_cast<float>(height) / 640.0f;
            for (int32_t size : {12, 16, 24}) {
                ++draws;
                if (assets->drawText(plain, 0, 0, 0xFFFFFFFFu, size, false, true) <= 0) ++failures;
            }
            for (int32_t kind = 0; kind < 6; ++kind) {
                TextStyle style;
                style.fontKind = kind;
                style.size = 18;
                style.outlineWidth = 1 + kind % 3;
                style.tabularDigits = kind == 5;
                ++draws;
                if (assets->drawStyledText(plain, 0, 0, style) <= 0) ++failures;
            }
        }
        ASSERT_EQ(failures, 0) << "language " << l.language << " of " << draws << " draws";
    }
    EXPECT_LT(openDescriptors(), 200);
    // Fonts stay usable at a size seen before and one not seen yet.
    assets->textScale = 1.0f;
    EXPECT_GT(assets->measureText(plain, 15), 0);
    assets->textScale = 5.0f;
    EXPECT_GT(assets->measureText(plain, 15), 0);
    EXPECT_LT(openDescriptors(), 200);
}

}  // namespace
}  // namespace kovrane
