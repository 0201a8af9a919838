// One frame of the first screen: background or title, then the bar with its
// label or a dialog, the answer buttons and the freed-space note.
#include "core/FrameRecord.h"
#include "core/Language.h"
#include "content/FirstScreen.h"
#include "content/LoadingBar.h"
#include "content/Progress.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace kovrane::phone {

namespace {

const Colour base{6, 8, 14, 255};
const Colour gold{255, 217, 102, 255};
const Colour lightBlue{190, 230, 255, 255};
const Colour orange{255, 170, 120, 255};
const Colour grey{150, 165, 185, 255};
const Colour darkCaption{46, 30, 8, 255};

// One caption in Korean, Simplified and Traditional Chinese, in the order pickLanguage takes them.
struct Words {
    const char* ko;
    const char* zh;
    const char* zht;
};

// Declared apart from the definition because GCC doesn't accept the attribute there. The 1 and 2
// are the positions of the pattern and of its first argument, which lets the compiler check calls
// that pass a literal.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    char buffer[256];
    va_list args;
    va_start(args, pattern);
    // Longer results are cut to 255 bytes and still terminated, which may split a multi-byte
    // character; keep the patterns short.
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

const Words goOnWords{"그래도 받기", "仍然下载", "仍然下載"};
const Words skipWords{"받지 않고 시작", "不下载直接开始", "不下載直接開始"};
const Words quitWords{"끝내기", "退出", "退出"};
const Words updateWords{"업데이트", "更新", "更新"};
const Words laterWords{"나중에", "稍后", "稍後"};
const Words retryWords{"다시 하기", "重试", "重試"};
const Words justStartWords{"그냥 시작", "直接开始", "直接開始"};

// The bar's fonts, kept between frames.
struct BarFonts {
    TTF_Font* label = nullptr;
    TTF_Font* percent = nullptr;
    int height = 0;
    std::string file;
} g_barFonts;

// Reopens the two fonts only when the height or the file changes. The new height and file are
// noted even if opening failed, so a missing font isn't tried again on each frame; the painter
// then uses its caller's fonts.
void openBarFonts(int height, const std::string& file) {
    if (file.empty() || (height == g_barFonts.height && file == g_barFonts.file)) return;
    if (g_barFonts.label) TTF_CloseFont(g_barFonts.label);
    if (g_barFonts.percent) TTF_CloseFont(g_barFonts.percent);
    g_barFonts.label = TTF_OpenFont(file.c_str(), smallFontSize(height));
    g_barFonts.percent = TTF_OpenFont(file.c_str(), largeFontSize(height));
    g_barFonts.height = height;
    g_barFonts.file = file;
}

}  // namespace

// Both the painter and buttonAt take the buttons from here, so what is drawn and what can be
// clicked agree. The first button goes on or retries, the second declines, which is the meaning
// ScreenRun::answer gives to indexes 0 and 1. A failed state gets buttons only while no question
// is open.
Choices choiceButtons(const FirstScreenView& v) {
    Choices c;
    const Words* first = nullptr;
    const Words* second = nullptr;
    switch (v.question) {
    case questionStorage: first = &goOnWords, second = v.picturesFromBefore ? &skipWords : &quitWords; break;
    case questionUpdateOffered: first = &updateWords, second = &laterWords; break;
    case questionUpdateRequired: first = &updateWords, second = &quitWords; break;
    case questionOfferedFailed: first = &retryWords, second = &laterWords; break;
    case questionRequiredFailed: first = &retryWords, second = &quitWords; break;
    default:
        if (v.question == 0 && v.state == stateFailed)
            first = &retryWords, second = v.picturesFromBefore ? &justStartWords : &quitWords;
    }
    // Nothing to choose: count stays 0, so no button is drawn or hit.
    if (!first) return c;
    c.count = 2;
    c.first = pickLanguage(v.language, first->ko, first->zh, first->zht);
    c.second = pickLanguage(v.language, second->ko, second->zh, second->zht);
    return c;
}

// Centres n buttons as a row. For 1280 by 640 and two buttons: width 320, gap 53, left (1280 - 53
// - 640) / 2 = 293, so they start at x 293 and 666, at y 473 and 71 high. The floors of 160 and 44
// keep them large enough to hit in a small window.
Box buttonBox(int w, int h, int n, int i) {
    int bw = std::max(160, w / 4);
    int gap = w / 24;
    int left = (w - gap * (n - 1) - n * bw) / 2;
    return Box{left + (bw + gap) * i, h * 74 / 100, bw, std::max(44, h / 9)};
}

// Tests against the full-size boxes, so the shrinking of a pressed button doesn't move its edges
// under the pointer. The right and bottom edges are outside; a miss gives -1.
int buttonAt(int w, int h, const FirstScreenView& view, int x, int y) {
    int n = choiceButtons(view).count;
    for (int i = 0; i < n; ++i) {
        Box b = buttonBox(w, h, n, i);
        if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return i;
    }
    return -1;
}

