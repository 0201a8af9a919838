/*
 * Turns a party or guild event code, with its name and number, into one line of Chinese or Korean
 * text. partyEventText first settles the events whose wording changes when a value is absent, then
 * looks the code up in a table and fills the placeholders of that row. For a refused guild name
 * the name goes through forbiddenWordText, which decodes its UTF-8 and describes characters a
 * reader could not see instead of quoting them. No state is kept between calls.
 */
#include "social/PartyGuildTexts.h"
#include "core/Language.h"

#include "core/Notices.h"
#include "items/StatusWindow.h"
#include "ui/ValueWidgets.h"

#include <cstring>

namespace kovrane {
namespace {

// Both texts of a row need the same placeholders in the same order, since the arguments are chosen
// from the first % of whichever text the language picks.
struct PartyEventRow {
    uint16_t code;
    const char* chinese;
    const char* korean;
};

// %s takes the name (or what codes 31, 32 and 41 put there), %d the number as a signed value.
constexpr PartyEventRow partyEventRows[] = {
    {1, "%s 加入了队伍", "%s님이 버디에 들어왔어요"},
    {2, "%s 离开了队伍", "%s님이 버디를 나갔어요"},
    {3, "%s 被踢出了队伍", "%s님이 버디에서 추방됐어요"},
    {4, "队伍解散了", "버디가 해산됐어요"},
    {5, "%s 成为了队长", "%s님이 버디장이 됐어요"},
    {6, "每个队伍最多 %d 人", "버디는 %d명까지예요"},
    {7, "与 %s 的等级相差超过 %d 级，无法组队", "%s님과 레벨이 %d 넘게 차이 나서 함께할 수 없어요"},
    {8, "%s 已经在队伍中", "%s님은 이미 버디에 있어요"},
    {9, "只有队长才能这样做", "버디장만 할 수 있어요"},
    {10, "只能邀请 %d 格以内的玩家", "%d칸 안에 있는 사람만 초대할 수 있어요"},
    {11, "已向 %s 发出邀请", "%s님에게 초대를 보냈어요"},
    {12, "%s 拒绝了邀请", "%s님이 초대를 거절했어요"},
    {13, "邀请不存在或已过期", "초대가 없거나 시간이 지났어요"},
    {14, "该地图不允许组队", "이 지역에서는 버디를 할 수 없어요"},
    {15, "%s 正在处理其他邀请", "%s님은 다른 초대를 받는 중이에요"},
    {16, "组队频道必须在队伍中才可使用", "버디에 들어 있지 않아요"},
    {17, "%s 未连接", "%s님이 게임에 없어요"},
    {20, "建立了军团 [%s]！", "길드 [%s]를 만들었어요!"},
    {21, "欢迎 %s 加入本军团", "%s님이 길드에 들어왔어요"},
    {22, "%s 已退出军团", "%s님이 길드를 나갔어요"},
    {23, "%s 被踢出了军团", "%s님이 길드에서 추방됐어요"},
    {24, "军团 [%s] 被解散了", "길드 [%s]가 해산됐어요"},
    {25, "%s 被任命担任军团副团长", "%s님이 부길드장이 됐어요"},
    {26, "%s 被取消担任军团副团长", "%s님이 부길드장에서 물러났어요"},
    {27, "你没有权限", "권한이 없어요"},
    {28, "军团最多 %d 人", "길드는 %d명까지예요"},
    {29, "已经加入了军团（%s）", "이미 길드에 들어 있어요 (%s)"},
    {30, "建立军团需要 %d 级以上", "길드를 만들려면 레벨 %d 이상이어야 해요"},
    {31, "建立军团需要 %s DN", "길드를 만들려면 %s DN이 필요해요"},
    {32, "建立军团需要市民等级 %s 以上", "길드를 만들려면 시민등급이 %s 이상이어야 해요"},
    {33, "军团名称需要 2~10 个中文、韩文、字母或数字", "길드 이름은 한글·한자·영문·숫자 2~10글자예요"},
    {34, "军团名 [%s] 已被使用", "[%s]는 이미 있는 길드 이름이에요"},
    {35, "团长不能退出军团（可以解散）", "길드장은 탈퇴할 수 없어요 (해산은 할 수 있어요)"},
    {36, "军团公告已更新", "길드 공지를 바꿨어요"},
    {37, "你没有加入军团", "길드에 들어 있지 않아요"},
    {38, "副团长只能有一位（现在：%s）", "부길드장은 한 명뿐이에요 (지금: %s)"},
    {39, "%s 不是军团成员", "%s님은 길드원이 아니에요"},
    {41, "军团名称里不能使用：%s", "길드 이름에 쓸 수 없는 말이 들어 있어요: %s"},
    {43, "无法使用的标志", "쓸 수 없는 마크"},
    {44, "更换标志等待 %d 秒", "마크 변경 대기 %d초"},
    {45, "等待 %d 秒", "대기 %d초"},
};

// One code point from text at i; a byte that starts no sequence stands for itself.
uint32_t forbiddenWordCodePoint(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byte(i);
    size_t length = 0;
    uint32_t cp = lead;
    if (lead >= 0xC0 && lead < 0xE0) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        length = 4;
        cp = lead & 0x07u;
    }
    // Covers a stray continuation byte as well as a sequence cut off by the end of the text.
    // Moving one byte on keeps the caller's loop advancing and the reads below inside the string.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return lead;
    }
    // Each continuation byte adds six bits: E3 80 80 starts as 3, becomes 0xC0 and ends as 0x3000,
    // the ideographic space.
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return lead;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    i += length;
    return cp;
}

