// The test world's map and looks:
//   <root>/world/MAP0001/...      map description, walk grid, sprites, chunk object
//                                 lists, animated tiles, ground and object pictures
//   <root>/world_hd/MAP0001/...   the ground and a few pictures at twice the size (no ground.done)
//   <root>/looks/...              look index, monster, NPC and transformation looks with frames,
//                                 the eight player folders' definitions, the first
//                                 folder's part frames in every action, the female
//                                 folder's in "idle", timing
//   <root>/looks_hd/, looks_x4/   player part frames at twice and four times the size
//   <root>/looks/_guardian/, effects/Effect/   guardian companions
//   <root>/fx/mob_stride.json     monster walk strides
//   <root>/ui_new/fx/aura_sun/, aura_moon/   aura sheet pictures (300 x 400) and plain pictures

#include "Canvas.h"
#include "platform/Files.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kMap = "world/MAP0001";
const std::string kMapHd = "world_hd/MAP0001";

// The map: 4 x 2 chunks of 1024 pixels (64 x 32 world units) from world (-32, 0).
constexpr int kCols = 4, kRows = 2, kChunk = 1024;
constexpr float kOriginX = -32, kOriginY = 0;
// The walk grid covers the map's diamond: cell (x, y) lies at world ((x - y) / 2, -(x + y) / 4).
constexpr int kWalkSide = 64;

bool ok = true;

std::string folderOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

void writeWorldText(const std::string& path, const std::string& text) {
    kovrane::platform::makeDirectories(folderOf(path));
    if (!kovrane::platform::writeFileAtomic(path, text)) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        ok = false;
    }
}

// A figure on a transparent frame: a body whose height and colour change with the frame.
void figure(const std::string& path, int w, int h, uint32_t argb, int frame) {
    Canvas c(w, h);
    c.fill(0, 0, w, h, 0x00000000u);
    int bodyH = h / 2 + (frame % 4) * 3;
    c.fill(w / 4, h - bodyH - 4, w / 2, bodyH, argb);
    c.fill(w / 4 + (frame % 3) * 2, h - bodyH - 4, 4, 4, 0xFFFFFFFFu);
    ok = c.save(path) && ok;
}

std::string frameName(const std::string& folder, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "/f%03d.png", i);
    return folder + buf;
}

// --- The map ---

bool walkableCell(int x, int y) {
    if (x < 2 || y < 2 || x >= kWalkSide - 2 || y >= kWalkSide - 2) return false;  // the rim
    if (x >= 20 && x < 24 && y >= 10 && y < 40) return false;                        // a wall with a gap
    if (x >= 20 && x < 24 && y >= 44 && y < 54) return false;
    if (x >= 36 && x < 42 && y >= 30 && y < 34) return false;                        // a rock field
    return true;
}

void writeWalk(const std::string& root) {
    std::string bin(8, '\0');
    const int32_t side = kWalkSide;
    for (int i = 0; i < 4; ++i) {
        bin[static_cast<size_t>(i)] = static_cast<char>((side >> (8 * i)) & 0xFF);
        bin[static_cast<size_t>(4 + i)] = static_cast<char>((side >> (8 * i)) & 0xFF);
    }
    std::vector<uint8_t> bits((kWalkSide * kWalkSide + 7) / 8, 0);
    for (int y = 0; y < kWalkSide; ++y)
        for (int x = 0; x < kWalkSide; ++x)
            if (walkableCell(x, y)) {
                int i = y * kWalkSide + x;
                bits[static_cast<size_t>(i >> 3)] |= static_cast<uint8_t>(1u << (i & 7));
            }
    bin.append(bits.begin(), bits.end());
    writeWorldText(root + "/" + kMap + "/walk.bin", bin);
}

// Map pixel of a cell, for placing objects where the walk grid has walls.
void cellToMapPixel(int x, int y, int& px, int& py) {
    px = static_cast<int>(((x - y) / 2.0f - kOriginX) * 64);
    py = static_cast<int>((kOriginY + (x + y) / 4.0f) * 64);
}

