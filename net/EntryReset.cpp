#include "net/EntryReset.h"

#include "core/Game.h"

#include <utility>

namespace kovrane {

namespace {

// The party, the guild, the tags over the characters in view, the invitation, the menus and the chat channel are
// the character's; the chat history, the account's friend invitation, support chat and posts board, and the mark
// sheet stay.
void startSocial(SocialState& s) {
    SocialState fresh;
    fresh.chatLog = std::move(s.chatLog);
    fresh.nextChatSerial = s.nextChatSerial;
    fresh.chatLogScroll = s.chatLogScroll;
    fresh.chatLogTab = s.chatLogTab;
    fresh.chatLogOpen = s.chatLogOpen;
    fresh.chatInput = std::move(s.chatInput);
    fresh.chatInputActive = s.chatInputActive;
    fresh.invite = std::move(s.invite);
    fresh.inviteCodeField = std::move(s.inviteCodeField);
    fresh.supportChat = std::move(s.supportChat);
    fresh.supportEntry = std::move(s.supportEntry);
    fresh.supportInput = std::move(s.supportInput);
    fresh.board = std::move(s.board);
    fresh.boardTitleField = std::move(s.boardTitleField);
    fresh.boardBodyField = std::move(s.boardBodyField);
    fresh.boardAwaitingList = s.boardAwaitingList;
    fresh.guildMarks = std::move(s.guildMarks);
    s = std::move(fresh);
}

// The character's values, bag, worn and body slots, bank, shop and picks; the tables the server sends once after
// login, the windows' places and the request guards stay.
void startItems(ItemsState& items) {
    ItemsState fresh;
    fresh.itemOptions = std::move(items.itemOptions);
    fresh.bonusOptions = std::move(items.bonusOptions);
    fresh.inventoryWindow = items.inventoryWindow;
    fresh.shopWindow = items.shopWindow;
    fresh.classicStatusWindow = items.classicStatusWindow;
    fresh.bankWindow = items.bankWindow;
    fresh.statusAsSidePanel = items.statusAsSidePanel;
    fresh.bagExpandGuardTicks = items.bagExpandGuardTicks;
    fresh.storageMoveTicks = items.storageMoveTicks;
    fresh.expandSentAt = items.expandSentAt;
    fresh.lastSwapTicks = items.lastSwapTicks;
    fresh.useTicks = items.useTicks;
    for (size_t i = 0; i < std::size(fresh.sortSentAt); ++i) fresh.sortSentAt[i] = items.sortSentAt[i];
    fresh.lastSortAnyTicks = items.lastSortAnyTicks;
    items = std::move(fresh);
}

// The known psionics, cooldowns, buffs, the psionics window and everything running on the characters left behind;
// the effect tables, the quick slot lines (kept by their owner's name), the aura layer's sheets and the generator
// stay.
void startCombat(CombatState& c) {
    CombatState fresh;
    fresh.effectCatalog = std::move(c.effectCatalog);
    fresh.psiFxTable = std::move(c.psiFxTable);
    fresh.psiText = std::move(c.psiText);
    fresh.psiTextLoaded = c.psiTextLoaded;
    fresh.psiSlots = c.psiSlots;
    fresh.psiPrefsOwner = std::move(c.psiPrefsOwner);
    fresh.psiSeen = std::move(c.psiSeen);
    fresh.psiSlotsFromFile = c.psiSlotsFromFile;
    fresh.attackPsionicId = c.attackPsionicId;
    fresh.psiAuto = c.psiAuto;
    fresh.lastAutoBuffTime = c.lastAutoBuffTime;
    fresh.auraState = c.auraState;
    fresh.auraScale = c.auraScale;
    fresh.auraFrame = c.auraFrame;
    fresh.auraSlotsNeeded = c.auraSlotsNeeded;
    fresh.auraJobCount = c.auraJobCount;
    fresh.auraSlots = std::move(c.auraSlots);
    fresh.auraJobs = std::move(c.auraJobs);
    fresh.auraSheetA = c.auraSheetA;
    fresh.auraSheetB = c.auraSheetB;
    fresh.auraBlend = c.auraBlend;
    fresh.auraHidden = std::move(c.auraHidden);
    fresh.auraStats = c.auraStats;
    fresh.randomState = c.randomState;
    c = std::move(fresh);
}

void startControl(ControlState& c) {
    c.pkStates.clear();
    c.pkHpBar = PkHpBarState{};
    c.huntCheck = HuntCheckState{};
    c.pkMode = false;
    c.armedPsionic = -1;
    c.slotPickerSlot = -1;
    c.runCredit = RunCredit{};
}

void startTravel(TravelState& t) {
    t.daily = DailyState{};
    t.questGuide = QuestGuideState{};  // the next tick asks for the current quest again
    t.savedPlaces.clear();
    t.savedPlaceSelected = -1;
    t.savedPlacePage = 0;
    t.placeDeleteArmed = false;
    t.talkNpcId = 0;
    t.talkDialogueId = 0;
    t.talkTitle.clear();
    t.talkGrounds.clear();
    t.talkServices.clear();
    t.talkTextScroll = 0;
    t.talkTextKey = 0;
    t.talkCloseAt = -1;
    t.talkCloseNpc = 0;
    t.talkCloseDialogue = 0;
    t.guideScroll = 0;
    t.guideSelected = -1;
    t.guideTextScroll = 0;
    t.guideTextQuest = -1;
}

void startImprove(ImproveState& im) {
    im.gacha.revealCards.clear();
    im.gearMap.clear();
    im.targetUseCell = im.targetUseItem = -1;
    im.targetUseArmed = false;
    im.windowItemCell = -1;
    im.accessoryCells.fill(-1);
    im.accessoryItems.fill(-1);
    im.accessoryLastCell = -1;
    im.ringSelected = -1;
    im.ringForeign = false;
}

}  // namespace

void startCharacterStay(Game& g) {
    startSocial(g.social);
    startItems(g.items);
    startCombat(g.combat);
    startControl(g.control);
    startTravel(g.travel);
    startImprove(g.improve);
    // The person-to-person trade, the mailbox, the exchange's listings and the legion's storage are the
    // character's; the account's shared storage and the fortresses stay.
    g.trade.deal = DealState{};
    g.trade.mail = Mailbox{};
    g.trade.exchange = ExchangeState{};
    g.trade.legionStorage = LegionStorage{};
    g.hud.nearbyList = NearbyListState{};
    g.hud.attackPickerOpen = false;
    g.ui.moneyShownInit = false;  // the new purse shows at once instead of counting from the last one
    g.pendingHp.clear();
    g.killedTargetId = 0;
    g.killedTargetUntil = -1;
}

void leaveOldMap(Game& g) {
    ControlState& c = g.control;
    g.releaseTargetLock(2);
    c.targetLock = TargetLock{};
    c.targetId = 0;
    c.hitTarget = 0;
    c.talkTargetId = 0;
    c.talkTargetFallback = false;
    c.talkTargetIsEntrance = false;
    c.selectedPlayerMark = 0;
    c.pressedEntity = 0;
    g.resetIntent();
    // The step queue and the path are cells of the old map: the own motion is set up again from the own
    // character as the next snapshot shows it.
    c.motion = PlayerMotion{};
    endQueuedActs(c);
    c.autoPsi.resumeTarget = 0;
}

}  // namespace kovrane
