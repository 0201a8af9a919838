#include "core/Game.h"

// Temporary: the result texts are built with the other trade texts; until they are merged only a few
// trade and legion bank codes have a text, enough for the notice routing to be seen.
namespace kovrane {

std::string Game::tradeResultText(uint16_t code, const std::string& name, int32_t) const {
    const bool zh = language == 1;
    switch (code) {
    case 1: return zh ? "请靠近 " + name : name + "님에게 더 가까이 가야 해요";
    case 3: return zh ? name + " 拒绝了交易" : name + "님이 거래를 거절했어요";
    case 14: return zh ? "与 " + name + " 交易成功" : name + "님과 거래했어요";
    case 15: return zh ? name + " 撤回了交易请求" : name + "님이 거래 요청을 거뒀어요";
    case 21: return zh ? "已经打开物品接收." : "물건 받기를 켰어요";
    case 26: return zh ? "DN已达上限" : "DN이 너무 많아 받을 수 없어요";
    case 69: return zh ? name + " 正在使用军团银行." : name + "님이 군단 창고를 쓰고 있어요";
    default: return {};
    }
}

}  // namespace kovrane