void writeMap(const std::string& root) {
    const std::string map = root + "/" + kMap;
    char json[256];
    std::snprintf(json, sizeof json,
                  "{\"ox\": %.1f, \"oy\": %.1f, \"cols\": %d, \"rows\": %d, \"chunk\": %d,\n"
                  " \"pxW\": %d, \"pxH\": %d}\n",
                  kOriginX, kOriginY, kCols, kRows, kChunk, kCols * kChunk, kRows * kChunk);
    writeWorldText(map + "/world.json", json);
    writeWalk(root);

    // Sprites: a tree, a rock, a shadow blob and an animated torch.
    writeWorldText(map + "/objects/sprites.json",
              "[\n"
              " {\"k\": 10, \"l\": -32, \"t\": -92, \"w\": 64, \"h\": 96, \"shadow\": false},\n"
              " {\"k\": 11, \"l\": -24, \"t\": -30, \"w\": 48, \"h\": 32, \"shadow\": false},\n"
              " {\"k\": 12, \"l\": -32, \"t\": -12, \"w\": 64, \"h\": 24, \"shadow\": true},\n"
              " {\"k\": 13, \"l\": -16, \"t\": -46, \"w\": 32, \"h\": 48, \"shadow\": false,\n"
              "  \"frames\": 4, \"fps\": 6, \"seq\": [0, 1, 2, 3, 2, 1], \"al\": -18, \"at\": -48, \"aw\": 36, \"ah\": 50}\n"
              "]\n");
    {
        Canvas tree(64, 96);
        tree.fill(0, 0, 64, 96, 0x00000000u);
        tree.fill(4, 0, 56, 64, 0xFF2E7D32u);
        tree.fill(26, 60, 12, 36, 0xFF6D4C41u);
        ok = tree.save(map + "/objects/0.png") && ok;
        Canvas treeHd(128, 192);
        treeHd.fill(0, 0, 128, 192, 0x00000000u);
        treeHd.fill(8, 0, 112, 128, 0xFF388E3Cu);
        treeHd.fill(52, 120, 24, 72, 0xFF795548u);
        ok = treeHd.save(root + "/" + kMapHd + "/objects/0.png") && ok;
        Canvas rock(48, 32);
        rock.fill(0, 0, 48, 32, 0x00000000u);
        rock.fill(4, 6, 40, 24, 0xFF757575u);
        ok = rock.save(map + "/objects/1.png") && ok;
        Canvas shadow(64, 24);
        shadow.fill(0, 0, 64, 24, 0x00000000u);
        shadow.fill(6, 4, 52, 16, 0x80000000u);
        ok = shadow.save(map + "/objects/2.png") && ok;
        Canvas torch(32, 48);
        torch.fill(0, 0, 32, 48, 0x00000000u);
        torch.fill(13, 16, 6, 32, 0xFF5D4037u);
        ok = torch.save(map + "/objects/3.png") && ok;
        for (int f = 0; f < 4; ++f) {
            char name[64];
            std::snprintf(name, sizeof name, "/objects/3/f%02d.png", f);
            Canvas flame(36, 50);
            flame.fill(0, 0, 36, 50, 0x00000000u);
            flame.fill(15, 18, 6, 32, 0xFF5D4037u);
            flame.fill(12 - f, 6 + f, 12 + 2 * f, 12 - f, 0xFFFFA000u);
            ok = flame.save(map + name) && ok;
        }
    }

    // Objects: rocks on the rock field's walls, trees along the long wall, a torch by the gap.
    std::vector<std::vector<std::string>> chunks(kCols * kRows);
    auto place = [&](int sprite, int px, int py) {
        int col = px / kChunk, row = py / kChunk;
        if (px < 0 || py < 0 || col >= kCols || row >= kRows) return;
        chunks[static_cast<size_t>(row * kCols + col)].push_back("[" + std::to_string(sprite) + ", " +
                                                                   std::to_string(px) + ", " + std::to_string(py) + "]");
    };
    int px = 0, py = 0;
    for (int y = 10; y < 40; y += 6) {
        cellToMapPixel(22, y, px, py);
        place(2, px, py);
        place(0, px, py);
    }
    for (int x = 37; x < 42; x += 2) {
        cellToMapPixel(x, 31, px, py);
        place(1, px, py);
    }
    cellToMapPixel(24, 42, px, py);
    place(3, px, py);
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) {
            const auto& list = chunks[static_cast<size_t>(r * kCols + c)];
            if (list.empty() && (c + r) % 2 == 1) continue;  // some chunks have no object file at all
            std::string text = "[";
            for (size_t i = 0; i < list.size(); ++i) text += (i ? ",\n " : "") + list[i];
            writeWorldText(map + "/objects/chunk_" + std::to_string(c) + "_" + std::to_string(r) + ".json", text + "]\n");
        }

    // Ground: one JPEG per chunk, a checker of two greens with the chunk's edge marked; the same at twice
    // the size under world_hd (16 MiB decoded: a large picture, as the game's HD ground is).
    for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r)
            for (const int scale : {1, 2}) {
                const int side = kChunk * scale;
                Canvas g(side, side);
                g.fill(0, 0, side, side, (c + r) % 2 ? 0xFF4E7A3Au : 0xFF5C8A44u);
                for (int i = 0; i < side; i += 128 * scale) g.fill(i, 0, 2 * scale, side, 0xFF46703Au);
                g.fill(0, 0, side, 4 * scale, 0xFF33552Bu);
                const std::string folder = scale == 1 ? map : root + "/" + kMapHd;
                ok = g.save(folder + "/ground_" + std::to_string(c) + "_" + std::to_string(r) + ".jpg", true) && ok;
            }

    // Animated tiles: a pond of water (4 frames) and a pit of embers (2 frames).
    writeWorldText(map + "/anim_tiles.json",
              "{\"fps\": 4, \"stacks\": [{\"frames\": 4}, {\"frames\": 2}],\n \"cells\": [" +
                  [] {
                      std::string cells;
                      for (int y = 20; y < 24; ++y)
                          for (int x = 40; x < 46; ++x) cells += "[" + std::to_string(x) + ", " + std::to_string(y) + ", 0], ";
                      cells += "[70, 40, 1], [71, 40, 1]";
                      return cells;
                  }() +
                  "]}\n");
    Canvas water(128, 32), embers(64, 32);
    for (int f = 0; f < 4; ++f) water.fill(32 * f, 0, 32, 32, 0xFF1E88E5u + static_cast<uint32_t>(f * 0x000810));
    for (int f = 0; f < 2; ++f) embers.fill(32 * f, 0, 32, 32, f ? 0xFFE65100u : 0xFFBF360Cu);
    ok = water.save(map + "/anim_tiles/s0.png") && ok;
    ok = embers.save(map + "/anim_tiles/s1.png") && ok;
}

