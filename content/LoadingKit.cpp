/*
 * Turns the files of one loading folder into textures and paints the background, stretchable
 * boxes, animated runners and text with them. setLoadingBackground picks the folder;
 * loadingPicture and loadLoadingKit load from it on first use and keep the result for one
 * renderer, failed loads included, so later frames don't go back to the disk. The slice and runner
 * helpers take pictures out of the kit and draw nothing when the texture is null, so a missing
 * file costs one element, not the screen. Kept textures are shared between calls, so a helper that
 * changes their alpha or colour sets it back afterwards.
 */
#include "content/LoadingKit.h"

#include "assets/PictureFile.h"

#include "core/FrameRecord.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace kovrane::phone {

namespace {

// Also decides the folder of the kit pictures and runners.txt, see loadingFolder.
std::string g_background = "loading/loading_bg.jpg";
// A null texture alone can't tell "not loaded yet" from "failed"; tried does, and keeps a failed
// load from being repeated on every frame.
struct BackgroundCache {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool tried = false;
} g_bgCache;
LoadingKit g_kit;

// The clamp comes before the cast, since a float outside 0..255 has no defined Uint8 value.
// Fractions are cut off: 0.5 gives 127, and with scale 150 it gives 75.
Uint8 alphaByte(float alpha, float scale = 255.0f) {
    float a = std::clamp(alpha, 0.0f, 1.0f) * scale;
    return static_cast<Uint8>(a);
}

// A missing picture is left out quietly (the screen has a plain look without it); one that is there but
// refused or broken is named in the log by its place in the loading folder, not by the local path, once
// a run: each new renderer tries it again (its limits may differ) without a second line.
// found: whether the file was there, so the caller's "not found" line is only for a missing one.
SDL_Texture* loadTexture(SDL_Renderer* renderer, const std::string& path, bool& found) {
    static std::set<std::string> named;  // files already named in the log
    found = platform::fileExists(path);
    if (!found) return nullptr;
    // The renderer's largest texture size is passed to the decoder as the limit for the picture.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0) return nullptr;
    const size_t slash = path.find_last_of("/\\");
    const std::string name = "loading/" + (slash == std::string::npos ? path : path.substr(slash + 1));
    SDL_Surface* surface = nullptr;
    if (named.count(path)) {
        surface = decodePictureFile(path, info.max_texture_width, info.max_texture_height).surface;
    } else {
        surface = loadOnePicture(path, name, info.max_texture_width, info.max_texture_height);
        if (!surface) named.insert(path);
    }
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    return texture;
}

// Slices may come out empty, as when two corners fill the whole box, and are skipped here so that
// callers need no checks of their own.
void copyPart(SDL_Renderer* r, SDL_Texture* t, int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh) {
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    SDL_Rect src{sx, sy, sw, sh};
    SDL_Rect dst{dx, dy, dw, dh};
    frameRecord::copy(r, t, &src, &dst);
}

}  // namespace

std::string& koreanFontFile() {
    static std::string path;
    return path;
}
std::string& chineseFontFile() {
    static std::string path;
    return path;
}

// out is written only after all checks pass, so a bad line leaves it as it was. "runner_me 8 12 64
// 96 32 90 2" gives 8 frames at 12 a second, each 64 by 96, anchor (32, 90), divisor 2. The %31s
// leaves room in name for the closing zero byte.
bool parseRunnerLine(const std::string& line, RunnerLine& out) {
    char name[32] = {};
    RunnerSprite v;
    int n = std::sscanf(line.c_str(), "%31s %d %f %d %d %d %d %d", name, &v.frames, &v.fps, &v.frameW, &v.frameH,
                        &v.anchorX, &v.anchorY, &v.divisor);
    if (n != 8 || v.frames <= 0 || v.divisor <= 0) return false;
    out.name = name;
    out.values = v;
    return true;
}

// The kit is forgotten along with the background because its files are looked up beside the new
// path.
void setLoadingBackground(const std::string& path) {
    g_background = path;
    g_bgCache = BackgroundCache();
    g_kit = LoadingKit();
}

