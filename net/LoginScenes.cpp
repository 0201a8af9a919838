/*
 * Runs the screens before the game: login (0), characters (1), creation (2) and server list (4).
 * onLoginSceneKey turns window events into field input, key actions or a tap in scene units, and
 * onLoginSceneTap maps that tap to an action. drawLoginScene paints the same layout from the state
 * those actions change in net, screen and statusText. The tap ranges and the drawn boxes are
 * separate numbers built on the same W, m and c, so a widget that moves must be changed in both
 * methods.
 */
#include "assets/Draw.h"
#include "core/Game.h"
#include "net/Characters.h"
#include "net/LoginFigures.h"
#include "net/ServerList.h"
#include "ui/Kit.h"
#include "net/ServerListScreen.h"
#include "ui/Fill.h"
#include "ui/Scopes.h"
#include "ui/TextEntries.h"
#include "ui/Widgets.h"

#include <SDL.h>

#include <algorithm>

namespace kovrane {

namespace {


// A one-unit frame around a box.
void outline(SDL_Renderer* r, Rect b, uint32_t colour) {
    // The edges lie within the box, so the frame of a 289 by 100 box covers no pixel outside it.
    fillRectBlended(r, Rect{b.x, b.y, b.w, 1}, colour);
    fillRectBlended(r, Rect{b.x, b.y + b.h - 1, b.w, 1}, colour);
    fillRectBlended(r, Rect{b.x, b.y, 1, b.h}, colour);
    fillRectBlended(r, Rect{b.x + b.w - 1, b.y, 1, b.h}, colour);
}

// A button 214 wide at x 0 is hit by inside(x, 0, 213); one 262 wide at m + 432 is hit by
// within(x, m + 432, m + 694). Mind which helper a range uses when changing its width.
bool inside(int32_t v, int32_t from, int32_t to) { return v >= from && v <= to; }  // both ends included
bool within(int32_t v, int32_t from, int32_t to) { return v >= from && v < to; }   // the end excluded

}  // namespace

void Game::onLoginSceneKey(const SDL_Event& event) {
    // Key repeats are left out, so a held Escape or Back steps back once. An armed delete is taken
    // back first, so it can't wait for a confirming press on a later visit.
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)) {
        takeBackDelete(*this);
        onBackKey();
        return;
    }
    // The fields get the event before Enter or a tap acts on it, so a request is built from
    // up-to-date text.
    for (TextField& field : net.loginFields) field.handleEvent(event);
    if (event.type == SDL_TEXTINPUT || (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_BACKSPACE))
        playUiSound("LoginPressKey");

    if (event.type == SDL_KEYDOWN) {
        SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_TAB && screen == 0) {
            // Tab goes from account to password; from anywhere else, no field included, it goes to
            // account.
            giveKeys(*this, hasKeys(*this, TextEntry::account) ? TextEntry::password : TextEntry::account);
        } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            takeBackDelete(*this);
            if (screen == 0) connectAndLogin();
            else if (screen == 4) enterSelectedServer();
            else if (screen == 1) sendEnterGame();
            else if (screen == 2) sendCreateCharacter();
        }
        return;
    }
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
        // Window pixels become scene units: with offset 40 and scale 2, a click at 440 lands on
        // 200. A scale of zero or less counts as 1, which avoids dividing by zero.
        const float scale = uiScale > 0 ? uiScale : 1.0f;
        const int32_t x = static_cast<int32_t>((event.button.x - viewOffsetX) / scale);
        const int32_t y = static_cast<int32_t>((event.button.y - viewOffsetY) / scale);
        // The tap's sound follows from what it changed in the scene.
        const std::string before = loginSceneSignature();
        onLoginSceneTap(x, y);
        playLoginSound(before);
    }
}

