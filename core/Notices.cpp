/*
 * Finds the text and the way of showing for an event code in constant Korean and Chinese tables.
 * describeEventNotice sends the codes in kSpecialCodes to describeSpecial, which chooses texts by
 * rules of its own, and looks up the others in kRules, where a row names how the value picks a
 * text and fills the placeholder. Texts with placeholders go through formatNotice, which also
 * limits their length with cutUtf8. Nothing is kept between calls: the result depends only on the
 * code, the value and the facts passed in.
 */
#include "core/Notices.h"

#include "assets/Text.h"
#include "assets/TextFit.h"
#include "core/Language.h"
#include "ui/ValueWidgets.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kovrane {

namespace {

// Which of a row's two texts the value picks.
enum class Pick : uint8_t { One, BelowOne, NotZero, IsOne, BelowEight };
// What fills the placeholder.
enum class Arg : uint8_t { None, Int, Money, Item };

// Rows with Pick::One fill just the first text of each language and leave the second pointer null.
// A row with another Pick needs both texts in both languages, because pickIndex can then return 1
// and formatNotice reads through the pointer at once.
struct NoticeRule {
    uint32_t code;
    NoticeRoute route;
    Pick pick;
    Arg arg;
    const char* ko[2];
    const char* zh[2];
    uint32_t colour = 0;
};

using R = NoticeRoute;

// Rows with one text, or two picked by the value. Codes with tables of their own are below.
const NoticeRule kRules[] = {
    {1, R::Centred, Pick::One, Arg::Int, {"레벨 업! 레벨 %d"}, {"升级！等级 %d"}},
    {2, R::CentredQuiet, Pick::One, Arg::None, {"쓰러졌어요"}, {"你倒下了"}},
    {3, R::Float, Pick::One, Arg::Int, {"경험치 +%d"}, {"经验 +%d"}, packTextColor(120, 220, 255, 255)},
    {4, R::Notice, Pick::One, Arg::Item, {"%s 획득"}, {"获得 %s"}},
    {5, R::Notice, Pick::One, Arg::None, {"인벤토리가 가득 찼어요"}, {"背包已满"}},
    {7, R::Notice, Pick::One, Arg::Money, {"돈이 부족해요 (%s DN 필요)"}, {"金钱不足（需要 %s DN）"}},
    {8, R::Notice, Pick::One, Arg::Item, {"%s 구매"}, {"购买了 %s"}},
    {9, R::Notice, Pick::One, Arg::Money, {"판매 +%s DN"}, {"出售 +%s DN"}},
    {10, R::Float, Pick::One, Arg::Money, {"+%s DN"}, {"+%s DN"}, packTextColor(255, 210, 60, 255)},
    {11, R::Notice, Pick::One, Arg::Int, {"정신력이 부족해요 (%d 필요)"}, {"精神不足（需要 %d）"}},
    {13, R::Notice, Pick::One, Arg::Money, {"회복했어요 (-%s DN)"}, {"已恢复（-%s DN）"}},
    {14, R::Notice, Pick::BelowOne, Arg::Money, {"창고가 가득 찼어요", "창고 DN이 한도라 %s DN은 맡길 수 없어요"},
     {"仓库已满", "仓库DN已达上限，%s DN无法存入"}},
    {15, R::Notice, Pick::BelowOne, Arg::Money, {"이동했어요", "이동했어요 (-%s DN)"}, {"已移动", "已移动（-%s DN）"}},
    {16, R::Notice, Pick::One, Arg::None, {"그 지역은 아직 만들고 있어요"}, {"该地区还在制作中"}},
    {17, R::Notice, Pick::BelowOne, Arg::Int, {"이 직업의 기술이 아니에요", "레벨 %d부터 쓸 수 있어요"},
     {"不是本职业的技能", "等级 %d 才能使用"}},
    {21, R::Notice, Pick::One, Arg::None, {"아직 배우지 않은 사이오닉이에요 (사이오닉 연구소)"},
     {"还没有学会这个魔法（魔法研究所）"}},
    {23, R::Notice, Pick::One, Arg::None, {"XP가 모자라 E-BODY 스킬을 쓸 수 없어요"}, {"战斗经验不足无法使用必杀"}},
    {24, R::Notice, Pick::NotZero, Arg::None, {"PK 모드: 다른 플레이어를 공격할 수 있어요", "PK 모드를 껐어요"},
     {"PK模式：可以攻击其他玩家", "已关闭PK模式"}},
    {26, R::Notice, Pick::One, Arg::Int, {"죄 없는 사람을 공격했어요: %s초 동안 빨간 이름"}, {"攻击了无辜的人：%s 秒红名"}},
    {27, R::Notice, Pick::One, Arg::Int, {"PK로 쓰러졌어요: 경험치 %s 잃음"}, {"被PK击倒：失去经验 %s"}},
    {28, R::Notice, Pick::One, Arg::Int, {"시민등급이 떨어졌어요 (%s)"}, {"市民等级下降 (%s)"}},
    {39, R::Notice, Pick::One, Arg::None, {"보조 필살을 든 동안은 바꿀 수 없어요"}, {"佩戴副手必杀中无法切换!"}},
    {40, R::Notice, Pick::One, Arg::Item, {"%s: 다른 직업의 물건이에요"}, {"%s：其他职业的物品"}},
    {41, R::Notice, Pick::One, Arg::Item, {"%s: 능력치가 모자라요"}, {"%s：能力值不足"}},
    {42, R::Notice, Pick::One, Arg::None, {"너무 무거워서 더 들 수 없어요"}, {"太重了，拿不动"}},
    {43, R::Notice, Pick::One, Arg::None, {"내구도가 부족해 수리해야 해요"}, {"物品持久不够需要修理."}},
    {44, R::Notice, Pick::One, Arg::None, {"무기에 에너지가 없어요"}, {"你的武器已经没有能量."}},
    {45, R::Notice, Pick::One, Arg::Money, {"수리했어요 (-%s DN)"}, {"修理完毕（-%s DN）"}},
    {46, R::Notice, Pick::One, Arg::None, {"이 가게는 그 물건을 사지 않아요"}, {"这家店不收购这个"}},
    {47, R::Notice, Pick::One, Arg::None, {"아직 다른 사람의 물건이에요"}, {"暂时属于别人"}},
    {48, R::Notice, Pick::One, Arg::None, {"줍지 못했어요. 다시 해 보세요"}, {"没捡到，再试一次"}},
    {49, R::Notice, Pick::One, Arg::None, {"한 칸에 1000개까지 맡길 수 있어요"}, {"每格最多存1000个"}},
    {50, R::Notice, Pick::One, Arg::Item, {"%s: 지금은 쓸 수 없어요"}, {"%s：现在不能使用"}},
    {51, R::Notice, Pick::BelowOne, Arg::Money, {"꽝이에요", "복권 당첨! +%s DN"}, {"没中奖", "彩票中奖！+%s DN"}},
    {52, R::Notice, Pick::One, Arg::None, {"방어구가 망가졌어요. 수리해 주세요"}, {"防具损坏了，请修理"}},
    {53, R::Notice, Pick::One, Arg::Item, {"%s 버림"}, {"扔掉了 %s"}},
    {54, R::Notice, Pick::One, Arg::None, {"고칠 것이 없어요"}, {"没有需要修理的"}},
    {55, R::Notice, Pick::One, Arg::Int, {"충전했어요 (%d)"}, {"已充能（%d）"}},
    {56, R::Notice, Pick::One, Arg::None, {"이벤트 물건은 버릴 수 없어요"}, {"活动物品不能丢弃"}},
    {57, R::Notice, Pick::One, Arg::None, {"마을 안에서는 쓸 수 없어요"}, {"在城里不能使用"}},
    {58, R::Notice, Pick::One, Arg::Int, {"강화 성공! +%d"}, {"强化成功！+%d"}},
    {59, R::Notice, Pick::One, Arg::Item, {"%s 강화 실패… 물건이 사라졌어요"}, {"%s 强化失败……物品消失了"}},
    {60, R::Notice, Pick::One, Arg::Item, {"재료 %s 이(가) 모자라요"}, {"材料 %s 不足"}},
    {61, R::Notice, Pick::One, Arg::Item, {"%s: 더 강화할 수 없어요"}, {"%s：不能再强化"}},
    {62, R::Notice, Pick::One, Arg::Int, {"XP가 %d 필요해요"}, {"需要战斗经验 %d"}},
    {63, R::Notice, Pick::One, Arg::Int, {"E-BODY %d개를 감정했어요"}, {"鉴定了 %d 个机械身体"}},
    {64, R::Notice, Pick::One, Arg::Int, {"E-BODY 강화 성공! 에이더 %d개"}, {"机械身体强化成功！锆石 %d 个"}},
    {65, R::Notice, Pick::One, Arg::Item, {"%s 강화 실패… 에이더가 사라졌어요"}, {"%s 强化失败……锆石消失了"}},
    {66, R::Notice, Pick::One, Arg::Int, {"가디언 업그레이드 성공! %d단계"}, {"守护升级成功！%d阶段"}},
    {67, R::Notice, Pick::One, Arg::Int, {"가디언 업그레이드 실패… 지금 %d단계"}, {"守护升级失败……现在 %d 阶段"}},
    {68, R::Notice, Pick::One, Arg::Int, {"가디언 에너지 %d"}, {"守护能源 %d"}},
    {69, R::Notice, Pick::One, Arg::None, {"낀 가디언이 없어요"}, {"没有装备守护"}},
    {70, R::Notice, Pick::One, Arg::Item, {"%s: 에너지가 다 떨어졌어요"}, {"%s：能源耗尽了"}},
    {71, R::Notice, Pick::One, Arg::Int, {"가디언프로텍터가 함께해요 (%d일)"}, {"守护天使相伴（%d天）"}},
    {72, R::Notice, Pick::One, Arg::None, {"E-BODY 퀘스트를 먼저 끝내야 해요 (글래든)"}, {"需要先完成机械身体任务"}},
    {73, R::Notice, Pick::One, Arg::None, {"파워칩을 만들었어요"}, {"制作了进化芯片"}},
    {74, R::Notice, Pick::One, Arg::None, {"파워칩 성공!"}, {"进化芯片成功！"}},
    {75, R::Notice, Pick::One, Arg::None, {"파워칩 실패… 칩이 사라졌어요"}, {"进化芯片失败……芯片消失了"}},
    {78, R::Notice, Pick::One, Arg::Int, {"+%d 이상 강화된 물건이어야 해요"}, {"需要+%d以上的物品"}},
    {79, R::Notice, Pick::One, Arg::None, {"재료가 될 +7 금색 방어구(재료화된 것)가 필요해요"},
     {"需要+7以上已材料化的金色防具"}},
    {80, R::Notice, Pick::One, Arg::None, {"인벤토리 첫 칸에 금색 방어구를 넣어 주세요"}, {"请把金色防具放在背包第一格"}},
    {81, R::Notice, Pick::One, Arg::None, {"세인트 반지가 당신을 되살렸어요"}, {"圣人戒指使你复活"}},
    {83, R::Notice, Pick::One, Arg::Int, {"레벨 %d부터 외칠 수 있어요"}, {"级别太低不能呐喊（需要 %d 级）"}},
    {84, R::Notice, Pick::One, Arg::Int, {"외치려면 스테미너가 %d 필요해요"}, {"你没有足够的体力呐喊（需要 %d）"}},
    {85, R::Notice, Pick::One, Arg::Int, {"외치기는 %d초에 한 번이에요"}, {"对不起,每次呐喊间距时间为%d秒."}},
    {86, R::Notice, Pick::One, Arg::None, {"시민등급이 너무 낮아 쓸 수 없어요"}, {"霸王无法使用"}},
    {87, R::Notice, Pick::One, Arg::None, {"그 이름의 사람이 게임에 없어요"}, {"对方不在游戏中"}},
    {88, R::Centred, Pick::One, Arg::Int, {"레벨이 내려갔어요 (레벨 %d)"}, {"你的级别下降（等级 %d）"}},
    {89, R::Notice, Pick::One, Arg::Int, {"기술 포인트를 먼저 다 쓰세요 (%d 남음)"}, {"您的技能点还没加完（剩 %d）"}},
    {90, R::Notice, Pick::IsOne, Arg::None, {"이미 건강해요. 치료할 필요가 없어요", "치료할 필요가 없어요"},
     {"你已经很健康.不需要被治疗", "你已经不需要治疗."}},
    {91, R::Notice, Pick::One, Arg::None, {"시민등급이 너무 낮아요"}, {"市民等级太低."}},
    {92, R::Notice, Pick::One, Arg::Int, {"하이익스피어리언스: 마을 밖에서 경험치 2배 (%d분 남음)"},
     {"兴奋剂: 城外经验两倍（剩 %d 分钟）"}},
    {93, R::Notice, Pick::One, Arg::Int, {"행운의 약: 마을 밖에서 좋은 물건이 더 잘 나와요 (%d분 남음)"},
     {"幸运药: 城外更容易掉好装备（剩 %d 分钟）"}},
    {94, R::Notice, Pick::One, Arg::None, {"할 수 없어요"}, {"无法实施."}},
    {95, R::Notice, Pick::IsOne, Arg::None, {"지금은 갈 수 없어요", "지금은 할 수 없어요"}, {"现在无法前往", "现在无法进行"}},
    {96, R::Notice, Pick::One, Arg::None, {"NPC에게 가까이 가세요"}, {"请靠近NPC"}},
    {99, R::Notice, Pick::One, Arg::Money, {"DN이 한도라 %s DN은 받을 수 없어요. 창고에 맡겨 주세요"},
     {"DN已达上限，%s DN无法获得，请先存入仓库"}},
    {121, R::Notice, Pick::One, Arg::None, {"이미 변신한 상태예요"}, {"现在处于使用变身状态."}},
    {122, R::Notice, Pick::One, Arg::None, {"변신한 상태가 아니에요"}, {"你并不是变身状态"}},
    {123, R::Notice, Pick::One, Arg::None, {"시공문이 없어요"}, {"你没有时空门."}},
    {124, R::Notice, Pick::One, Arg::None, {"이곳에서는 시공문을 쓸 수 없어요"}, {"无法在该区域使用时空门."}},
    {125, R::Notice, Pick::One, Arg::Int, {"시공문에 이곳을 저장했어요 (%d번)"}, {"地点被保存在时空门 (%d)."}},
    {126, R::Notice, Pick::One, Arg::Int, {"시공문에서 %d번을 지웠어요"}, {"地点从时空门内被删除 (%d)."}},
    {127, R::Notice, Pick::One, Arg::None, {"그 이름으로 이미 저장했어요"}, {"已经以这个名字保存了该地点."}},
    {128, R::Notice, Pick::One, Arg::None, {"수리한 뒤에 쓰세요"}, {"修理後再使用."}},
    {150, R::Notice, Pick::NotZero, Arg::None, {"귓속말을 받아요", "귓속말을 받지 않아요"}, {"已开启密语", "已关闭密语"}},
    {151, R::Notice, Pick::One, Arg::None, {"상대가 귓속말을 꺼 두었어요"}, {"对方拒绝密语"}},
    {160, R::Notice, Pick::NotZero, Arg::None,
     {"액세서리를 강화할 수 있는 액세서리로 바꿨어요", "바꿀 액세서리가 없거나 인벤토리에 빈 칸이 없어요"},
     {"饰品已换成可以升级的饰品", "没有可交换的饰品, 或背包没有空位"}},
    {161, R::Notice, Pick::One, Arg::Item, {"%s: 리펠의 문장은 +5, 조각은 +5~+7"}, {"%s：魔法石需+5，碎片需+5~+7"}},
    {162, R::Notice, Pick::One, Arg::Item, {"%s: 얼음수정은 +8 액세서리에만"}, {"%s：冰风水晶只用于+8首饰"}},
    {163, R::Notice, Pick::One, Arg::None, {"같은 옵션 · 같은 단계 액세서리 3개가 필요해요"}, {"需要3个相同属性、相同阶段的首饰"}},
    {164, R::Notice, Pick::One, Arg::Item, {"%s: +5부터는 리펠의 문장 · 조각으로"}, {"%s：+5以后请用魔法石或碎片"}},
    {165, R::Notice, Pick::BelowEight, Arg::Int, {"+%d 로 돌아갔어요", "옵션을 다시 뽑았어요  +%d"},
     {"已恢复到 +%d", "重新洗出属性  +%d"}},
    {170, R::Notice, Pick::One, Arg::None, {"인벤토리를 6칸 넓혔어요"}, {"背包已扩展 6 格"}},
    {171, R::Notice, Pick::One, Arg::None, {"더 넓힐 수 없어요"}, {"背包已无法再扩展"}},
    {172, R::Notice, Pick::One, Arg::Money, {"에너지팩 환불 +%s DN"}, {"能量包退还 +%s DN"}},
    {173, R::Notice, Pick::One, Arg::Int, {"강화 실패  +%d"}, {"强化失败  +%d"}},
    {174, R::Notice, Pick::One, Arg::Int, {"강화 실패  +%d 그대로"}, {"强化失败  +%d 不变"}},
    {176, R::CentredQuiet, Pick::One, Arg::None, {"더 넓힐 수 없어요"}, {"已无法再扩展"}},
    {180, R::Notice, Pick::One, Arg::None, {"마인드쇼크 성공"}, {"心灵风暴使用成功."}},
    {181, R::Notice, Pick::One, Arg::None, {"행사 지도에서는 EVASION을 쓸 수 없어요"}, {"活动地图,不可以使用闪避."}},
    {182, R::Notice, Pick::One, Arg::None, {"포트리스전 지역에서는 TELEPORT를 쓸 수 없어요"}, {"要塞战区内无法使用瞬移魔法."}},
    {183, R::Notice, Pick::One, Arg::None, {"다른 사이오닉이 걸려 있어요"}, {"其他魔法正在作用中."}},
    {190, R::Notice, Pick::One, Arg::None, {"포트리스전 지역에서는 회피 물약을 쓸 수 없어요"}, {"要塞战区内无法使用闪避药水."}},
    {211, R::Notice, Pick::One, Arg::Int, {"E-BODY 강화 성공! +%d"}, {"机械身体强化成功！+%d"}},
    {212, R::Notice, Pick::One, Arg::Int, {"E-BODY 강화 실패… +%d 그대로, 리타늄은 사라졌어요"},
     {"机械身体强化失败……保持+%d，利塔鳞消失了"}},
};

// Codes whose text comes from a table of their own.
const uint32_t kSpecialCodes[] = {6, 18, 19, 25, 31, 76, 77, 82, 97, 98, 120, 175};

// One text in both languages. Placeholders are filled by position, so the two texts of a pair must
// expect their arguments in the same order.
struct TextPair {
    const char* ko;
    const char* zh;
};

// The first text is about wearing an item, the second about using one; the useRecent fact picks
// between them for code 6.
const TextPair kWearOrUse[2] = {{"레벨 %d 이상만 착용할 수 있어요", "需要等级 %d 以上才能装备"},
                                {"레벨 %d 이상만 쓸 수 있어요", "需要等级 %d 以上才能使用"}};

// Indexed directly by the value of code 19, so the order of the rows is part of the event's
// meaning. The first row also serves values outside 0 to 7.
const TextPair kLearnRefused[8] = {
    {"배울 수 없어요", "无法学习"},
    {"내 직업이 쓰는 사이오닉이 아니에요", "不是本职业的魔法"},
    {"레벨이 모자라요", "等级不够"},
    {"XP가 모자라요", "战斗经验不足"},
    {"DN이 모자라요", "DN不足"},
    {"더 배울 자리가 없어요", "无法再学习"},
    {"이미 익힌 사이오닉이에요", "已经学会了"},
    {"여기서 더 배울 사이오닉이 없어요", "这里没有可以学的魔法了"},
};

// The position in this table is not the event value: describeSpecial maps values 1, 2, 3 and 5 to
// the first four rows and everything else to the last.
const TextPair kPkRefused[5] = {
    {"여기서는 PK를 할 수 없어요", "这里不能PK"},
    {"PK 버튼을 먼저 켜세요", "请先打开PK"},
    {"같은 버디·길드는 공격할 수 없어요", "不能攻击同队伍或军团"},
    {"마을·상점 안에서는 싸울 수 없어요", "城镇或商店内不能PK"},
    {"이 버전에는 PK가 없어요", "此版本没有PK"},
};

// Upgrade results by value / 1000: success text, failure text (same when they do not differ).
struct UpgradeResult {
    // Compared with value / 1000, so the lower three digits of the value do not affect the text.
    int32_t kind;
    TextPair success, failure;
};
const UpgradeResult kUpgradeResults[] = {
    {16, {"100레벨 장비로 바꿨어요!", "转换成百级装备！"}, {"100레벨 장비로 바꿨어요!", "转换成百级装备！"}},
    {17, {"속성 칸을 열었어요", "解除了属性限制"}, {"속성 칸을 열었어요", "解除了属性限制"}},
    {18, {"인크리져를 넣었어요!", "添加属性成功！"}, {"인크리져 넣기 실패… 인크리져가 사라졌어요", "添加属性失败……幻石消失了"}},
    {19, {"속성을 바꿨어요!", "变更属性成功！"}, {"속성 바꾸기 실패… 인크리져가 사라졌어요", "变更属性失败……幻石消失了"}},
    {20, {"인크리져가 한 단계 올랐어요!", "幻石升级成功！"}, {"인크리져 합치기 실패… 하나가 사라졌어요", "幻石升级失败……消失了一个"}},
    {21, {"재료로 만들었어요", "防具材料化完成"}, {"재료로 만들었어요", "防具材料化完成"}},
    {22, {"재료화를 풀었어요", "解除了材料化"}, {"재료화를 풀었어요", "解除了材料化"}},
    {23, {"100레벨 방어구를 금색 장비로 환원했어요", "百级防具已还原为金色装备"},
     {"100레벨 방어구를 금색 장비로 환원했어요", "百级防具已还原为金色装备"}},
    {26, {"4번째 속성이 붙었어요", "添加了第4排属性"}, {"4번째 속성이 붙었어요", "添加了第4排属性"}},
    {27, {"5번째 속성이 붙어 100레벨 장비가 됐어요", "添加了第5排属性"}, {"5번째 속성이 붙어 100레벨 장비가 됐어요", "添加了第5排属性"}},
    {37, {"합성했어요", "合成完成"}, {"합성했어요", "合成完成"}},
};
// Used when value / 1000 matches no kind in the table above.
const TextPair kUpgradeDone = {"완료", "完成"};

// The second text names the item that gave the protection; the first has no placeholder and serves
// when the value is not a known item id.
const TextPair kSaviourRing[2] = {{"생명의 반지가 당신을 지켰어요", "生命戒指保护了你"},
                                  {"%s가 경험치를 지켰어요", "%s保护了你的经验"}};

const TextPair kHealDone = {"치료를 마쳤어요.", "治疗完毕."};
// The first text names the weapon whose energy was restored and goes with a nonzero value; the
// second goes with zero.
const TextPair kHealed[2] = {{"체력·정신력·스테미너와 %s 에너지를 회복했어요", "恢复生命.精神.体力与能量为 %s."},
                             {"체력·정신력·스테미너를 모두 회복했어요", "完全恢复生命.精神.体力."}};

// Holds the texts for values 1 to 5 at index value - 1. The fourth, a general refusal, also covers
// every other value.
const TextPair kRefining[5] = {
    {"원석이 아니라서 제련할 수 없어요", "没有对矿石进行处理."},
    {"제련할 원석 수가 맞지 않아요", "制炼的原石的数量有误."},
    {"원석은 10개 단위로 제련해요", "需要制炼原石需要以10个为单位."},
    {"제련할 수 없어요", "无法制炼."},
    {"제련했지만 광물이 나오지 않았어요", "制炼後没产生矿物."},
};

// Takes four arguments in this order: colour, kind of attack, attack bonus, life bonus. The
// doubled percent sign prints as one and takes no argument.
const TextPair kMachine = {"축하해요! %s 기갑 변신: %s +%d, 생명 +%d, 방어 +20%%", "恭喜您获得%s机甲,%s+%d,血+%d,防御+20%%."};
// Indexed by the last digit of the value, which also sets the size of both bonuses.
const TextPair kMachineColours[6] = {{"노란", "黄"}, {"빨간", "红"}, {"파란", "蓝"},
                                     {"초록", "绿"}, {"보라", "紫"}, {"검은", "黑"}};
const TextPair kMachineAttack[2] = {{"물리 공격", "物理攻击"}, {"사이오닉 공격", "魔攻"}};

// The second text is for storage kind 3, the legion storage; the other kinds share the first.
const TextPair kStorageExpanded[2] = {{"창고를 6칸 넓혔어요 · %d칸", "仓库已扩展 6 格 · %d格"},
                                      {"군단 창고를 6칸 넓혔어요 · %d칸", "军团仓库已扩展 6 格 · %d格"}};

// Returns 0 for the first text of a row and 1 for the second. The return after the switch covers a
// value that is none of the enumerators.
int32_t pickIndex(Pick pick, int32_t value) {
    switch (pick) {
        case Pick::One: return 0;
        // Zero and negative values take the first text. For code 14, value 0 says that the storage
        // is full, while 500 picks the text that names the amount.
        case Pick::BelowOne: return value < 1 ? 0 : 1;
        // The first text is the one for "on": code 24 with value 1 announces PK mode, with 0 that
        // it was turned off.
        case Pick::NotZero: return value != 0 ? 0 : 1;
        case Pick::IsOne: return value == 1 ? 0 : 1;
        // For code 165, value 7 picks the text about going back to +7 and value 8 the one about
        // redrawn options.
        case Pick::BelowEight: return value < 8 ? 0 : 1;
    }
    return 0;
}

// Calling an empty std::function throws, so a caller that sets no itemName gets an empty name
// instead.
std::string itemNameOf(const NoticeFacts& facts, int32_t id) { return facts.itemName ? facts.itemName(id) : ""; }

// Sets only route and text. Duration, colour and chatFirst keep the defaults of EventNoticeView,
// so a case that needs other values changes the returned view.
EventNoticeView notice(NoticeRoute route, std::string text) {
    EventNoticeView v;
    v.route = route;
    v.text = std::move(text);
    return v;
}

// Reached only for codes listed in kSpecialCodes, so a new case needs an entry there too. A listed
// code without a case falls through to the empty view at the end and shows nothing.
EventNoticeView describeSpecial(uint32_t code, int32_t value, const NoticeFacts& facts) {
    const int32_t lang = facts.language;
    const std::string number = std::to_string(value);
    switch (code) {
        case 6:
            // The value is the required level: 20 with a recent item use gives the "use" text with
            // 20 filled in, otherwise the "wear" text.
            return notice(R::Notice, formatNotice(pickLanguage(lang, kWearOrUse[facts.useRecent ? 1 : 0]), {number}));
        case 18: {
            // An unset lookup and an unknown id both leave the name empty; the notice still
            // appears, with nothing in place of the name.
            std::string name = facts.psionicName ? facts.psionicName(value) : "";
            return notice(R::Notice, formatNotice(lang == 1 ? "学会了 %s！" : "새 사이오닉을 배웠어요: %s", {name}));
        }
        case 19: {
            // Guards the array index. Value 2 gives the text about a level that is too low, while
            // 8 or -1 gives the general refusal.
            int32_t reason = value >= 0 && value <= 7 ? value : 0;
            return notice(R::Notice, pickLanguage(lang, kLearnRefused[reason]));
        }
        case 25: {
            // Value 5 becomes index 3, and 4 has no text of its own, so it joins the remaining
            // values at index 4.
            int32_t i = value == 1 ? 0 : value == 2 ? 1 : value == 3 ? 2 : value == 5 ? 3 : 4;
            return notice(R::Notice, pickLanguage(lang, kPkRefused[i]));
        }
        case 31: {
            // Other values of this code return an empty view with route None, and nothing is
            // shown.
            if (value != 5) return {};
            EventNoticeView v = notice(R::Notice, lang == 1 ? "自动打怪剩余10分钟" : "자동 사냥 시간이 10분 남았어요");
            // Stays longer than the default 2.5 seconds.
            v.seconds = 4.0f;
            return v;
        }
        case 76:
        case 77: {
            const TextPair* text = &kUpgradeDone;
            // Codes 76 and 77 share the table and differ only in the text they take: 18003 / 1000
            // is 18, so 76 reports that the increaser went in and 77 that it was lost. The loop
            // runs on after a match, which is harmless only while each kind appears once.
            for (const UpgradeResult& r : kUpgradeResults)
                if (r.kind == value / 1000) text = code == 76 ? &r.success : &r.failure;
            return notice(R::Notice, pickLanguage(lang, *text));
        }
        case 82: {
            // The value counts as an item id only when it is positive and the data tables know it.
            // itemName may return a fallback for unknown ids, so the name alone could not tell the
            // two cases apart.
            bool known = value >= 1 && facts.itemKnown && facts.itemKnown(value);
            std::string name = known ? itemNameOf(facts, value) : "";
            // When the item is not known, the empty name is still passed but finds no placeholder,
            // and formatNotice ignores it.
            return notice(R::Notice, formatNotice(pickLanguage(lang, kSaviourRing[known ? 1 : 0]), {name}));
        }
        case 97: {
            EventNoticeView v;
            // Zero means that no weapon energy was restored. Value 1 names the Sabre and any other
            // nonzero value the Rifle.
            if (value != 0)
                v = notice(R::Notice, formatNotice(pickLanguage(lang, kHealed[0]), {value == 1 ? "Sabre" : "Rifle"}));
            else
                v = notice(R::Notice, pickLanguage(lang, kHealed[1]));
            // Set after both branches because each of them assigns a whole view to v.
            // showEventMessage puts this line in the chat ahead of the notice.
            v.chatFirst = pickLanguage(lang, kHealDone);
            return v;
        }
        case 98: {
            // Keeps i - 1 within the five rows: 0, 6 or a negative value is treated as 4.
            int32_t i = value >= 1 && value <= 5 ? value : 4;
            return notice(R::Notice, pickLanguage(lang, kRefining[i - 1]));
        }
        case 120: {
            // The last digit picks colour and strength, and a value of 10 or more switches to
            // psionic attack. Value 13 gives i = 3: green, psionic attack +25 (10 + 15) and life
            // +250 (400 - 150). Digits 6 to 9 count as 5, and the negative remainder of a negative
            // value counts as 0.
            int32_t i = std::clamp(value % 10, 0, 5);
            std::string colour = pickLanguage(lang, kMachineColours[i]);
            std::string attack = pickLanguage(lang, kMachineAttack[value < 10 ? 0 : 1]);
            return notice(R::Notice, formatNotice(pickLanguage(lang, kMachine), {colour, attack, std::to_string(10 + 5 * i),
                                                                           std::to_string(400 - 50 * i)}));
        }
        case 175: {
            // Same packing as in showEventMessage: 0x0300002A is storage 3 with 42 cells, which
            // picks the legion text and fills in 42. The cast comes before the shift so that a top
            // byte of 0x80 or more stays a small positive number.
            uint32_t storage = static_cast<uint32_t>(value) >> 24;
            int32_t cells = value & 0xFFFFFF;
            // The limit of 96 leaves at most 95 bytes of text, against 159 with the default.
            return notice(R::Centred, formatNotice(pickLanguage(lang, kStorageExpanded[storage == 3 ? 1 : 0]),
                                                   {std::to_string(cells)}, 96));
        }
    }
    return {};
}

}  // namespace