// --- Looks ---

struct MobLook {
    int id;
    const char* dir;
    int code;
    uint32_t colour;
    std::vector<std::pair<const char*, int>> actions;  // action, frames per direction
};

// A part frame whose first opaque row is known: a block of the part's colour from
// row top down to the foot, with a white mark that moves with the frame.
void partFrame(const std::string& path, int size, int top, int left, int width, uint32_t argb, int frame, int scale) {
    Canvas c(size, size);
    c.fill(0, 0, size, size, 0x00000000u);
    c.fill(left * scale, top * scale, width * scale, size - top * scale - 8 * scale, argb);
    c.fill((left + frame % 4) * scale, top * scale, scale, scale, 0xFFFFFFFFu);
    ok = c.save(path) && ok;
}

// The same part of a fallen figure: the block laid down along the foot, as long as it stood tall and centred.
void lyingPartFrame(const std::string& path, int size, int top, int width, uint32_t argb, int frame) {
    const int length = size - top - 8;
    const int left = (size - length) / 2;
    Canvas c(size, size);
    c.fill(0, 0, size, size, 0x00000000u);
    c.fill(left, size - 8 - width, length, width, argb);
    c.fill(left, size - 8 - width + frame % 4, 1, 1, 0xFFFFFFFFu);
    ok = c.save(path) && ok;
}

// Every action a player's parts are drawn in, with its frames per direction as the
// player folders' definitions below give them ("hit" and "pickup" take the default 4).
// The pose rules ask for all of these; "cast" falls back to "idle", and "suit" has its own frames (combat_texts.cpp).
const std::pair<const char*, int> kPlayerActions[] = {{"idle", 4}, {"walk", 12},  {"run", 8},    {"attack", 7},
                                                      {"attack2", 7}, {"hit", 4}, {"pickup", 4}, {"dead", 4}};

