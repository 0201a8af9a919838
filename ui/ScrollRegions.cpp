/*
 * Scroll offsets change here in two ways: by pointer or wheel input, and by a fling that advances
 * while regions are registered. Drawing code calls scrollRegion, which moves a running fling,
 * clamps the offset and appends the region; input then searches that list from its end, so the
 * region registered last wins. A press stores its start point and offset, drags compute the new
 * offset from them and sample a velocity, and the first registration after the release turns that
 * velocity into a fling. The offset pointer is the key that links drag, fling and region across
 * frames, so it has to stay the same for one region.
 */
#include "ui/ScrollRegions.h"

#include "core/Game.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace kovrane {

// Samples are taken only while the pointer moves, so a finger that rests before lifting leaves an
// old sample and starts no fling.
bool flingStarts(bool moved, float sinceSample, float velocity) {
    return moved && sinceSample < 0.12f && std::fabs(velocity) > 150.0f;
}

float flingStartVelocity(float velocity) { return std::clamp(velocity, -4000.0f, 4000.0f); }

FlingStep stepFling(float pos, float velocity, float dt, int32_t offset, int32_t maxOffset) {
    FlingStep s;
    if (dt > 0.25f) {
        // The region was not drawn for a while: the fling ends where it was.
        s.pos = pos;
        // The velocity keeps its default of 0, and offsetTouched false makes scrollRegion leave
        // the offset alone.
        s.stopped = true;
        s.offsetTouched = false;
        s.offset = offset;
        return s;
    }
    // A slow frame moves the fling by at most 50 ms of travel, so the content does not leap; the
    // time above that is dropped.
    float step = std::min(dt, 0.05f);
    // pos carries the fraction that the whole-number offset loses. With pos 100.4 and offset 100
    // the fraction is kept; with offset 130 the fling goes on from 130.
    if (std::lround(pos) != offset) pos = static_cast<float>(offset);  // someone else moved it
    pos += velocity * step;
    // The decay depends on time, not on the frame count: a 0.05 s step turns 1000 px/s into about
    // 859.
    velocity *= std::exp(-step / 0.33f);
    // Reaching either end stops the fling, as does a speed under 20 px/s. A region with nothing to
    // scroll (maxOffset 0) therefore stops at its first step.
    s.stopped = pos <= 0 || pos >= static_cast<float>(maxOffset) || std::fabs(velocity) < 20.0f;
    s.pos = pos;
    s.velocity = s.stopped ? 0 : velocity;
    s.offset = static_cast<int32_t>(std::lround(std::clamp(pos, 0.0f, static_cast<float>(maxOffset))));
    return s;
}

bool passSlop(int32_t& pressY, int32_t y, int32_t slop) {
    int32_t d = pressY - y;
    if (std::abs(d) <= slop) return false;
    // The slop is taken out of the drag so the content does not jump when it starts. With pressY
    // 200, slop 10 and y 185, pressY becomes 190 and the drag begins at 5 pixels, not 15.
    pressY += d > 0 ? -slop : slop;
    return true;
}

float dragVelocity(float moved, float dt, float previous) {
    float v = moved / dt;
    // Close samples are blended to even out jitter: 20 px in 0.02 s is 1000, and with 500 before
    // it gives 800. After a gap above 0.1 s the old velocity no longer counts.
    if (dt <= 0.1f) v = 0.6f * v + 0.4f * previous;
    return v;
}

int32_t scrollPageStep(int32_t height, int32_t lineHeight) {
    // The 16 is the same padding scrollTextList takes off its view. Height 216 with 30 px lines
    // gives 200, cut to 180 for whole lines, less one line that stays visible as overlap: 150. A
    // box too short for that still steps by one line.
    int32_t p = height - 16;
    if (lineHeight > 0) p = p - p % lineHeight - lineHeight;
    return std::max(lineHeight, p);
}

ArrowBreath downArrowBreath(float t) {
    // s swings between 0.6 and 1, so the size runs from 22 to 38. The shift is zero or negative
    // (down to -7), and the caller subtracts it to keep the smaller arrow centred.
    float s = std::fabs(std::sin(3.0f * t)) * 0.4f + 0.6f;
    ArrowBreath b;
    b.size = static_cast<int32_t>(38.0f * s);
    b.shift = static_cast<int32_t>(-0.5f * 38.0f * (1.0f - s));
    return b;
}

