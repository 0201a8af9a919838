#include "content/Http.h"
#include "core/Game.h"
#include "net/Messages.h"
#include "net/PacketReader.h"
#include "platform/UrlOpener.h"
#include "social/SupportChat.h"
#include "ui/TextField.h"

#include <SDL.h>

// The customer-service button asks the server how support is reached now. A web page opens only
// when it is on our own content server; its token is never logged, shown or copied.
namespace kovrane {

void Game::supportNotice(const std::string& text) {
    notify(text, 3);
    addChatNotice(text, 1);
    if (travel.menuWindow.open) setNoticeText(text, 2.5f);
}

void Game::requestSupport() {
    if (screen != 3) return;
    SupportEntry& e = social.supportEntry;
    if (now - e.time < supportEntryDebounce) return;
    e.time = now;
    e.awaiting = true;
    send(makeEmptyPacket(msg::SupportEntryRequest));
}

void Game::onSupportEntry(PacketReader& r) {
    SupportEntry& e = social.supportEntry;
    if (r.remaining() == 0 || !e.awaiting || now - e.time > supportReplyWindow) return;
    e.awaiting = false;
    const uint8_t result = r.readU8();
    if (result == 2) {
        supportNotice(textByLanguage("잠시 후 다시 눌러 주세요", "请稍后再试", "請稍後再試"));
        return;
    }
    if (result == 3) {
        openSupportWindow();
        return;
    }
    if (result == 1) {
        const std::string address = r.remaining() >= 2 ? r.readString() : std::string();
        std::string host;
        uint16_t port = 0;
        if (phone::contentServerAddress(host, port) && supportPageAddress(address, host, port)) {
            // SDL only says it started the opener: without one there is no browser, whatever it says.
            const bool opened =
                e.openUrl ? e.openUrl(address) : platform::urlOpenerPresent() && SDL_OpenURL(address.c_str()) == 0;
            if (opened) {
                supportNotice(textByLanguage("고객센터를 인터넷 창으로 열었어요", "已在浏览器中打开客服页面",
                                             "已在瀏覽器中打開客服頁面"));
            } else {
                copyToClipboard(supportAddressWithoutQuery(address));
                supportNotice(textByLanguage("인터넷 창을 열 수 없어요. 고객센터 주소를 복사했어요",
                                             "无法打开浏览器，已复制客服地址", "無法打開瀏覽器，已複製客服地址"));
            }
            return;
        }
    }
    const SupportTexts notOpen = supportErrorTexts(1);
    supportNotice(textByLanguage(notOpen.korean, notOpen.simplified, notOpen.traditional));
}

}  // namespace kovrane