// The first player folder's body ("000", first opaque row 40), armour ("400", row 52)
// and weapon ("710", row 20) in every player action, lying in "dead"; the body's "idle" also at twice
// the size under looks_hd/ and, for its first frame, four times under looks_x4/.
// The run frames lean forward in the second half of each stride, for the loading runner.
void writePlayerParts(const std::string& root) {
    struct Part {
        const char* key;
        int top, left, width;
        uint32_t colour;
    };
    const Part parts[] = {{"000", 40, 44, 40, 0xFFE0B090u}, {"400", 52, 48, 32, 0xFF3949ABu}, {"710", 20, 92, 6, 0xFFB0BEC5u}};
    for (const Part& p : parts)
        for (const auto& [action, perDir] : kPlayerActions) {
            const bool run = std::string(action) == "run";
            for (int f = 0; f < perDir * 8; ++f) {
                const std::string tail = "/_player/" + std::string(p.key) + "/" + action + frameName("", f);
                const int lean = run && f % 8 >= 4 ? 4 : 0;
                if (std::string(action) == "dead")
                    lyingPartFrame(root + "/looks" + tail, 128, p.top, p.width, p.colour, f);
                else
                    partFrame(root + "/looks" + tail, 128, p.top, p.left + lean, p.width, p.colour, f, 1);
                if (std::string(p.key) == "000" && std::string(action) == "idle")
                    partFrame(root + "/looks_hd" + tail, 256, p.top, p.left, p.width, p.colour, f, 2);
            }
        }
    partFrame(root + "/looks_x4/_player/000/idle/f000.png", 512, 40, 44, 40, 0xFFE0B090u, 0, 4);
}

// The second folder set's first folder ("_player11", the female figure of the new-character screen):
// every part key of that figure in "idle" - body, armour, the "50" and "20" parts, and the four hair
// pictures the hair choices map to, each a band over the head in its own colour.
void writeFemaleParts(const std::string& root) {
    struct Part {
        const char* key;
        int top, left, width;
        uint32_t colour;
    };
    const Part parts[] = {{"000", 40, 44, 40, 0xFFF0C8A8u},
                          {"400", 56, 48, 32, 0xFFC2185Bu},
                          {"501", 88, 50, 28, 0xFF5D4037u},
                          {"200", 108, 46, 36, 0xFF263238u}};
    const uint32_t hair[] = {0xFF3E2723u, 0xFF8D6E63u, 0xFFFBC02Du, 0xFFD84315u};
    const int perDir = kPlayerActions[0].second;
    for (int f = 0; f < perDir * 8; ++f) {
        for (const Part& p : parts)
            partFrame(root + "/looks/_player11/" + p.key + "/idle" + frameName("", f), 128, p.top, p.left, p.width,
                      p.colour, f, 1);
        for (int h = 0; h < 4; ++h) {
            Canvas c(128, 128);
            c.fill(0, 0, 128, 128, 0x00000000u);
            c.fill(40, 32, 48, 14, hair[h]);
            ok = c.save(root + "/looks/_player11/80" + std::to_string(h) + "/idle" + frameName("", f)) && ok;
        }
    }
}

// A guardian with its own look folder (idle, 2 frames per direction, a light layer)
// and an effect guardian (12 frames in one folder).
void writeCompanions(const std::string& root) {
    const std::string g = root + "/looks/_guardian/G001_01";
    writeWorldText(g + "/look.json", "{\"pivotX\": 24, \"pivotY\": 44, \"actions\": {\"idle\": {\"perDir\": 2, \"frames\": 16}},\n"
                                " \"timing\": {\"idle\": {\"fps\": 6}}, \"light\": {\"idle\": 16}}\n");
    for (int f = 0; f < 16; ++f) {
        figure(frameName(g + "/idle", f), 48, 48, 0xFFFFD54Fu, f);
        figure(frameName(g + "/_light/idle", f), 48, 48, 0x80FFFFFFu, f);
    }
    const std::string e = root + "/effects/Effect/eff901";
    writeWorldText(e + "/pivot.json", "{\"px\": 16, \"py\": 30, \"perDir\": 12, \"frames\": 12}\n");
    for (int f = 0; f < 12; ++f) figure(frameName(e, f), 32, 32, 0xFF80DEEAu, f);
}