// The text fields are tested first on every screen, then only the branch of the current screen
// runs. Nothing is drawn here; the next drawLoginScene shows the result.
void Game::onLoginSceneTap(int32_t x, int32_t y) {
    TextEntry hit = TextEntry::none;
    for (TextEntry e : {TextEntry::account, TextEntry::password, TextEntry::characterName}) {
        const TextField& f = *entryField(*this, e);
        if (entryShown(*this, e) && Rect{f.x, f.y, f.w, f.h}.contains(x, y)) hit = e;
    }
    // A tap outside the shown fields passes none, which takes the keys away from the field that
    // had them.
    giveKeys(*this, hit);

    // Must be worked out as in drawLoginScene. With W 1137, c is 500, so the character arrows
    // start at 330 and 614.
    const int32_t W = preGameViewWidth(logicalW);
    const int32_t m = serverLayoutMargin(W);
    const int32_t c = (W - 137) / 2;

    if (screen == 4) {
        onServerSelectTap(x, y);
        return;
    }
    if (screen == 0) {
        if (within(x, m + 432, m + 694) && inside(y, 430, 497)) {
            connectAndLogin();
        } else if (within(x, m + 455, m + 681) && inside(y, 356, 405)) {
            // Korean, Simplified, Traditional, and round again.
            if (language != 1) {
                language = 1;
                traditional = false;
            } else if (!traditional) {
                traditional = true;
            } else {
                language = 0;
                traditional = false;
            }
            // The old message was written in the language just left, so it goes.
            statusText.clear();
        } else if (inside(x, m + 800, m + 870) && inside(y, 100, 169)) {
            quitRequested = true;
        }
        return;
    }
    if (screen == 1) {
        // Only the delete button's own second press confirms: any other press takes the question back.
        if (!(inside(x, 0, 213) && inside(y, 431, 484))) takeBackDelete(*this);
        const int32_t n = static_cast<int32_t>(net.characters.size());
        if (n > 1 && inside(y, 486, 549)) {
            if (within(x, c - 170, c - 114)) {
                // Adding n - 1 steps back without a negative remainder: with three characters, 0
                // becomes (0 + 2) % 3 = 2. The clamp brings a stale index into range first, and
                // its bounds are valid because n is above 1 here.
                net.selectedCharacter = (std::clamp(net.selectedCharacter, 0, n - 1) + n - 1) % n;
                return;
            }
            if (within(x, c + 114, c + 170)) {
                // Wraps at the end: with three characters, 2 becomes (2 + 1) % 3 = 0.
                net.selectedCharacter = (std::clamp(net.selectedCharacter, 0, n - 1) + 1) % n;
                return;
            }
        }
        const bool side = inside(x, 0, 213);
        if (side && inside(y, 120, 173)) {
            sendEnterGame();
            return;
        }
        // The second side button and the server chip lead to the same place, the server list.
        if ((side && inside(y, 224, 277)) || serverChipRect(W).contains(x, y)) {
            openServerSelect();
            return;
        }
        if (side && inside(y, 328, 381)) pressNewCharacter();
        else if (side && inside(y, 431, 484)) pressDeleteCharacter();
        return;
    }
    if (screen == 2) {
        // The tabs are 93 wide and 100 apart, so tab 1 covers 122 to 214. A tap in this row that
        // misses them must fall through, because the Back button at m + 490 shares these heights.
        if (inside(y, 522, 560)) {
            for (int32_t k = 0; k < 4; ++k) {
                if (inside(x, 22 + 100 * k, 114 + 100 * k)) {
                    // Abilities belong to a class, so a change asks for a new roll. Tapping the
                    // class already chosen does nothing; rolling again is left to the button
                    // below.
                    if (net.createClass != k) {
                        net.createClass = k;
                        sendRollAbilities();
                    }
                    return;
                }
            }
        }
        if (inside(x, 133, 301) && inside(y, 425, 479)) {
            sendRollAbilities();
            return;
        }
        // Each half is 116 wide, so it takes in the label beside the radio button as well as the
        // button itself.
        if (inside(y, 118, 173)) {
            if (within(x, W - 292, W - 176)) net.createLooks[0] = 0;
            else if (within(x, W - 162, W - 46)) net.createLooks[0] = 1;
        }
        // Row k changes createLooks[k + 1], since index 0 holds the gender. Rows touch without
        // gaps: row 0 covers 222 to 273, row 2 covers 326 to 377. The touch area reaches 8 units
        // past each side of the drawn arrow and 5 above and below it.
        for (int32_t k = 0; k < 5; ++k) {
            if (!within(y, 222 + 52 * k, 274 + 52 * k)) continue;
            if (within(x, W - 404, W - 348)) net.createLooks[k + 1] = stepLook(k + 1, net.createLooks[k + 1], -1);
            else if (within(x, W - 99, W - 43)) net.createLooks[k + 1] = stepLook(k + 1, net.createLooks[k + 1], 1);
        }
        if (within(x, m + 490, m + 655) && inside(y, 441, 498)) {
            checkCharacterName();
        } else if (within(x, m + 490, m + 655) && inside(y, 522, 576)) {
            // Only the screen and message change, so the class, looks and rolled abilities are
            // still there on the next draw of the creation screen unless other code resets them.
            screen = 1;
            statusText.clear();
        } else if (within(x, W - 300, W - 134) && inside(y, 483, 528)) {
            sendCreateCharacter();
        }
    }
}

