// The test world's travel content:
//   <root>/Data/say_zh.json, say_ko.json   the blacksmith's dialogues 100, 101 and 104 (texts, links, buttons)
//   <root>/world/MAP0001/overview.jpg      the map's overview, 512 x 256 for the 4096 x 2048 world pixels
//   <root>/world/MAP0001/overview.json     its scale: 8 world pixels an overview pixel
//   <root>/ui_new/kitA2026/map/...         the map kit: band heads, chevron, ground rows, area ring, pin, view frame
//   <root>/ui_new/kitA2026/fx/ring.png, ui_cut/map_mark_{red,grey,blue}.png
// The dialogue links and the ground numbers are the fake game server's (tools/fakegame/Travel.cpp).

#include "Canvas.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

namespace {

using nlohmann::json;

bool travelWriteJson(const std::string& path, const json& doc) {
    kovrane::platform::makeDirectories(path.substr(0, path.rfind('/')));
    if (kovrane::platform::writeFileAtomic(path, doc.dump(1) + "\n")) return true;
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
}

// Dialogue 100 greets with the placeholder names the server sends ("%SG" + digit + "%"), two links and the
// shop's buttons; 101 answers the question about the grounds, 104 his quest service.
bool travelWriteDialogues(const std::string& root) {
    json zh = json::array({
        json{{"id", 100},
             {"text", "欢迎, %SG1%!\n%SG2%的战士们\n常来这里修理武器。"},
             {"links", json::array({json{{"t", "附近有什么猎场?"}, {"e", 101}}, json{{"t", "再见"}, {"e", 102}}})},
             {"buttons", json::array({json{{"p", 10}, {"e", 0}}, json{{"p", 11}, {"e", 0}}})}},
        json{{"id", 101},
             {"text", "东边的史莱姆原野适合新手,\n狼之丘要小心。"},
             {"links", json::array({json{{"t", "再见"}, {"e", 102}}})}},
        json{{"id", 104},
             {"text", "史莱姆越来越多了。\n任务栏里写着该做的事,\n完成后再来找我吧。"},
             {"links", json::array({json{{"t", "再见"}, {"e", 102}}})}},
    });
    json ko = json::array({
        json{{"id", 100},
             {"text", "어서 와요, %SG1%!\n%SG2% 전사들이\n자주 무기를 고치러 와요."},
             {"links", json::array({json{{"t", "근처에 사냥터가 있나요?"}, {"e", 101}},
                                    json{{"t", "잘 있어요"}, {"e", 102}}})}},
        json{{"id", 101},
             {"text", "동쪽 슬라임 들판은 초보에게 좋고,\n늑대 언덕은 조심해야 해요."},
             {"links", json::array({json{{"t", "잘 있어요"}, {"e", 102}}})}},
        json{{"id", 104},
             {"text", "슬라임이 자꾸 늘어나요.\n할 일은 퀘스트 창에 적혀 있어요.\n끝내면 다시 찾아와요."},
             {"links", json::array({json{{"t", "잘 있어요"}, {"e", 102}}})}},
    });
    bool ok = travelWriteJson(root + "/Data/say_zh.json", json{{"items", zh}});
    return travelWriteJson(root + "/Data/say_ko.json", json{{"items", ko}}) && ok;
}

// The overview: grass, the road and the pond of the minimap at twice its size.
bool travelWriteOverview(const std::string& root) {
    Canvas overview(512, 256);
    overview.fill(0, 0, 256, 256, 0xFF4C7D3Eu);
    overview.fill(256, 0, 256, 256, 0xFF3F6B34u);
    overview.fill(0, 120, 512, 16, 0xFF9C8B62u);
    overview.fill(180, 40, 48, 32, 0xFF3A6FA8u);
    overview.fill(296, 40, 48, 32, 0xFF3A6FA8u);
    const std::string folder = root + "/world/MAP0001";
    bool ok = overview.save(folder + "/overview.jpg", true);
    return kovrane::platform::writeFileAtomic(folder + "/overview.json", "{\"scale\": 8}\n") && ok;
}

struct TravelKitPicture {
    const char* name;
    int w, h;
    uint32_t frame, body;
};

// Sizes fit the client's cuts: band heads and rows three-sliced with caps of 60 and 48, the pin's tip at (71, 189),
// the view frame's corner of 84.
const TravelKitPicture kTravelMapKit[] = {
    {"ui_new/kitA2026/map/map_band_head.png", 240, 64, 0xFF6A7A94u, 0xFF27324Au},
    {"ui_new/kitA2026/map/map_band_head_on.png", 240, 64, 0xFFFFD25Au, 0xFF33425Eu},
    {"ui_new/kitA2026/map/map_chevron.png", 32, 32, 0xFF8FCBFFu, 0xFF8FCBFFu},
    {"ui_new/kitA2026/map/map_spot_row.png", 200, 56, 0xFF46546Cu, 0xFF1C2434u},
    {"ui_new/kitA2026/map/map_spot_row_sel.png", 200, 56, 0xFFFFD25Au, 0xFF2C3A56u},
    {"ui_new/kitA2026/map/map_area_ring.png", 128, 96, 0xFFFFD25Au, 0x00000000u},
    {"ui_new/kitA2026/map/map_view_frame.png", 256, 256, 0xFF8FCBFFu, 0x00000000u},
    {"ui_new/kitA2026/fx/ring.png", 128, 128, 0xFFFFFFFFu, 0x00000000u},
    {"ui_cut/map_mark_red.png", 24, 24, 0xFFFF4D5Eu, 0xFFFF4D5Eu},
    {"ui_cut/map_mark_grey.png", 24, 24, 0xFF8A94A3u, 0xFF8A94A3u},
    {"ui_cut/map_mark_blue.png", 24, 24, 0xFF4080FFu, 0xFF4080FFu},
};

bool travelWriteMapKit(const std::string& root) {
    bool ok = true;
    for (const TravelKitPicture& k : kTravelMapKit) {
        Canvas c(k.w, k.h);
        c.fill(0, 0, k.w, k.h, k.frame);
        c.fill(4, 4, k.w - 8, k.h - 8, k.body);
        ok = c.save(root + "/" + k.name) && ok;
    }
    // The pin: a head around (71, 63) and a stem down to its tip at (71, 189).
    Canvas pin(142, 200);
    pin.fill(0, 0, 142, 200, 0x00000000u);
    pin.fill(39, 31, 64, 64, 0xFFFF4D5Eu);
    pin.fill(67, 95, 9, 95, 0xFFFF4D5Eu);
    return pin.save(root + "/ui_new/kitA2026/map/map_pin.png") && ok;
}

}  // namespace

int writeTravelContent(const std::string& root) {
    bool ok = travelWriteDialogues(root);
    ok = travelWriteOverview(root) && ok;
    ok = travelWriteMapKit(root) && ok;
    if (!ok) std::fprintf(stderr, "the travel content could not be written completely under %s\n", root.c_str());
    return ok ? 0 : 1;
}