void writeLooks(const std::string& root) {
    const std::string looks = root + "/looks";
    const std::vector<MobLook> mobs = {
        {1, "m_slime", 101, 0xFF66BB6Au, {{"idle", 2}, {"walk", 4}, {"attack", 3}, {"hit", 1}, {"dead", 2}}},
        {2, "m_wolf", 102, 0xFF8D6E63u, {{"idle", 2}, {"walk", 4}, {"attack", 3}, {"attack2", 3}, {"hit", 1}, {"dead", 2}}},
        {3, "n_smith", 0, 0xFF5C6BC0u, {{"idle", 2}}},
        // The transformations' looks (the fake world's gacha catalogue and gear notices name 11..16).
        {11, "t_slime", 0, 0xFF9CCC65u, {{"idle", 2}, {"walk", 2}}},
        {12, "t_wolf", 0, 0xFFB0BEC5u, {{"idle", 2}, {"walk", 2}}},
        {13, "t_golem", 0, 0xFF8D6E63u, {{"idle", 2}, {"walk", 2}}},
        {14, "t_spirit", 0, 0xFF4DD0E1u, {{"idle", 2}, {"walk", 2}}},
        {15, "t_witch", 0, 0xFF7986CBu, {{"idle", 2}, {"walk", 2}}},
        {16, "t_dragon", 0, 0xFFFFB300u, {{"idle", 2}, {"walk", 2}}},
        // The looks the "-crowd" mode draws its made-up monsters with: walking on their circles, or standing.
        {1025, "m_crowd1", 0, 0xFFEF5350u, {{"idle", 1}, {"walk", 1}}},
        {1026, "m_crowd2", 0, 0xFFAB47BCu, {{"idle", 1}, {"walk", 1}}},
        {1027, "m_crowd3", 0, 0xFF5C6BC0u, {{"idle", 1}, {"walk", 1}}},
        {1028, "m_crowd4", 0, 0xFF29B6F6u, {{"idle", 1}, {"walk", 1}}},
        {1029, "m_crowd5", 0, 0xFF26A69Au, {{"idle", 1}, {"walk", 1}}},
        {1030, "m_crowd6", 0, 0xFFD4E157u, {{"idle", 1}, {"walk", 1}}},
        {1031, "m_crowd7", 0, 0xFFFFA726u, {{"idle", 1}, {"walk", 1}}},
        {1032, "m_crowd8", 0, 0xFF8D6E63u, {{"idle", 1}, {"walk", 1}}},
    };
    std::string index = "[\n";
    for (size_t i = 0; i < mobs.size(); ++i) {
        const MobLook& m = mobs[i];
        index += std::string(i ? ",\n" : "") + " {\"id\": " + std::to_string(m.id) + ", \"dir\": \"" + m.dir +
                 "\"" + (m.code ? ", \"code\": \"" + std::to_string(m.code) + "\"" : std::string()) + "}";
        std::string actions;
        for (const auto& [action, perDir] : m.actions) {
            actions += std::string(actions.empty() ? "" : ", ") + "\"" + action + "\": {\"frames\": " +
                       std::to_string(perDir * 8) + ", \"perDir\": " + std::to_string(perDir) + "}";
            for (int f = 0; f < perDir * 8; ++f) figure(frameName(looks + "/" + m.dir + "/" + action, f), 64, 64, m.colour, f);
        }
        std::string extra;
        if (m.id == 2) {  // the wolf's glowing eyes, drawn additively over the body
            extra = ",\n \"light\": {\"idle\": 16}";
            for (int f = 0; f < 16; ++f) {
                Canvas l(64, 64);
                l.fill(0, 0, 64, 64, 0x00000000u);
                l.fill(24, 30, 16, 4, 0xFFFF1744u);
                ok = l.save(frameName(looks + "/m_wolf/_light/idle", f)) && ok;
            }
        }
        if (m.id == 1) {  // the slime's ground shadow
            extra = ",\n \"shadow\": {\"idle\": 16}";
            for (int f = 0; f < 16; ++f) {
                Canvas s(64, 64);
                s.fill(0, 0, 64, 64, 0x00000000u);
                s.fill(12, 52, 40, 8, 0x80000000u);
                ok = s.save(frameName(looks + "/m_slime/_shadow/idle", f)) && ok;
            }
        }
        writeWorldText(looks + "/" + m.dir + "/look.json", "{\"pivotX\": 32, \"pivotY\": 60, \"w\": 64, \"h\": 64, \"top\": 40,\n"
                                                       " \"actions\": {" + actions + "}" + extra + "}\n");
    }
    writeWorldText(looks + "/looks.json", index + "\n]\n");

    const char* folders[] = {"_player", "_player9", "_player3", "_player6", "_player11", "_player19", "_player13", "_player16"};
    for (const char* folder : folders)
        writeWorldText(looks + "/" + folder + "/player.json",
                  "{\"pivotX\": 64, \"pivotY\": 112, \"w\": 128, \"h\": 128,\n"
                  " \"actions\": {\"idle\": {\"perDir\": 4}, \"walk\": {\"perDir\": 12}, \"run\": {\"perDir\": 8, \"pivotY\": 110},\n"
                  "             \"attack\": {\"perDir\": 7}, \"attack2\": {\"perDir\": 7}, \"hit\": {}, \"pickup\": {}, \"dead\": {\"perDir\": 4},\n"
                  "             \"suit\": {\"perDir\": 6}},\n"
                  " \"layerCanvas\": {\"weapon\": {\"attack\": {\"pivotX\": 70, \"pivotY\": 116}}},\n"
                  " \"blend\": {\"effect\": {\"attack\": \"add\", \"idle\": \"normal\"}}}\n");

    writePlayerParts(root);
    writeFemaleParts(root);
    writeCompanions(root);

    writeWorldText(looks + "/timing.json",
              "{\"players\": {\"_player\": {\"attack\": {\"fps\": 14}, \"suit\": {\"fps\": 10, \"seq\": [0, 1, 2, 3, 4, 5]}},\n"
              "             \"_player9\": {\"suit\": {\"fps\": 8, \"seq\": [0, 1, 2, 3, 4, 5]}}},\n"
              " \"looks\": {\"m_slime\": {\"idle\": {\"fps\": 4, \"seq\": [0, 1, 1, 0]}}, \"m_wolf\": {\"walk\": {\"fps\": 14}}}}\n");
    writeWorldText(root + "/fx/mob_stride.json", "{\"min\": 0.6, \"max\": 2.0, \"looks\": {\"m_slime\": 24, \"m_wolf\": 48}}\n");
}