// The pre-game screens: backdrop, the kit's widgets, the character figures and faces.
void Game::drawLoginScene() {
    const int32_t W = preGameViewWidth(logicalW);
    const int32_t m = serverLayoutMargin(W);
    const int32_t c = (W - 137) / 2;
    const bool zh = language == 1;
    drawLoginBackdrop(W, 640);
    // The server list is drawn wholly by its own method. The early return also skips the
    // statusText line at the end of this one.
    if (screen == 4) {
        drawServerSelect();
        return;
    }
    const uint32_t gold = textGold, pale = textPaleBlue, frame = packTextColor(150, 110, 40);
    // Colours and names go by ability index, so both tables must keep the order of the characters'
    // abilities and of rolledAbilities.
    static const uint32_t abilityColours[5] = {packTextColor(255, 140, 0), packTextColor(240, 210, 0),
                                               packTextColor(60, 220, 100), packTextColor(60, 220, 220),
                                               packTextColor(50, 150, 255)};
    static const char* const abilityNames[5][2] = {{"힘", "力量"}, {"건강", "体质"}, {"민첩", "敏捷"}, {"의지", "智慧"}, {"지혜", "智力"}};
    if (screen == 0) {
        panel(Rect{m + 254, 90, 627, 460});
        assets.drawText(zh ? "托瓦内斯" : "토르바넥스", m + 568, 116, gold, 40, true, true);
        assets.drawText("TORVANEX", m + 568, 170, pale, 18, true, true);
        const char* labels[2] = {zh ? "账号" : "아이디", zh ? "密码" : "비밀번호"};
        for (int k = 0; k < 2; ++k)
            assets.drawText(labels[k], m + 404 - assets.measureText(labels[k], 24), k == 0 ? 224 : 296, pale, 24, false, true);
        drawTextField(net.loginFields[0], Rect{m + 412, 210, 318, 60}, 28, "");
        drawTextField(net.loginFields[1], Rect{m + 412, 282, 318, 60}, 28, "");
        // The button names the language a tap will switch to, not the current one, so this choice
        // must follow the cycle in onLoginSceneTap.
        button(Rect{m + 455, 356, 226, 50}, language != 1 ? "简体中文" : !traditional ? "繁體中文" : "한국어", false);
        button(Rect{m + 432, 430, 262, 68}, zh ? "登录" : "로그인", true);
        // The picture is used only when the panel, the kit entry and its texture are all there;
        // otherwise a plain X stands in. Both keep the same 70-unit touch area, with the 54-unit
        // picture set 8 units in.
        if (hasWinPanel() && ui.kit.find("win_close") && ui.kit.texture("win_close")) {
            PressScope feedback(*this, Rect{m + 800, 100, 70, 70});
            ui.kit.draw("win_close", Rect{m + 808, 108, 54, 54});
        } else {
            button(Rect{m + 800, 100, 70, 70}, "X", false);
        }
    } else if (screen == 1) {
        static const char* const side[4][2] = {{"게임 시작", "开始游戏"}, {"뒤로", "后退"}, {"새 캐릭터", "新建角色"}, {"캐릭터 삭제", "删除角色"}};
        static const int32_t sideY[4] = {120, 224, 328, 431};
        for (int k = 0; k < 4; ++k) tabButton(Rect{0, sideY[k], 214, 54}, pickLanguage(zh, side[k][0], side[k][1]), k == 0);
        const int32_t n = static_cast<int32_t>(net.characters.size());
        // Stays null for an empty list or an index out of range, so everything about the chosen
        // character below is drawn only behind a check of e.
        const CharacterEntry* e = net.selectedCharacter >= 0 && net.selectedCharacter < n ? &net.characters[net.selectedCharacter] : nullptr;
        if (e) {
            // A character under inspection keeps its name, but a red notice takes the place of its
            // figure.
            if (!e->underInspection)
                drawAvatarPreview(e->appearance, c, 470, 3.4f, e->partValues.data(), false);
            assets.drawText(e->name, c, 486, gold, 22, true, true);
            if (e->underInspection) assets.drawText(zh ? "检查中" : "점검 중", c, 300, textRed, 30, true, false);
        }
        if (n > 1) {
            arrowButton(Rect{c - 170, 486, 56, 64}, false);
            arrowButton(Rect{c + 114, 486, 56, 64}, true);
            const bool kitDots = ui.kit.find("win_radio_on") && ui.kit.texture("win_radio_on");
            for (int32_t k = 0; k < n; ++k) {
                // Centres the row of dots on c: with three characters the dots start at c - 26, c
                // - 6 and c + 14, so their middles fall at c - 20, c and c + 20.
                const Rect dot{c + (2 * k - n) * 10 + 4, 522, 12, 12};
                if (kitDots)
                    ui.kit.draw(k == net.selectedCharacter ? "win_radio_on" : "win_radio_off",
                                Rect{dot.x - 3, dot.y - 3, dot.w + 6, dot.h + 6});
                else
                    fillRectBlended(renderer, dot, k == net.selectedCharacter ? packTextColor(255, 170, 0) : packTextColor(90, 96, 104));
            }
        }
        panel(Rect{W - 351, 123, 337, 402});
        fillRectBlended(renderer, Rect{W - 327, 193, 289, 100}, packTextColor(0, 0, 0));
        outline(renderer, Rect{W - 327, 193, 289, 100}, frame);
        if (e) {
            loadFace(e->looks, Rect{W - 312, 208, 84, 84});
            assets.drawText((zh ? "等级 " : "레벨 ") + std::to_string(e->level), W - 216, 203, pale, 20, false, false);
            assets.drawText(className(e->cls, zh), W - 216, 233, textPlaceholder, 18, false, false);
            assets.drawText(e->name, W - 216, 257, gold, 24, false, false);
        }
        // Row 0 is life and rows 1 to 5 are abilities 0 to 4, hence the k - 1 below. Without a
        // character the bars are drawn empty and no numbers appear.
        for (int k = 0; k < 6; ++k) {
            const char* label = k == 0 ? (zh ? "生命" : "생명") : pickLanguage(zh, abilityNames[k - 1][0], abilityNames[k - 1][1]);
            assets.drawText(label, W - 278 - assets.measureText(label, 17), 320 + 27 * k, gold, 17, false, false);
            const Rect bar{W - 270, 324 + 27 * k, 170, 14};
            if (!e) {
                drawProgressBar(bar, 0, packTextColor(80, 230, 40));
                continue;
            }
            const int64_t value = k == 0 ? static_cast<int64_t>(e->life) : e->abilities[k - 1];
            // The life bar is drawn full, as no maximum is used here. An ability fills its bar at
            // 25: a value of 10 gives 0.4, and 30 is held at 1 while its number still reads 30.
            drawProgressBar(bar, k == 0 ? 1.0f : std::clamp(static_cast<float>(value) / 25, 0.0f, 1.0f),
                            k == 0 ? packTextColor(80, 230, 40) : abilityColours[k - 1]);
            assets.drawText(std::to_string(value), W - 92, 320 + 27 * k, textWhite, 17, false, false);
        }
        if (n == 0) assets.drawText(zh ? "没有角色" : "캐릭터 없음", c, 300, textPlaceholder, 22, true, false);
        drawServerChip();
    } else if (screen == 2) {
        panel(Rect{13, 49, 418, 528});
        titleBar(Rect{13, 49, 418, 50}, zh ? "职业" : "직업");
        fillRectBlended(renderer, Rect{78, 139, 259, 91}, packTextColor(0, 0, 0));
        outline(renderer, Rect{78, 139, 259, 91}, frame);
        const std::string text = classDescription(net.createClass, zh);
        const std::string cut = zh ? "，" : ". ";
        const size_t at = text.find(cut);
        // Splits the description over two lines at the first separator. Korean keeps the full
        // stop, so "A. B" gives "A." and "B"; Chinese drops the comma. Without a separator the
        // whole text stays on the first line. The step uses cut.size() because the wide comma
        // takes several bytes in UTF-8.
        const std::string first = at == std::string::npos ? text : text.substr(0, zh ? at : at + 1);
        const std::string second = at == std::string::npos ? "" : text.substr(at + cut.size());
        assets.drawText(first, 207, 159, gold, 17, true, false);
        assets.drawText(second, 207, 187, gold, 17, true, false);
        for (int k = 0; k < 5; ++k) {
            const int32_t y = 263 + 28 * k;
            // Until a roll has arrived the bars stay empty and the text shows a dash, so old or
            // zero values are not taken for a result.
            drawProgressBar(Rect{91, y + 6, 188, 13},
                            net.abilitiesRolled ? std::clamp(net.rolledAbilities[k] / 25.0f, 0.0f, 1.0f) : 0, abilityColours[k]);
            assets.drawText(std::string(pickLanguage(zh, abilityNames[k][0], abilityNames[k][1])) + ":" + (net.abilitiesRolled ? std::to_string(net.rolledAbilities[k]) : "-"),
                            309, y, textWhite, 18, false, false);
        }
        button(Rect{133, 425, 169, 55}, zh ? "重设" : "다시", false);
        for (int k = 0; k < 4; ++k) tabButton(Rect{22 + 100 * k, 522, 93, 39}, className(k, zh), k == net.createClass);
        drawTextField(net.loginFields[3], Rect{m + 460, 357, 230, 39}, 20, "");
        assets.drawText(zh ? "输入昵称" : "닉네임 입력", m + 575, 402, gold, 15, true, false);
        button(Rect{m + 490, 441, 165, 58}, zh ? "检查昵称" : "닉네임 확인", false);
        button(Rect{m + 490, 522, 165, 55}, zh ? "返回" : "뒤로", false);
        panel(Rect{W - 423, 49, 412, 528});
        titleBar(Rect{W - 423, 49, 412, 50}, zh ? "角色" : "캐릭터");
        assets.drawText(zh ? "性别" : "성별", W - 358, 128, gold, 28, false, false);
        for (int k = 0; k < 2; ++k) {
            const int32_t x = k == 0 ? W - 282 : W - 152;
            PressScope feedback(*this, Rect{x - 10, 118, 116, 56});
            radioButton(Rect{x, 128, 36, 36}, net.createLooks[0] == k);
            assets.drawText(k == 0 ? (zh ? "男" : "남") : (zh ? "女" : "여"), x + 48, 128, gold, 28, false, false);
        }
        fillRectBlended(renderer, Rect{W - 423 + 20, 178, 372, 1}, frame);
        fillRectBlended(renderer, Rect{W - 306, 250, 172, 172}, packTextColor(0, 0, 0));
        loadFace(net.createLooks, Rect{W - 306, 250, 172, 172});
        // Drawn after the face, so the picture can't cover its frame.
        outline(renderer, Rect{W - 306, 250, 172, 172}, frame);
        // The figure follows only class, gender and hair; the face, eyes, nose and mouth choices
        // show in the face picture alone.
        drawAvatarPreview(newCharacterAppearance(net.createClass, net.createLooks[0], net.createLooks[2]), m + 575, 336,
                          2.6f, nullptr, false);
        static const char* const rows[5][2] = {{"얼굴", "脸型"}, {"머리", "发型"}, {"눈", "眼睛"}, {"코", "鼻子"}, {"입", "嘴巴"}};
        for (int k = 0; k < 5; ++k) {
            const int32_t y = 227 + 52 * k;
            arrowButton(Rect{W - 396, y, 40, 42}, false);
            arrowButton(Rect{W - 91, y, 40, 42}, true);
            const char* label = pickLanguage(zh, rows[k][0], rows[k][1]);
            int32_t size = 15;
            while (size > 8 && assets.measureText(label, size) > 44) --size;
            assets.drawText(label, W - 330, y + 12, pale, size, true, false);
        }
        button(Rect{W - 300, 483, 166, 46}, zh ? "创建" : "만들기", true);
    }
    // Drawn last so that no panel hides it. On the login screen it sits at 560, just under the
    // panel that ends at 550; the other screens need 606.
    if (!statusText.empty())
        assets.drawText(statusText, W / 2, screen == 0 ? 560 : 606, textRed, 22, true, true);
}

}  // namespace kovrane