// The separator stays on the end so that callers can append a file name directly:
// "loading/loading_bg.jpg" gives "loading/". A path without a separator gives an empty string, and
// the names are then used as they are.
std::string loadingFolder() {
    size_t cut = g_background.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : g_background.substr(0, cut + 1);
}

// A texture belongs to the renderer that made it, so a different renderer starts an empty cache
// and loads again. For the same renderer the first result is returned each time, null included.
SDL_Texture* loadingPicture(SDL_Renderer* renderer) {
    if (renderer != g_bgCache.renderer) {
        g_bgCache = BackgroundCache();
        g_bgCache.renderer = renderer;
    } else if (g_bgCache.tried) {
        return g_bgCache.texture;
    }
    g_bgCache.tried = true;
    bool found = false;
    g_bgCache.texture = loadTexture(renderer, g_background, found);
    if (g_bgCache.texture) SDL_SetTextureBlendMode(g_bgCache.texture, SDL_BLENDMODE_BLEND);
    else if (!found) SDL_Log("loading picture not found: %s", g_background.c_str());
    return g_bgCache.texture;
}

void drawLoadingBackground(SDL_Renderer* renderer, int width, int height, float alpha) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_Texture* picture = loadingPicture(renderer);
    if (!picture) {
        // Without a picture the whole target gets one dark colour, and the shading at the bottom
        // is left out.
        SDL_SetRenderDrawColor(renderer, 6, 8, 14, alphaByte(alpha));
        frameRecord::fillRect(renderer, nullptr);
        return;
    }
    int pw = 0, ph = 0;
    SDL_QueryTexture(picture, nullptr, nullptr, &pw, &ph);
    // The larger of the two ratios makes the picture cover the window, with the overflow cut
    // evenly on both sides. A 1920x1080 picture in a 2400x1080 window: max(1.0, 1.25) = 1.25, so
    // it is drawn 2400x1350 from y = -135.
    double s = std::max(static_cast<double>(height) / std::max(1, ph), static_cast<double>(width) / std::max(1, pw));
    int dw = static_cast<int>(pw * s + 0.5), dh = static_cast<int>(ph * s + 0.5);
    SDL_Rect dst{(width - dw) / 2, (height - dh) / 2, dw, dh};
    SDL_SetTextureAlphaMod(picture, alphaByte(alpha));
    frameRecord::copy(renderer, picture, nullptr, &dst);
    SDL_SetTextureAlphaMod(picture, 255);
    // The lowest 30% is darkened in 24 strips, from alpha 30 at the top to 200 at the bottom,
    // times the overall alpha. Each strip ends where the next begins by the same formula, so
    // rounding leaves no gap or double line: at height 1080 the first two cover 756..769 and
    // 769..783.
    int b = height * 70 / 100, g = height * 30 / 100;
    for (int i = 0; i < 24; ++i) {
        int y0 = b + (i * g) / 24, y1 = b + ((i + 1) * g) / 24;
        SDL_SetRenderDrawColor(renderer, 4, 6, 10, static_cast<Uint8>((170 * i / 23 + 30) * std::clamp(alpha, 0.0f, 1.0f)));
        SDL_Rect strip{0, y0, width, y1 - y0};
        frameRecord::fillRect(renderer, &strip);
    }
}

KitPicture loadKitPicture(SDL_Renderer* renderer, const std::string& file) {
    KitPicture out;
    std::string folder = loadingFolder();
    bool found = false;
    out.texture = loadTexture(renderer, folder + file, found);
    if (!out.texture) {
        if (!found) SDL_Log("loading bar picture not found: %s%s", folder.c_str(), file.c_str());
        return out;
    }
    SDL_QueryTexture(out.texture, nullptr, nullptr, &out.width, &out.height);
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    return out;
}