// The size check also keeps maxBytes + 1 from passing the end of the text. Take two Korean
// characters of 3 bytes each and a limit of 4: the first byte past the limit, at index 4, belongs
// to the second character, so the text is cut to 3 bytes. With a limit of 3 the first character
// stays whole, which is why the search starts one byte further on.
std::string cutUtf8(std::string text, size_t maxBytes) {
    // Cut before the character that holds the first byte past the limit.
    if (text.size() > maxBytes) text.resize(prevCharStart(text, maxBytes + 1));
    return text;
}

// Works on arguments that are already text, so %d and %s are treated alike and no type has to
// match. Arguments beyond the last placeholder are dropped.
std::string formatNotice(const char* format, std::initializer_list<std::string> args, size_t bufferSize) {
    std::string out;
    auto next = args.begin();
    for (const char* p = format; *p; ++p) {
        // Reading p[1] is within the string even at its last character, where it is the
        // terminator. A lone percent sign at the end, or one before another letter, is copied as
        // it stands.
        if (p[0] == '%' && (p[1] == 'd' || p[1] == 's')) {
            // The argument is appended whole and not scanned again, so a percent sign inside an
            // item name stays an ordinary character.
            if (next != args.end()) out += *next++;
            // Steps over the letter; the loop's own increment steps over the percent sign.
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            ++p;
        } else {
            out += *p;
        }
    }
    // One byte is set aside for the terminator: the default 160 allows 159 bytes, or 53 Korean
    // characters of 3 bytes. Without the test for zero, bufferSize - 1 would wrap round to the
    // largest size_t and nothing would be cut.
    return cutUtf8(std::move(out), bufferSize > 0 ? bufferSize - 1 : 0);
}