// Control characters, the private use area, zero-width and direction marks and the byte order
// mark: quoted in a message they would show nothing useful. A stray byte from 0x80 to 0x9F comes
// out of the decoder as its own value and so counts here too.
bool forbiddenSpecialSymbol(uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0xE000 && cp <= 0xF8FF) ||
           (cp >= 0x200B && cp <= 0x200F) || cp == 0xFEFF;
}

}  // namespace


// An empty word is not taken as spaces and comes back as a pair of quotes. One invisible symbol
// among ordinary letters is enough to name the whole word a special symbol.
std::string forbiddenWordText(int32_t language, const std::string& word) {
    bool spacesOnly = !word.empty();
    bool special = false;
    for (size_t i = 0; i < word.size();) {
        const uint32_t cp = forbiddenWordCodePoint(word, i);
        if (cp != 0x20 && cp != 0x3000) spacesOnly = false;
        if (forbiddenSpecialSymbol(cp)) special = true;
    }
    if (spacesOnly) return pickLanguage(language, "띄어쓰기", "空格");
    if (special) return pickLanguage(language, "특수 기호", "特殊符号");
    // A single Latin letter gets a describing word in front, so "a" is not mistaken for part of
    // the sentence.
    if (word.size() == 1 && ((word[0] >= 'a' && word[0] <= 'z') || (word[0] >= 'A' && word[0] <= 'Z')))
        return std::string(pickLanguage(language, "영문 글자 ", "字母 ")) + "\"" + word + "\"";
    return "\"" + word + "\"";
}

std::string partyEventText(int32_t language, uint16_t code, const std::string& name, uint32_t number) {
    const int32_t signedNumber = static_cast<int32_t>(number);
    // With number 0 the table text would speak of a distance of 0 cells, so this case has a
    // wording without a number.
    if (code == 10 && number == 0) return pickLanguage(language, "가까이 있는 사람만 초대할 수 있어요", "只能邀请附近的玩家");
    if (code == 41 && name.empty()) return pickLanguage(language, "길드 이름에 쓸 수 없는 말이 있어요", "军团名称里有不能使用的字或词");
    for (const PartyEventRow& e : partyEventRows) {
        if (e.code != code) continue;
        // Codes 31 and 32 ignore the name and put the number into %s, as grouped digits or as a
        // grade name; code 41 replaces the raw word by its description.
        std::string s = name;
        if (code == 31) s = formatNumber(signedNumber);
        if (code == 32) s = citizenGradeName(signedNumber, language);
        if (code == 41) s = forbiddenWordText(language, name);
        // Only code 7 has both, the name first; the text fits the 256-byte buffer the event texts were made for.
        const char* format = pickLanguage(language, e.korean, e.chinese);
        const std::string numberText = std::to_string(signedNumber);
        const char* first = std::strchr(format, '%');
        // The first placeholder decides the list: code 7 starts with %s and gets name, then
        // number, while code 6 has only %d and must get the number first.
        if (first != nullptr && first[1] == 's') return formatNotice(format, {s, numberText}, 256);
        return formatNotice(format, {numberText}, 256);
    }
    // Codes without a row, such as 18, 19, 40 and 42, end here.
    return {};
}

}  // namespace kovrane