// The reference is to the shared kit, whose contents are replaced when another renderer is passed
// or the background is set.
LoadingKit& loadLoadingKit(SDL_Renderer* renderer) {
    if (renderer != g_kit.renderer) {
        g_kit = LoadingKit();
        g_kit.renderer = renderer;
    }
    if (g_kit.loaded) return g_kit;
    // Set before the loading, so that missing pictures aren't looked for again on the next call.
    g_kit.loaded = true;
    g_kit.barTrack = loadKitPicture(renderer, "bar_track.png");
    g_kit.barFill = loadKitPicture(renderer, "bar_fill.png");
    g_kit.glass = loadKitPicture(renderer, "kit_glass.png");
    g_kit.panel = loadKitPicture(renderer, "kit_panel.png");
    g_kit.button = loadKitPicture(renderer, "kit_btn.png");
    g_kit.buttonGold = loadKitPicture(renderer, "kit_btn_gold.png");
    if (FILE* f = std::fopen((loadingFolder() + "runners.txt").c_str(), "rb")) {
        char buffer[512];
        // Only the first 511 bytes are read; runner lines beyond them have no effect.
        size_t n = std::fread(buffer, 1, 511, f);
        std::fclose(f);
        std::string text(buffer, n);
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            // The last line may lack its newline. A '\r' before the newline does no harm, as the
            // last number ends there.
            if (end == std::string::npos) end = text.size();
            RunnerLine line;
            if (parseRunnerLine(text.substr(pos, end - pos), line) &&
                (line.name == "runner_me" || line.name == "runner_mob")) {
                KitPicture strip = loadKitPicture(renderer, line.name + ".png");
                if (strip.texture) {
                    RunnerSprite& target = line.name == "runner_me" ? g_kit.runnerMe : g_kit.runnerMob;
                    // The values come first: their own picture is empty and would wipe the strip
                    // if copied after it. A runner whose strip fails to load keeps frames at 0, so
                    // drawRunner skips it.
                    target = line.values;
                    target.picture = strip;
                }
            }
            pos = end + 1;
        }
    }
    return g_kit;
}

// m is the border in picture pixels, c the wished corner size on screen. Corners keep their size,
// edges stretch one way and the middle both ways. shade darkens all three colour channels alike.
void drawNineSlice(SDL_Renderer* renderer, const KitPicture& picture, int m, int c, Box box, float alpha,
                   float shade) {
    if (!picture.texture || box.w < 1 || box.h < 1) return;
    // Corners may take at most half the box, so opposite ones never overlap. For a 100x30 box and
    // c = 24, t is min(24, 50, 15) = 15: the middle row is then 0 high and copyPart skips it.
    int t = std::max(1, std::min({c, box.w / 2, box.h / 2}));
    SDL_Texture* tex = picture.texture;
    Uint8 g = alphaByte(shade);
    SDL_SetTextureAlphaMod(tex, alphaByte(alpha));
    SDL_SetTextureColorMod(tex, g, g, g);
    int pw = picture.width, ph = picture.height;
    const int sx[4] = {0, m, pw - m, pw};
    const int sy[4] = {0, m, ph - m, ph};
    const int dx[4] = {box.x, box.x + t, box.x + box.w - t, box.x + box.w};
    const int dy[4] = {box.y, box.y + t, box.y + box.h - t, box.y + box.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            copyPart(renderer, tex, sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row], dx[col], dy[row],
                     dx[col + 1] - dx[col], dy[row + 1] - dy[row]);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
}

// The shape is always laid out over the full box, and only the part between clipLeft and clipRight
// shows. Moving clipRight therefore uncovers more of it without squeezing the caps.
void drawThreeSlice(SDL_Renderer* renderer, const KitPicture& picture, int m, Box box, int clipLeft, int clipRight,
                    float alpha) {
    if (!picture.texture || box.w < 1 || box.h < 1 || clipRight - clipLeft < 1) return;
    // The caps scale with the height to keep their proportions: m = 20 in a picture 40 high, drawn
    // 30 high, gives k = 15. Half the box width is the limit.
    int k = std::min(box.w / 2, static_cast<int>(std::lround(static_cast<double>(m) * box.h / std::max(1, picture.height))));
    // Setting a clip replaces the renderer's current one, so the caller's is remembered here and
    // put back at the end, or clipping is turned off again if there was none.
    bool clipped = SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    SDL_Rect oldClip{};
    SDL_RenderGetClipRect(renderer, &oldClip);
    SDL_Rect clip{clipLeft, box.y, clipRight - clipLeft, box.h};
    SDL_RenderSetClipRect(renderer, &clip);
    SDL_Texture* tex = picture.texture;
    SDL_SetTextureAlphaMod(tex, alphaByte(alpha));
    int pw = picture.width, ph = picture.height;
    copyPart(renderer, tex, 0, 0, m, ph, box.x, box.y, k, box.h);
    copyPart(renderer, tex, m, 0, pw - 2 * m, ph, box.x + k, box.y, box.w - 2 * k, box.h);
    copyPart(renderer, tex, pw - m, 0, m, ph, box.x + box.w - k, box.y, k, box.h);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderSetClipRect(renderer, clipped ? &oldClip : nullptr);
}