// The questions are tested before the failed state, so the connection failure text appears only
// when no question is open. With shown false the other fields stay empty.
DialogText dialogText(const FirstScreenView& v) {
    DialogText d;
    int q = v.question;
    d.shown = q != 0 || v.state == stateFailed || v.state == stateInstalling;
    if (!d.shown) return d;
    int lang = v.language;
    if (q == questionStorage) {
        d.title = pickLanguage(lang, "저장 공간이 부족해요", "存储空间不足", "儲存空間不足");
        d.colour = orange;
        // Free space below 1, including the view's initial -1, is shown as 0.
        long long freeMb = v.freeMb < 1 ? 0 : static_cast<long long>(v.freeMb);
        // At least 1 MB is shown: 300000 bytes would otherwise round to 0, while 157286400 bytes
        // give 150.
        double needMb = std::max(1.0, static_cast<double>(v.bytesTotal) / 1048576.0);
        d.line1 = format(pickLanguage(lang, "남은 공간 %lld MB, 받을 그림 %.0f MB", "剩余空间 %lld MB，需要下载 %.0f MB",
                               "剩餘空間 %lld MB，需要下載 %.0f MB"),
                         freeMb, needMb);
        d.line2 = pickLanguage(lang, "사진이나 쓰지 않는 앱을 지우고 다시 열어 주세요", "请删除照片或不用的应用后再打开",
                        "請刪除照片或不用的應用程式後再開啟");
    } else if (q == questionUpdateOffered || q == questionUpdateRequired || v.state == stateInstalling) {
        d.title = pickLanguage(lang, updateWords.ko, updateWords.zh, updateWords.zht);
        d.colour = gold;
        // firstScreen copies this text into the view only for questions from 3 up and while
        // installing.
        d.line1 = v.text;
    } else if (q == questionOfferedFailed || q == questionRequiredFailed) {
        d.title = pickLanguage(lang, "업데이트 실패", "更新失败", "更新失敗");
        d.colour = orange;
        d.line1 = format(pickLanguage(lang, "코드 %d", "代码 %d", "代碼 %d"), v.failCode);
    } else if (v.state == stateFailed) {
        d.title = pickLanguage(lang, "그림 서버에 연결할 수 없어요", "无法连接资源服务器", "無法連接資源伺服器");
        d.colour = orange;
        d.line1 = pickLanguage(lang, "인터넷 연결을 확인하고 다시 해 주세요", "请检查网络连接后重试", "請檢查網路連線後重試");
        // The second line must fit the second button of choiceButtons, which depends on the same
        // flag: starting with the pictures here, or quitting.
        d.line2 = v.picturesFromBefore
                      ? pickLanguage(lang, "'그냥 시작'은 폰에 있는 그림으로 시작해요", "“直接开始”将使用手机中已有的资源",
                              "「直接開始」將使用手機中已有的資源")
                      : pickLanguage(lang, "처음 한 번은 그림을 받아야 시작할 수 있어요", "首次需要下载资源才能开始",
                              "首次需要下載資源才能開始");
    }
    return d;
}

std::string statusLabel(int state, int language) {
    switch (state) {
    case stateUpdating: return pickLanguage(language, updateWords.ko, updateWords.zh, updateWords.zht);
    case stateTidying: return pickLanguage(language, "자료 정리 중", "正在整理资源", "正在整理資源");
    case stateDownloading: return pickLanguage(language, "그림 받는 중", "正在下载图片", "正在下載圖片");
    case stateDone: return pickLanguage(language, "준비 완료", "准备完成", "準備完成");
    // stateChecking and the states without a label of their own, such as a failure, get the
    // checking text.
    default: return pickLanguage(language, "자료 확인 중", "正在检查资源", "正在檢查資源");
    }
}

std::string freedSpaceNote(int trimmedMb, int language) {
    return format(pickLanguage(language, "오래된 그림 %d MB를 지워 자리를 만들었어요", "已清理旧资源 %d MB", "已清理舊資源 %d MB"),
                  trimmedMb);
}

