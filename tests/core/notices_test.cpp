/*
 * Checks how an event code and its value become words. describeEventNotice picks the route and
 * text from the code, the value and a NoticeFacts, which carries the language and the name
 * lookups, so no Game is needed here. formatNotice fills the placeholders and cutUtf8 shortens a
 * text without splitting a character. The kRows table serves two tests: one compares every row in
 * both languages, the other takes its codes as the full list of known ones. A new code therefore
 * needs a row, or the second test fails.
 */
#include "core/Notices.h"
#include "ui/ValueWidgets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kovrane {
namespace {

using R = NoticeRoute;

// Lookups with answers that are easy to recognise. The item name contains the id, so a wrong
// argument shows up in the text. Only item 500 is known, which makes code 82 name the item for 500
// and fall back to the general ring wording for 501 and 0. Only psionic 12 has a name; for 13 the
// lookup gives an empty string, and code 18 then leaves the name's place blank.
NoticeFacts facts(int32_t language) {
    NoticeFacts f;
    f.language = language;
    f.itemName = [](int32_t id) { return "Item" + std::to_string(id); };
    f.itemKnown = [](int32_t id) { return id == 500; };
    f.psionicName = [](int32_t id) { return id == 12 ? std::string("Blaze") : std::string(); };
    return f;
}

// One expected result: a code with one value, its route, and the text for language 0 (ko) and
// language 1 (zh). A code whose value picks the wording has a row for each choice, as 14 does with
// 0 and 1234567. The large value shows the separators in "1,234,567 DN". Code 175 packs two
// numbers: in (3 << 24) | 30 the top byte 3 selects the legion storage and the rest is the 30
// cells shown, while 1 and 2 in the top byte share the plain storage wording.
struct Row {
    uint32_t code;
    int32_t value;
    NoticeRoute route;
    const char* ko;
    const char* zh;
};

// Every row with one text or two picked by the value; values chosen to show each text.
const Row kRows[] = {
    {1, 42, R::Centred, "레벨 업! 레벨 42", "升级！等级 42"},
    {2, 42, R::CentredQuiet, "쓰러졌어요", "你倒下了"},
    {3, 42, R::Float, "경험치 +42", "经验 +42"},
    {4, 42, R::Notice, "Item42 획득", "获得 Item42"},
    {5, 42, R::Notice, "인벤토리가 가득 찼어요", "背包已满"},
    {7, 1234567, R::Notice, "돈이 부족해요 (1,234,567 DN 필요)", "金钱不足（需要 1,234,567 DN）"},
    {8, 42, R::Notice, "Item42 구매", "购买了 Item42"},
    {9, 1234567, R::Notice, "판매 +1,234,567 DN", "出售 +1,234,567 DN"},
    {10, 1234567, R::Float, "+1,234,567 DN", "+1,234,567 DN"},
    {11, 42, R::Notice, "정신력이 부족해요 (42 필요)", "精神不足（需要 42）"},
    {13, 1234567, R::Notice, "회복했어요 (-1,234,567 DN)", "已恢复（-1,234,567 DN）"},
    {14, 0, R::Notice, "창고가 가득 찼어요", "仓库已满"},
    {14, 1234567, R::Notice, "창고 DN이 한도라 1,234,567 DN은 맡길 수 없어요", "仓库DN已达上限，1,234,567 DN无法存入"},
    {15, 0, R::Notice, "이동했어요", "已移动"},
    {15, 1234567, R::Notice, "이동했어요 (-1,234,567 DN)", "已移动（-1,234,567 DN）"},
    {16, 42, R::Notice, "그 지역은 아직 만들고 있어요", "该地区还在制作中"},
    {17, 0, R::Notice, "이 직업의 기술이 아니에요", "不是本职业的技能"},
    {17, 7, R::Notice, "레벨 7부터 쓸 수 있어요", "等级 7 才能使用"},
    {21, 42, R::Notice, "아직 배우지 않은 사이오닉이에요 (사이오닉 연구소)", "还没有学会这个魔法（魔法研究所）"},
    {23, 42, R::Notice, "XP가 모자라 E-BODY 스킬을 쓸 수 없어요", "战斗经验不足无法使用必杀"},
    {24, 3, R::Notice, "PK 모드: 다른 플레이어를 공격할 수 있어요", "PK模式：可以攻击其他玩家"},
    {24, 0, R::Notice, "PK 모드를 껐어요", "已关闭PK模式"},
    {25, 1, R::Notice, "여기서는 PK를 할 수 없어요", "这里不能PK"},
    {25, 2, R::Notice, "PK 버튼을 먼저 켜세요", "请先打开PK"},
    {25, 3, R::Notice, "같은 버디·길드는 공격할 수 없어요", "不能攻击同队伍或军团"},
    {25, 5, R::Notice, "마을·상점 안에서는 싸울 수 없어요", "城镇或商店内不能PK"},
    {25, 4, R::Notice, "이 버전에는 PK가 없어요", "此版本没有PK"},
    {26, 42, R::Notice, "죄 없는 사람을 공격했어요: 42초 동안 빨간 이름", "攻击了无辜的人：42 秒红名"},
    {27, 42, R::Notice, "PK로 쓰러졌어요: 경험치 42 잃음", "被PK击倒：失去经验 42"},
    {28, 42, R::Notice, "시민등급이 떨어졌어요 (42)", "市民等级下降 (42)"},
    {39, 42, R::Notice, "보조 필살을 든 동안은 바꿀 수 없어요", "佩戴副手必杀中无法切换!"},
    {40, 42, R::Notice, "Item42: 다른 직업의 물건이에요", "Item42：其他职业的物品"},
    {41, 42, R::Notice, "Item42: 능력치가 모자라요", "Item42：能力值不足"},
    {42, 42, R::Notice, "너무 무거워서 더 들 수 없어요", "太重了，拿不动"},
    {43, 42, R::Notice, "내구도가 부족해 수리해야 해요", "物品持久不够需要修理."},
    {44, 42, R::Notice, "무기에 에너지가 없어요", "你的武器已经没有能量."},
    {45, 1234567, R::Notice, "수리했어요 (-1,234,567 DN)", "修理完毕（-1,234,567 DN）"},
    {46, 42, R::Notice, "이 가게는 그 물건을 사지 않아요", "这家店不收购这个"},
    {47, 42, R::Notice, "아직 다른 사람의 물건이에요", "暂时属于别人"},
    {48, 42, R::Notice, "줍지 못했어요. 다시 해 보세요", "没捡到，再试一次"},
    {49, 42, R::Notice, "한 칸에 1000개까지 맡길 수 있어요", "每格最多存1000个"},
    {50, 42, R::Notice, "Item42: 지금은 쓸 수 없어요", "Item42：现在不能使用"},
    {51, 0, R::Notice, "꽝이에요", "没中奖"},
    {51, 1234567, R::Notice, "복권 당첨! +1,234,567 DN", "彩票中奖！+1,234,567 DN"},
    {52, 42, R::Notice, "방어구가 망가졌어요. 수리해 주세요", "防具损坏了，请修理"},
    {53, 42, R::Notice, "Item42 버림", "扔掉了 Item42"},
    {54, 42, R::Notice, "고칠 것이 없어요", "没有需要修理的"},
    {55, 42, R::Notice, "충전했어요 (42)", "已充能（42）"},
    {56, 42, R::Notice, "이벤트 물건은 버릴 수 없어요", "活动物品不能丢弃"},
    {57, 42, R::Notice, "마을 안에서는 쓸 수 없어요", "在城里不能使用"},
    {58, 42, R::Notice, "강화 성공! +42", "强化成功！+42"},
    {59, 42, R::Notice, "Item42 강화 실패… 물건이 사라졌어요", "Item42 强化失败……物品消失了"},
    {60, 42, R::Notice, "재료 Item42 이(가) 모자라요", "材料 Item42 不足"},
    {61, 42, R::Notice, "Item42: 더 강화할 수 없어요", "Item42：不能再强化"},
    {62, 42, R::Notice, "XP가 42 필요해요", "需要战斗经验 42"},
    {63, 42, R::Notice, "E-BODY 42개를 감정했어요", "鉴定了 42 个机械身体"},
    {64, 42, R::Notice, "E-BODY 강화 성공! 에이더 42개", "机械身体强化成功！锆石 42 个"},
    {65, 42, R::Notice, "Item42 강화 실패… 에이더가 사라졌어요", "Item42 强化失败……锆石消失了"},
    {66, 42, R::Notice, "가디언 업그레이드 성공! 42단계", "守护升级成功！42阶段"},
    {67, 42, R::Notice, "가디언 업그레이드 실패… 지금 42단계", "守护升级失败……现在 42 阶段"},
    {68, 42, R::Notice, "가디언 에너지 42", "守护能源 42"},
    {69, 42, R::Notice, "낀 가디언이 없어요", "没有装备守护"},
    {70, 42, R::Notice, "Item42: 에너지가 다 떨어졌어요", "Item42：能源耗尽了"},
    {71, 42, R::Notice, "가디언프로텍터가 함께해요 (42일)", "守护天使相伴（42天）"},
    {72, 42, R::Notice, "E-BODY 퀘스트를 먼저 끝내야 해요 (글래든)", "需要先完成机械身体任务"},
    {73, 42, R::Notice, "파워칩을 만들었어요", "制作了进化芯片"},
    {74, 42, R::Notice, "파워칩 성공!", "进化芯片成功！"},
    {75, 42, R::Notice, "파워칩 실패… 칩이 사라졌어요", "进化芯片失败……芯片消失了"},
    {78, 42, R::Notice, "+42 이상 강화된 물건이어야 해요", "需要+42以上的物品"},
    {79, 42, R::Notice, "재료가 될 +7 금색 방어구(재료화된 것)가 필요해요", "需要+7以上已材料化的金色防具"},
    {80, 42, R::Notice, "인벤토리 첫 칸에 금색 방어구를 넣어 주세요", "请把金色防具放在背包第一格"},
    {81, 42, R::Notice, "세인트 반지가 당신을 되살렸어요", "圣人戒指使你复活"},
    {83, 42, R::Notice, "레벨 42부터 외칠 수 있어요", "级别太低不能呐喊（需要 42 级）"},
    {84, 42, R::Notice, "외치려면 스테미너가 42 필요해요", "你没有足够的体力呐喊（需要 42）"},
    {85, 42, R::Notice, "외치기는 42초에 한 번이에요", "对不起,每次呐喊间距时间为42秒."},
    {86, 42, R::Notice, "시민등급이 너무 낮아 쓸 수 없어요", "霸王无法使用"},
    {87, 42, R::Notice, "그 이름의 사람이 게임에 없어요", "对方不在游戏中"},
    {88, 42, R::Centred, "레벨이 내려갔어요 (레벨 42)", "你的级别下降（等级 42）"},
    {89, 42, R::Notice, "기술 포인트를 먼저 다 쓰세요 (42 남음)", "您的技能点还没加完（剩 42）"},
    {90, 1, R::Notice, "이미 건강해요. 치료할 필요가 없어요", "你已经很健康.不需要被治疗"},
    {90, 2, R::Notice, "치료할 필요가 없어요", "你已经不需要治疗."},
    {91, 42, R::Notice, "시민등급이 너무 낮아요", "市民等级太低."},
    {92, 42, R::Notice, "하이익스피어리언스: 마을 밖에서 경험치 2배 (42분 남음)", "兴奋剂: 城外经验两倍（剩 42 分钟）"},
    {93, 42, R::Notice, "행운의 약: 마을 밖에서 좋은 물건이 더 잘 나와요 (42분 남음)", "幸运药: 城外更容易掉好装备（剩 42 分钟）"},
    {94, 42, R::Notice, "할 수 없어요", "无法实施."},
    {95, 1, R::Notice, "지금은 갈 수 없어요", "现在无法前往"},
    {95, 2, R::Notice, "지금은 할 수 없어요", "现在无法进行"},
    {96, 42, R::Notice, "NPC에게 가까이 가세요", "请靠近NPC"},
    {98, 1, R::Notice, "원석이 아니라서 제련할 수 없어요", "没有对矿石进行处理."},
    {98, 2, R::Notice, "제련할 원석 수가 맞지 않아요", "制炼的原石的数量有误."},
    {98, 3, R::Notice, "원석은 10개 단위로 제련해요", "需要制炼原石需要以10个为单位."},
    {98, 4, R::Notice, "제련할 수 없어요", "无法制炼."},
    {98, 5, R::Notice, "제련했지만 광물이 나오지 않았어요", "制炼後没产生矿物."},
    {98, 9, R::Notice, "제련할 수 없어요", "无法制炼."},
    {99, 1234567, R::Notice, "DN이 한도라 1,234,567 DN은 받을 수 없어요. 창고에 맡겨 주세요", "DN已达上限，1,234,567 DN无法获得，请先存入仓库"},
    {121, 42, R::Notice, "이미 변신한 상태예요", "现在处于使用变身状态."},
    {122, 42, R::Notice, "변신한 상태가 아니에요", "你并不是变身状态"},
    {123, 42, R::Notice, "시공문이 없어요", "你没有时空门."},
    {124, 42, R::Notice, "이곳에서는 시공문을 쓸 수 없어요", "无法在该区域使用时空门."},
    {125, 42, R::Notice, "시공문에 이곳을 저장했어요 (42번)", "地点被保存在时空门 (42)."},
    {126, 42, R::Notice, "시공문에서 42번을 지웠어요", "地点从时空门内被删除 (42)."},
    {127, 42, R::Notice, "그 이름으로 이미 저장했어요", "已经以这个名字保存了该地点."},
    {128, 42, R::Notice, "수리한 뒤에 쓰세요", "修理後再使用."},
    {150, 3, R::Notice, "귓속말을 받아요", "已开启密语"},
    {150, 0, R::Notice, "귓속말을 받지 않아요", "已关闭密语"},
    {151, 42, R::Notice, "상대가 귓속말을 꺼 두었어요", "对方拒绝密语"},
    {160, 3, R::Notice, "액세서리를 강화할 수 있는 액세서리로 바꿨어요", "饰品已换成可以升级的饰品"},
    {160, 0, R::Notice, "바꿀 액세서리가 없거나 인벤토리에 빈 칸이 없어요", "没有可交换的饰品, 或背包没有空位"},
    {161, 42, R::Notice, "Item42: 리펠의 문장은 +5, 조각은 +5~+7", "Item42：魔法石需+5，碎片需+5~+7"},
    {162, 42, R::Notice, "Item42: 얼음수정은 +8 액세서리에만", "Item42：冰风水晶只用于+8首饰"},
    {163, 42, R::Notice, "같은 옵션 · 같은 단계 액세서리 3개가 필요해요", "需要3个相同属性、相同阶段的首饰"},
    {164, 42, R::Notice, "Item42: +5부터는 리펠의 문장 · 조각으로", "Item42：+5以后请用魔法石或碎片"},
    {165, 7, R::Notice, "+7 로 돌아갔어요", "已恢复到 +7"},
    {165, 9, R::Notice, "옵션을 다시 뽑았어요  +9", "重新洗出属性  +9"},
    {171, 42, R::Notice, "더 넓힐 수 없어요", "背包已无法再扩展"},
    {172, 1234567, R::Notice, "에너지팩 환불 +1,234,567 DN", "能量包退还 +1,234,567 DN"},
    {173, 42, R::Notice, "강화 실패  +42", "强化失败  +42"},
    {174, 42, R::Notice, "강화 실패  +42 그대로", "强化失败  +42 不变"},
    {176, 42, R::CentredQuiet, "더 넓힐 수 없어요", "已无法再扩展"},
    {180, 42, R::Notice, "마인드쇼크 성공", "心灵风暴使用成功."},
    {181, 42, R::Notice, "행사 지도에서는 EVASION을 쓸 수 없어요", "活动地图,不可以使用闪避."},
    {182, 42, R::Notice, "포트리스전 지역에서는 TELEPORT를 쓸 수 없어요", "要塞战区内无法使用瞬移魔法."},
    {183, 42, R::Notice, "다른 사이오닉이 걸려 있어요", "其他魔法正在作用中."},
    {190, 42, R::Notice, "포트리스전 지역에서는 회피 물약을 쓸 수 없어요", "要塞战区内无法使用闪避药水."},
    {211, 42, R::Notice, "E-BODY 강화 성공! +42", "机械身体强化成功！+42"},
    {212, 42, R::Notice, "E-BODY 강화 실패… +42 그대로, 리타늄은 사라졌어요", "机械身体强化失败……保持+42，利塔鳞消失了"},

    // Rows with tables or wording of their own.
    {6, 30, R::Notice, "레벨 30 이상만 착용할 수 있어요", "需要等级 30 以上才能装备"},
    {18, 12, R::Notice, "새 사이오닉을 배웠어요: Blaze", "学会了 Blaze！"},
    {18, 13, R::Notice, "새 사이오닉을 배웠어요: ", "学会了 ！"},
    {19, 0, R::Notice, "배울 수 없어요", "无法学习"},
    {19, 1, R::Notice, "내 직업이 쓰는 사이오닉이 아니에요", "不是本职业的魔法"},
    {19, 2, R::Notice, "레벨이 모자라요", "等级不够"},
    {19, 3, R::Notice, "XP가 모자라요", "战斗经验不足"},
    {19, 4, R::Notice, "DN이 모자라요", "DN不足"},
    {19, 5, R::Notice, "더 배울 자리가 없어요", "无法再学习"},
    {19, 6, R::Notice, "이미 익힌 사이오닉이에요", "已经学会了"},
    {19, 7, R::Notice, "여기서 더 배울 사이오닉이 없어요", "这里没有可以学的魔法了"},
    {19, 8, R::Notice, "배울 수 없어요", "无法学习"},
    {19, -3, R::Notice, "배울 수 없어요", "无法学习"},
    {31, 5, R::Notice, "자동 사냥 시간이 10분 남았어요", "自动打怪剩余10分钟"},
    {76, 16000, R::Notice, "100레벨 장비로 바꿨어요!", "转换成百级装备！"},
    {77, 16999, R::Notice, "100레벨 장비로 바꿨어요!", "转换成百级装备！"},
    {76, 17000, R::Notice, "속성 칸을 열었어요", "解除了属性限制"},
    {76, 18000, R::Notice, "인크리져를 넣었어요!", "添加属性成功！"},
    {77, 18000, R::Notice, "인크리져 넣기 실패… 인크리져가 사라졌어요", "添加属性失败……幻石消失了"},
    {76, 19000, R::Notice, "속성을 바꿨어요!", "变更属性成功！"},
    {77, 19500, R::Notice, "속성 바꾸기 실패… 인크리져가 사라졌어요", "变更属性失败……幻石消失了"},
    {76, 20000, R::Notice, "인크리져가 한 단계 올랐어요!", "幻石升级成功！"},
    {77, 20000, R::Notice, "인크리져 합치기 실패… 하나가 사라졌어요", "幻石升级失败……消失了一个"},
    {77, 21000, R::Notice, "재료로 만들었어요", "防具材料化完成"},
    {76, 22000, R::Notice, "재료화를 풀었어요", "解除了材料化"},
    {77, 23000, R::Notice, "100레벨 방어구를 금색 장비로 환원했어요", "百级防具已还原为金色装备"},
    {76, 26000, R::Notice, "4번째 속성이 붙었어요", "添加了第4排属性"},
    {77, 27000, R::Notice, "5번째 속성이 붙어 100레벨 장비가 됐어요", "添加了第5排属性"},
    {76, 37000, R::Notice, "합성했어요", "合成完成"},
    {76, 24000, R::Notice, "완료", "完成"},
    {77, 999, R::Notice, "완료", "完成"},
    {82, 500, R::Notice, "Item500가 경험치를 지켰어요", "Item500保护了你的经验"},
    {82, 501, R::Notice, "생명의 반지가 당신을 지켰어요", "生命戒指保护了你"},
    {82, 0, R::Notice, "생명의 반지가 당신을 지켰어요", "生命戒指保护了你"},
    {97, 1, R::Notice, "체력·정신력·스테미너와 Sabre 에너지를 회복했어요", "恢复生命.精神.体力与能量为 Sabre."},
    {97, 2, R::Notice, "체력·정신력·스테미너와 Rifle 에너지를 회복했어요", "恢复生命.精神.体力与能量为 Rifle."},
    {97, 0, R::Notice, "체력·정신력·스테미너를 모두 회복했어요", "完全恢复生命.精神.体力."},
    {120, 3, R::Notice, "축하해요! 초록 기갑 변신: 물리 공격 +25, 생명 +250, 방어 +20%", "恭喜您获得绿机甲,物理攻击+25,血+250,防御+20%."},
    {120, 17, R::Notice, "축하해요! 검은 기갑 변신: 사이오닉 공격 +35, 생명 +150, 방어 +20%", "恭喜您获得黑机甲,魔攻+35,血+150,防御+20%."},
    {120, 10, R::Notice, "축하해요! 노란 기갑 변신: 사이오닉 공격 +10, 생명 +400, 방어 +20%", "恭喜您获得黄机甲,魔攻+10,血+400,防御+20%."},
    {120, -4, R::Notice, "축하해요! 노란 기갑 변신: 물리 공격 +10, 생명 +400, 방어 +20%", "恭喜您获得黄机甲,物理攻击+10,血+400,防御+20%."},
    {170, 9, R::Notice, "인벤토리를 6칸 넓혔어요", "背包已扩展 6 格"},
    {175, (3 << 24) | 30, R::Centred, "군단 창고를 6칸 넓혔어요 · 30칸", "军团仓库已扩展 6 格 · 30格"},
    {175, (1 << 24) | 54, R::Centred, "창고를 6칸 넓혔어요 · 54칸", "仓库已扩展 6 格 · 54格"},
    {175, (2 << 24) | 156, R::Centred, "창고를 6칸 넓혔어요 · 156칸", "仓库已扩展 6 格 · 156格"},
};

// Several codes treat the value as a selector with a fallback. For code 19 the values 1 to 7 each
// have a reason of their own, and 8 and -3 give the same text as 0. Codes 76 and 77 go by the
// thousands of the value: 16000 and 16999 share a text and 17000 starts the next. From 18000 to
// 20000 the code itself matters too, 76 reporting success and 77 failure. Values without a
// wording, such as 24000 or 999, end in the plain "완료".
TEST(EventNoticeTable, EveryCodeGivesItsTextsInBothLanguagesAndItsRoute) {
    for (const Row& row : kRows) {
        EventNoticeView ko = describeEventNotice(row.code, row.value, facts(0));
        EventNoticeView zh = describeEventNotice(row.code, row.value, facts(1));
        // The value is printed along with the code because many rows share a code; the code alone
        // would not tell which of the ten rows for 19 went wrong.
        EXPECT_EQ(ko.text, row.ko) << "code " << row.code << " value " << row.value;
        EXPECT_EQ(zh.text, row.zh) << "code " << row.code << " value " << row.value;
        // The route is checked for each language separately: the language may change the words,
        // but not where on the screen an event appears.
        EXPECT_EQ(ko.route, row.route) << "code " << row.code;
        EXPECT_EQ(zh.route, row.route) << "code " << row.code;
    }
}

TEST(EventNoticeTable, EveryKnownCodeIsCoveredAndNoOtherCodeShowsAnything) {
    std::set<uint32_t> tested;
    // The set folds repeated codes together, so the ten rows for code 19 become one entry.
    for (const Row& row : kRows) tested.insert(row.code);
    // A code the rows above do not hold must show nothing, whatever its value: so every code the
    // program knows is one the rows check.
    for (uint32_t code = 0; code < 1000; ++code) {
        if (tested.count(code)) continue;
        // A code may speak for a single value only, as 31 does for 5, so one probe would not be
        // enough to find a code that has no row. The four values cover zero, small selectors and a
        // large amount.
        for (int32_t value : {0, 1, 5, 100000}) {
            EventNoticeView v = describeEventNotice(code, value, facts(0));
            EXPECT_EQ(v.route, R::None) << code;
            EXPECT_TRUE(v.text.empty()) << code;
            // chatFirst is checked apart from the text because it is a chat line of its own: a
            // code could leave the notice empty and still write to the chat.
            EXPECT_TRUE(v.chatFirst.empty()) << code;
        }
    }
    // The largest code is far past the loop's end and would be -1 if it were read as a signed
    // number; it must find nothing either.
    EXPECT_EQ(describeEventNotice(0xFFFFFFFFu, 1, facts(0)).route, R::None);
}

// Covers what the table cannot hold: wording that depends on a fact besides the language, the
// display time, the extra chat line and the colours. Money keeps its own sign behind the fixed
// plus of the sale text, so -2500 reads "+-2,500 DN".
TEST(EventNoticeTable, ValueSelectionsAndSpecialWording) {
    // Code 6: the use wording only right after a use attempt.
    NoticeFacts f = facts(0);
    EXPECT_EQ(describeEventNotice(6, 30, f).text, "레벨 30 이상만 착용할 수 있어요");
    // The same code and value change from "wear" to "use" through this flag alone. The flag comes
    // from the caller; in the game the use time behind it drops to 0 after one notice, so that a
    // second event speaks of wearing again.
    f.useRecent = true;
    EXPECT_EQ(describeEventNotice(6, 30, f).text, "레벨 30 이상만 쓸 수 있어요");
    NoticeFacts z = facts(1);
    z.useRecent = true;
    EXPECT_EQ(describeEventNotice(6, 30, z).text, "需要等级 30 以上才能使用");
    z.useRecent = false;
    EXPECT_EQ(describeEventNotice(6, 30, z).text, "需要等级 30 以上才能装备");

    // Code 31 shows something only for the value 5, and then for 4 s.
    for (int32_t v : {0, 4, 6, -5}) EXPECT_EQ(describeEventNotice(31, v, facts(0)).route, R::None) << v;
    EXPECT_FLOAT_EQ(describeEventNotice(31, 5, facts(0)).seconds, 4.0f);
    // 2.5 s is what an ordinary notice such as code 5 gets, against the 4 s of code 31.
    EXPECT_FLOAT_EQ(describeEventNotice(5, 0, facts(0)).seconds, 2.5f);

    // Code 97 leaves a chat line of its own before the notice.
    EXPECT_EQ(describeEventNotice(97, 0, facts(0)).chatFirst, "치료를 마쳤어요.");
    EXPECT_EQ(describeEventNotice(97, 1, facts(1)).chatFirst, "治疗完毕.");

    // Floating texts carry their colours packed red-lowest.
    EXPECT_EQ(describeEventNotice(3, 1, facts(0)).colour, 0xFFFFDC78u);
    // From the lowest byte up, 0xFF3CD2FF is red 255, green 210, blue 60, alpha 255, a warm yellow
    // for money. The experience colour 0xFFFFDC78 is red 120, green 220, blue 255, a light blue.
    // Read with red and blue swapped, the yellow would turn light blue and the light blue
    // yellowish.
    EXPECT_EQ(describeEventNotice(10, 1, facts(0)).colour, 0xFF3CD2FFu);
    // Money is formatted with separators, negative amounts too.
    EXPECT_EQ(describeEventNotice(9, -2500, facts(0)).text, "판매 +-2,500 DN");
}

// %s and %d both take the next string from the list, so numbers must be turned into text before
// the call. "%%" gives one percent sign, and a single % at the end of the format stays as it is.
TEST(NoticeFormat, PlaceholdersTakeArgumentsInOrderAndDataIsNeverAFormat) {
    EXPECT_EQ(formatNotice("%s and %d, 100%%", {"a", "b"}), "a and b, 100%");
    // The first %s takes the argument "%s%d%n", which is copied and not scanned again; otherwise a
    // name with a percent sign could use up arguments. The second %s has no argument left and
    // becomes empty, so the result ends with the space between the two.
    EXPECT_EQ(formatNotice("%s %s", {"%s%d%n"}), "%s%d%n ");
    EXPECT_EQ(formatNotice("plain", {}), "plain");
    EXPECT_EQ(formatNotice("trailing %", {}), "trailing %");
}

// cutUtf8 keeps at most maxBytes bytes and steps back to the start of a character when the limit
// falls inside one. For "가나", 3 + 3 bytes, a limit of 5 leaves 3 bytes and a limit of 2 leaves
// none. The result can thus be shorter than the limit, and empty even though the limit is above
// zero.
TEST(NoticeFormat, LongTextsAreCutAtWholeCharacters) {
    struct Case {
        std::string text;
        size_t maxBytes;
        std::string expected;
    } cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc"},
        {"가나", 5, "가"},       // 6 bytes: the second character would be cut
        {"가나", 4, "가"},
        {"가나", 3, "가"},
        {"가나", 2, ""},
        {"a가", 3, "a"},
        {"\xF0\x9F\x98\x80x", 3, ""},  // a four-byte character
        {"\xF0\x9F\x98\x80x", 4, "\xF0\x9F\x98\x80"},
        {"", 0, ""},
    };
    // The limit is printed too, since the same text is tried with several limits.
    for (const Case& c : cases) EXPECT_EQ(cutUtf8(c.text, c.maxBytes), c.expected) << c.text << " " << c.maxBytes;