void drawRunner(SDL_Renderer* renderer, const RunnerSprite& runner, float x, float y, float scale, float seconds,
                float alpha) {
    if (!runner.picture.texture || runner.frames <= 0) return;
    float k = scale / static_cast<float>(runner.divisor);
    // The strip repeats endlessly: 12 fps at 1.5 s is step 18, which with 8 frames is frame 2.
    // Negative time counts as 0, since a negative index would read left of the strip.
    int index = static_cast<int>(std::max(0.0f, seconds) * runner.fps) % runner.frames;
    SDL_Rect src{runner.frameW * index, 0, runner.frameW, runner.frameH};
    // The anchor, given in strip pixels, lands exactly on (x, y) at any scale. Float coordinates
    // let the runner move by less than a pixel.
    SDL_FRect dst{x - runner.anchorX * k, y - runner.anchorY * k, runner.frameW * k, runner.frameH * k};
    SDL_SetTextureAlphaMod(runner.picture.texture, alphaByte(alpha));
    frameRecord::copyF(renderer, runner.picture.texture, &src, &dst);
    SDL_SetTextureAlphaMod(runner.picture.texture, 255);
}

// The text is rendered anew on each call, once in colour and once in black for the outline. If
// either fails nothing is drawn, but whatever was made is still released.
void drawOutlinedText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int x, int y, int align,
                      Colour colour, float alpha) {
    if (!font || text.empty()) return;
    SDL_Surface* front = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a});
    SDL_Surface* back = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{0, 0, 0, 255});
    SDL_Texture* frontTex = front ? SDL_CreateTextureFromSurface(renderer, front) : nullptr;
    SDL_Texture* backTex = back ? SDL_CreateTextureFromSurface(renderer, back) : nullptr;
    if (frontTex && backTex) {
        int w = front->w, h = front->h;
        int left = align < 0 ? x : (align == 0 ? x - w / 2 : x - w);
        int top = y - h / 2;
        // The outline grows with the text: height 40 gives 2 pixels. It must be at least 1,
        // because it is also the step of both loops below, which would never end with 0.
        int o = std::max(1, h / 16);
        SDL_SetTextureAlphaMod(backTex, alphaByte(alpha, 150.0f));
        for (int dy = -o; dy <= o; dy += o)
            for (int dx = -o; dx <= o; dx += o) {
                if (dx == 0 && dy == 0) continue;
                SDL_Rect dst{left + dx, top + dy, back->w, back->h};
                frameRecord::copy(renderer, backTex, nullptr, &dst);
            }
        SDL_SetTextureAlphaMod(frontTex, alphaByte(alpha));
        SDL_Rect dst{left, top, w, h};
        frameRecord::copy(renderer, frontTex, nullptr, &dst);
    }
    if (frontTex) frameRecord::destroyTexture(frontTex);
    if (backTex) frameRecord::destroyTexture(backTex);
    if (front) SDL_FreeSurface(front);
    if (back) SDL_FreeSurface(back);
}

void drawCenteredText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int screenWidth, int top,
                      Colour colour) {
    // Lines wrap at 86% of the screen width, 928 pixels of 1080, and the block is centred as a
    // whole with its upper edge at top.
    if (!renderer || !font || text.empty()) return;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{colour.r, colour.g, colour.b, colour.a},
                                                    static_cast<Uint32>(std::max(1, screenWidth * 86 / 100)));
    if (!s) return;
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, s)) {
        SDL_Rect dst{(screenWidth - s->w) / 2, top, s->w, s->h};
        frameRecord::copy(renderer, t, nullptr, &dst);
        frameRecord::destroyTexture(t);
    }
    SDL_FreeSurface(s);
}

}  // namespace kovrane::phone