// Draws from back to front: cleared frame, background, panel, texts or bar, then buttons. The
// caller presents the frame. The fonts may be null for the button captions, which are then left
// out.
void paintLoadingScreen(SDL_Renderer* renderer, int W, int H, const FirstScreenView& view, TTF_Font* large,
                        TTF_Font* medium, TTF_Font* small) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, base.r, base.g, base.b, base.a);
    frameRecord::clear(renderer);
    DialogText dialog = dialogText(view);
    LoadingKit& kit = loadLoadingKit(renderer);

    if (loadingPicture(renderer)) {
        drawLoadingBackground(renderer, W, H, 1.0f);
        if (dialog.shown) {
            // The panel has to enclose the dialog lines and the buttons. At 640 high it runs from
            // 268 to 562, while the buttons end at 544 and the freed-space note starts below it at
            // 576.
            Box panel{W * 12 / 100, H * 42 / 100, W * 76 / 100, H * 46 / 100};
            int corner = std::max(8, H * 20 / 640);
            drawNineSlice(renderer, kit.glass, 60, corner, panel, 0.82f, 1.0f);
            drawNineSlice(renderer, kit.panel, 60, corner, panel, 1.0f, 1.0f);
        }
    } else {
        // Without a background picture the title fills the upper part, and a dialog is drawn
        // straight on the base colour with no panel.
        drawCenteredText(renderer, large, pickLanguage(view.language, "토르바넥스", "托瓦内斯", "托瓦內斯"), W, H * 16 / 100,
                         gold);
        drawCenteredText(renderer, small, "TORVANEX", W, H * 36 / 100, grey);
    }

    if (dialog.shown) {
        drawCenteredText(renderer, medium, dialog.title, W, H * 50 / 100, dialog.colour);
        drawCenteredText(renderer, small, dialog.line1, W, H * 58 / 100, lightBlue);
        drawCenteredText(renderer, small, dialog.line2, W, H * 65 / 100, grey);
    } else {
        LoadingBar bar;
        int s = view.state;
        // Done fills the bar even when there was nothing to download and the total is 0. Otherwise
        // the share is worked out in double and capped at 1, in case more bytes than the total are
        // counted.
        if (s == stateDone) bar.fraction = 1;
        else if (view.bytesTotal > 0)
            bar.fraction = std::min(1.0f, static_cast<float>(static_cast<double>(view.bytesDone) / view.bytesTotal));
        bool counting = s == stateDownloading || s == stateUpdating;
        // The bar sweeps where no share can be given: while checking or tidying, and during a
        // download or update whose total isn't known yet.
        bar.sweeping = s == stateChecking || s == stateTidying || (counting && view.bytesTotal <= 0);
        bar.done = s == stateDone;
        bar.label = statusLabel(s, view.language);
        if (counting && view.bytesTotal > 0)
            bar.amount = format("%.1f / %.1f MB", static_cast<double>(view.bytesDone) / 1048576.0,
                                static_cast<double>(view.bytesTotal) / 1048576.0);
        // Called before the fonts are used below, since a changed height replaces them and closes
        // the old ones.
        openBarFonts(H, view.language == 0 ? koreanFontFile() : chineseFontFile());
        drawProgressBar(renderer, W, H, bar, g_barFonts.label ? g_barFonts.label : small,
                        g_barFonts.percent ? g_barFonts.percent : medium, nullptr);
    }

    Choices choices = choiceButtons(view);
    for (int i = 0; i < choices.count; ++i) {
        Box b = buttonBox(W, H, choices.count, i);
        float shade = 1.0f;
        // A pressed button shrinks by 6 percent about its centre, half from each side, and sinks 2
        // pixels. A box of 320 by 71 gives dx 10 and dy 2, so it is drawn 300 by 67, moved 10
        // right and 4 down.
        if (i == view.pressed) {
            int dx = static_cast<int>(std::lround(b.w * 0.06 * 0.5));
            int dy = static_cast<int>(std::lround(b.h * 0.06 * 0.5));
            b.x += dx;
            b.y += dy + 2;
            b.w -= 2 * dx;
            b.h -= 2 * dy;
            shade = 0.8f;
        }
        const KitPicture& picture = i == 0 ? kit.buttonGold : kit.button;
        drawNineSlice(renderer, picture, 36, std::max(6, H * 12 / 640), b, 1.0f, shade);
        // The dark caption is readable only on the gold picture; if that texture is missing, the
        // caption itself is gold against the dark frame.
        Colour caption = i == 0 ? (kit.buttonGold.texture ? darkCaption : gold) : lightBlue;
        if (i == view.pressed) {
            // 204 / 255 is 0.8, the shade given to the button picture, so caption and button
            // darken alike: 255 becomes 204 and 102 becomes 81.
            caption.r = static_cast<uint8_t>(caption.r * 204 / 255);
            caption.g = static_cast<uint8_t>(caption.g * 204 / 255);
            caption.b = static_cast<uint8_t>(caption.b * 204 / 255);
        }
        const std::string& text = i == 0 ? choices.first : choices.second;
        if (medium && !text.empty()) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(medium, text.c_str(), SDL_Color{caption.r, caption.g, caption.b, 255})) {
                if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
                    // The caption is centred by the surface's size, so the surface is freed only
                    // after this.
                    SDL_Rect dst{b.x + (b.w - s->w) / 2, b.y + (b.h - s->h) / 2, s->w, s->h};
                    frameRecord::copy(renderer, t, nullptr, &dst);
                    frameRecord::destroyTexture(t);
                }
                SDL_FreeSurface(s);
            }
        }
    }

    // Shown under a dialog only, and only when old pictures were really removed; it stays off the
    // progress bar's frames.
    if (dialog.shown && view.trimmedMb > 0)
        drawCenteredText(renderer, small, freedSpaceNote(view.trimmedMb, view.language), W, H * 90 / 100, grey);
}

}  // namespace kovrane::phone