// The aura pictures: sheet pictures larger than the 144 x 200 window, with bands that scroll, and plain
// pictures that glow from a bright core; each frame's bands sit a little further on.
void writeAuras(const std::string& root) {
    struct Kind {
        const char* folder;
        const char* sheet;
        const char* plain;
        uint32_t bright, dim;
    } kinds[] = {{"aura_sun", "flame-", "fire-", 0xFFFFB300u, 0xFFE64A19u},
                 {"aura_moon", "mist-", "moon-", 0xFFB3E5FCu, 0xFF5C6BC0u}};
    for (const Kind& k : kinds) {
        const std::string dir = root + "/ui_new/fx/" + k.folder + "/";
        for (int n = 0; n < 8; ++n) {
            Canvas sheet(300, 400);
            for (int y = 0; y < 400; y += 20) sheet.fill(0, y, 300, 20, ((y / 20 + n) % 3) ? k.dim : k.bright);
            for (int x = n * 7 % 40; x < 300; x += 40) sheet.fill(x, 0, 6, 400, k.bright);
            ok = sheet.save(dir + k.sheet + std::to_string(n) + ".png") && ok;
            Canvas plain(96, 128);
            plain.fill(0, 0, 96, 128, 0x00000000u);
            plain.fill(16, 16 + n % 4, 64, 108, k.dim & 0x80FFFFFFu);
            plain.fill(32, 40 + n % 4, 32, 80, k.bright);
            ok = plain.save(dir + k.plain + std::to_string(n) + ".png") && ok;
        }
    }
}

}  // namespace

int writeWorldContent(const std::string& root) {
    ok = true;
    writeMap(root);
    writeLooks(root);
    writeAuras(root);
    if (!ok) std::fprintf(stderr, "the test world's map and looks could not be written completely under %s\n", root.c_str());
    return ok ? 0 : 1;
}