// --- Registration, once per frame per region ---

void Game::scrollRegion(Rect rect, int* offset, int32_t maxOffset, int32_t direction, int32_t dragSlop, bool fling) {
    if (!offset) return;
    int32_t m = std::max(maxOffset, 0);
    if (fling) {
        // A drag target without a press index means the press has ended. Clearing the target makes
        // this run once per release.
        if (ui.scrollPressIndex < 0 && ui.scrollDragTarget == offset) {
            ui.scrollDragTarget = nullptr;
            if (flingStarts(ui.scrollMoved, now - ui.scrollSampleTime, ui.scrollVelocity)) {
                ui.flingTarget = offset;
                ui.flingPos = static_cast<float>(*offset);
                ui.flingVelocity = flingStartVelocity(ui.scrollVelocity);
                // The step below sees a dt of 0 on this call, so movement begins with the next
                // registration.
                ui.flingTime = now;
            }
        }
        if (ui.flingTarget == offset) {
            float dt = now - ui.flingTime;
            ui.flingTime = now;
            FlingStep s = stepFling(ui.flingPos, ui.flingVelocity, dt, *offset, m);
            ui.flingPos = s.pos;
            ui.flingVelocity = s.velocity;
            if (s.stopped) ui.flingTarget = nullptr;
            if (s.offsetTouched) *offset = s.offset;
        }
    }
    *offset = std::clamp(*offset, 0, m);
    // The raw offset pointer is used by later input, so the integer must outlive this entry in the
    // list.
    ui.scrollRegions.push_back(ScrollRegion{rect, offset, m, direction, dragSlop, static_cast<uint8_t>(fling ? 1 : 0)});
}

// --- Pointer input against the last frame's regions ---

void Game::pressScrollRegion(Point p) {
    ui.scrollDragTarget = nullptr;
    ui.scrollMoved = false;
    ui.scrollPressIndex = -1;
    ui.scrollVelocity = 0;
    int32_t found = -1;
    for (int32_t i = static_cast<int32_t>(ui.scrollRegions.size()) - 1; i >= 0; --i) {
        if (ui.scrollRegions[static_cast<size_t>(i)].rect.contains(p.x, p.y)) {
            found = i;
            break;
        }
    }
    bool onFling = found >= 0 && ui.flingTarget != nullptr && ui.scrollRegions[static_cast<size_t>(found)].offset == ui.flingTarget;
    // A replayed press comes after its first delivery already ended the fling; judging it again
    // could overwrite pressStoppedFling with false.
    if (!ui.press.replaying) {
        ui.pressStoppedFling = onFling && std::fabs(ui.flingVelocity) > 120.0f;
        if (onFling) {
            ui.flingTarget = nullptr;
            ui.flingVelocity = 0;
        }
    }
    if (found < 0) return;
    const ScrollRegion& r = ui.scrollRegions[static_cast<size_t>(found)];
    ui.scrollPressIndex = found;
    ui.scrollPressY = p.y;
    ui.scrollPressOffset = ui.scrollSampleOffset = *r.offset;
    ui.scrollDragTarget = r.offset;
    ui.scrollSampleTime = now;
}

void Game::dragScrollRegion(Point p) {
    dragItemGrid(p);  // the item grids scroll by their own code
    // The index dates from the press while the list is filled anew each frame, so it can lie past
    // the end by now.
    if (ui.scrollPressIndex < 0 || ui.scrollPressIndex >= static_cast<int32_t>(ui.scrollRegions.size())) return;
    const ScrollRegion& r = ui.scrollRegions[static_cast<size_t>(ui.scrollPressIndex)];
    if (r.dragSlop > 0 && !ui.scrollMoved && !passSlop(ui.scrollPressY, p.y, r.dragSlop)) return;
    ui.scrollMoved = true;
    // The offset is computed from the press point, not added up per event, so clamping at an end
    // loses nothing. Pressed at y 300 with offset 40 and dragged to 260, it becomes 80, or 0 with
    // direction -1.
    int64_t wanted = static_cast<int64_t>(ui.scrollPressY - p.y) * r.direction + ui.scrollPressOffset;
    int32_t offset = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, r.maxOffset));
    *r.offset = offset;
    if (!r.fling) return;
    float dt = now - ui.scrollSampleTime;
    // Avoids dividing by a zero or tiny time. The sample stays as it was, so this movement counts
    // in the next one.
    if (dt <= 0.002f) return;
    ui.scrollVelocity = dragVelocity(static_cast<float>(offset - ui.scrollSampleOffset), dt, ui.scrollVelocity);
    ui.scrollSampleTime = now;
    ui.scrollSampleOffset = offset;
}