// The special codes are tested first, so a row in kRules with one of those codes would never be
// used. Within kRules the first row with the code decides.
EventNoticeView describeEventNotice(uint32_t code, int32_t value, const NoticeFacts& facts) {
    for (uint32_t special : kSpecialCodes)
        if (special == code) return describeSpecial(code, value, facts);
    for (const NoticeRule& rule : kRules) {
        if (rule.code != code) continue;
        // Language first, then the value's choice: pickLanguage returns the two-text array and
        // pickIndex selects the entry.
        const char* format = pickLanguage(facts.language, rule.ko, rule.zh)[pickIndex(rule.pick, value)];
        // Stays empty for Arg::None. It is passed on all the same, since a text without
        // placeholders does not look at it.
        std::string arg;
        switch (rule.arg) {
            case Arg::None: break;
            // The number is turned into text here, so the %s in the row for code 26 is filled just
            // as a %d would be.
            case Arg::Int: arg = std::to_string(value); break;
            case Arg::Money: arg = formatNumber(value); break;
            case Arg::Item: arg = itemNameOf(facts, value); break;
        }
        EventNoticeView v = notice(rule.route, formatNotice(format, {arg}));
        // Nonzero only in the rows for codes 3 and 10, the two that float over the character.
        v.colour = rule.colour;
        return v;
    }
    // An unknown code is no error: route None makes the caller show nothing for it.
    return {};
}

}  // namespace kovrane