    // A 160-byte buffer holds 159 bytes: an item name of 3-byte characters is cut before the boundary.
    std::string name;
    // 80 characters of 3 bytes make 240 bytes, well over the 159 that fit even before the rest of
    // the format is added.
    for (int i = 0; i < 80; ++i) name += "검";
    std::string text = formatNotice("%s 획득", {name});
    EXPECT_LE(text.size(), 159u);
    // 159 is 53 * 3, so the limit falls exactly between two characters and nothing more has to be
    // dropped. The result is the first 53 characters of the name; the words after it no longer
    // fit.
    EXPECT_EQ(text.size() % 3, 0u);
    EXPECT_EQ(text, name.substr(0, 159));
    // The storage text has a 96-byte buffer.
    NoticeFacts f = facts(0);
    // 95 bytes of text, with the last of the 96 left for the terminating zero.
    EXPECT_LE(describeEventNotice(175, (3 << 24) | 30, f).text.size(), 95u);
}

// The counterpart to the cut at 159 bytes above: here the limit falls inside a character, so the
// step back is really used.
TEST(NoticeFormat, ItemNamesThatBreakTheBufferStayValidUtf8) {
    NoticeFacts f = facts(1);
    f.itemName = [](int32_t) {
        // The single-byte "x" shifts the three-byte characters off the multiple of three. The
        // prefix and "x" take 8 bytes, which leaves 151 for the name: 50 characters fill 150 and
        // the 51st would be split, so the text ends at 158 bytes.
        std::string s = "x";
        for (int i = 0; i < 70; ++i) s += "剑";
        return s;
    };
    std::string text = describeEventNotice(4, 1, f).text;
    ASSERT_LE(text.size(), 159u);
    // "获得 " (7 bytes) + "x" + whole three-byte characters.
    EXPECT_EQ((text.size() - 8) % 3, 0u);
}

}  // namespace
}  // namespace kovrane