void Game::wheelScroll(float steps) {
    if (wheelItemGrid(steps)) return;  // the grids take the wheel first
    for (auto it = ui.scrollRegions.rbegin(); it != ui.scrollRegions.rend(); ++it) {
        if (!it->rect.contains(control.pointerPos[0], control.pointerPos[1])) continue;
        // One wheel step is 50 pixels: offset 120 with 2 steps and direction 1 becomes 20. The
        // region under the pointer ends the search even when it is already at its limit, so
        // nothing beneath it scrolls.
        int64_t wanted = *it->offset - static_cast<int64_t>(steps) * it->direction * 50;
        *it->offset = static_cast<int32_t>(std::clamp<int64_t>(wanted, 0, it->maxOffset));
        return;
    }
}

// The item detail's text takes presses and the wheel from the grids beneath it while the
// tip shows and its region was the last one drawn.
bool Game::isOverDetailScroll(Point p) const {
    if (!ui.itemTip.shown || ui.scrollRegions.empty()) return false;
    const ScrollRegion& last = ui.scrollRegions.back();
    return last.offset == &items.itemDetailScroll && last.rect.contains(p.x, p.y);
}

// --- The ready-made text list ---

void Game::scrollTextList(Rect rect, const std::vector<std::string>& lines, int32_t size, int32_t lineHeight,
                          int* offset, uint32_t colour) {
    if (!offset) return;
    int32_t content = static_cast<int32_t>(lines.size()) * lineHeight;
    int32_t view = rect.h - 16;
    int32_t maxOffset = std::max(0, content - view);
    // Must come before the drawing, since it clamps the offset the lines are placed by. It also
    // runs without a renderer, so input still finds the region.
    scrollRegion(rect, offset, maxOffset, 1, 0, false);
    if (!renderer) return;

    SDL_Rect clip{rect.x, rect.y + 4, rect.w, rect.h - 8};
    SDL_RenderSetClipRect(renderer, &clip);
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t top = rect.y - *offset + 8 + static_cast<int32_t>(i) * lineHeight;
        if (top + lineHeight > rect.y && top < rect.y + rect.h)
            assets.drawText(lines[i], rect.x + 14, top, colour, size, false, true);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    if (content > view)
        drawScrollBar(Rect{rect.x + rect.w - 29, rect.y + 48, 12, rect.h - 96},
                      static_cast<float>(*offset) / static_cast<float>(content),
                      static_cast<float>(view) / static_cast<float>(content));
    if (*offset > 0) smallArrowButton(Rect{rect.x + rect.w - 42, rect.y + 4, 38, 38}, false);
    if (*offset < maxOffset) {
        ArrowBreath b = downArrowBreath(now);
        // The drawn arrow breathes, while the last rect stays at the full 38 by 38 that
        // clickScrollArrows tests.
        smallArrowButton(Rect{rect.x + rect.w - 42 - b.shift, rect.y + rect.h - 42 - b.shift, b.size, b.size}, true,
                         Rect{rect.x + rect.w - 42, rect.y + rect.h - 42, 38, 38});
    }
}

bool Game::clickScrollArrows(Point p, Rect rect, int* offset, int32_t lineHeight) {
    if (rect.w <= 0 || !offset) return false;
    int32_t step = scrollPageStep(rect.h, lineHeight);
    bool inColumn = p.x >= rect.x + rect.w - 42 && p.x < rect.x + rect.w - 4;
    if (!inColumn) return false;
    // At the top the up arrow is not drawn, and a click on its place is not taken as an up step.
    if (p.y >= rect.y + 4 && p.y < rect.y + 42 && *offset > 0) {
        *offset = std::max(*offset - step, 0);
        return true;
    }
    if (p.y >= rect.y + rect.h - 42 && p.y < rect.y + rect.h - 4) {
        *offset += step;  // the next scrollTextList clamps it
        return true;
    }
    return false;
}

}  // namespace kovrane
