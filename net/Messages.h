/*
 * Names the one-byte number that tells the two ends of the game link what a packet holds.
 * makePacket writes it right after the two length bytes, ahead of the payload. Requests start at 1
 * and server messages at 50, but from 70 up the two are interleaved. Both ends must hold the same
 * values, so changing a number on one side alone makes the other read the packet as something
 * else.
 */
#pragma once
#include <cstdint>

// One name per opcode of the game link. The two directions never share an opcode.
namespace kovrane::msg {

// Client to server.
inline constexpr uint8_t EnterGameRequest = 1;
inline constexpr uint8_t WalkStepReport = 2;
inline constexpr uint8_t AttackRequest = 3;
inline constexpr uint8_t KeepAliveRequest = 4;
inline constexpr uint8_t PickUpRequest = 5;
inline constexpr uint8_t UseItemRequest = 6;
inline constexpr uint8_t TalkRequest = 7;
inline constexpr uint8_t BuyItemRequest = 8;
inline constexpr uint8_t SellItemRequest = 9;
inline constexpr uint8_t CastRequest = 10;
inline constexpr uint8_t ChatRequest = 11;
inline constexpr uint8_t NpcMenuRequest = 12;
inline constexpr uint8_t RaiseStatRequest = 13;
inline constexpr uint8_t BankRequest = 14;
inline constexpr uint8_t NpcLinkRequest = 15;
// Starts the wait kept in loginWaitSince. The handlers of LoginReply and ServerBusyNotice both set
// it back to 0.
inline constexpr uint8_t LoginRequest = 16;
inline constexpr uint8_t CreateCharacterRequest = 17;
inline constexpr uint8_t DeleteCharacterRequest = 18;
// The creation screen asks for a roll when the class changes and when its roll button is pressed.
inline constexpr uint8_t RollAbilitiesRequest = 19;
inline constexpr uint8_t LearnPsionicRequest = 20;
inline constexpr uint8_t RaiseSkillRequest = 21;
inline constexpr uint8_t ChooseSkillRequest = 22;
inline constexpr uint8_t RunStepReport = 23;
inline constexpr uint8_t ReviveRequest = 24;
inline constexpr uint8_t SavedPlaceRequest = 25;
inline constexpr uint8_t PkModeRequest = 26;
inline constexpr uint8_t ZoomLevelReport = 27;
// 28 has no name here, nor have 35, 36, 39 and 45. A gap in this list doesn't prove that the
// server leaves the number free.
inline constexpr uint8_t CrashReportChunk = 29;
inline constexpr uint8_t MoveItemRequest = 30;
inline constexpr uint8_t DropItemRequest = 31;
inline constexpr uint8_t RepairRequest = 32;
inline constexpr uint8_t UpgradeRequest = 33;
inline constexpr uint8_t IdentifyItemsRequest = 34;
inline constexpr uint8_t LegionStorageRequest = 37;
inline constexpr uint8_t StoneCombineRequest = 38;
inline constexpr uint8_t PartyRequest = 40;
inline constexpr uint8_t GuildRequest = 41;
inline constexpr uint8_t TradeRequest = 42;
inline constexpr uint8_t SharedStorageRequest = 43;
inline constexpr uint8_t MailRequest = 44;
inline constexpr uint8_t FortressRequest = 46;
inline constexpr uint8_t FaceDirectionRequest = 47;
inline constexpr uint8_t AutoHuntRequest = 48;
inline constexpr uint8_t ExchangeRequest = 49;
// Lies between the server's 69 and 71, so a server message must not take 70 to fill that gap.
inline constexpr uint8_t SwapWeaponRequest = 70;
// The handshake's opening number; LinkHelloReply is the next one, 121.
inline constexpr uint8_t LinkHello = 120;
inline constexpr uint8_t BagExpandRequest = 151;
inline constexpr uint8_t GachaRequest = 152;
inline constexpr uint8_t SlotActionRequest = 191;
// From here to 234 a request is odd and its answer is the next number, as with 205 and 206.
inline constexpr uint8_t FriendInviteRequest = 205;
inline constexpr uint8_t SupportEntryRequest = 207;
inline constexpr uint8_t SupportChatRequest = 209;
inline constexpr uint8_t QuestRequest = 211;
inline constexpr uint8_t MapTravelRequest = 213;
inline constexpr uint8_t BoardRequest = 225;
inline constexpr uint8_t GuildHouseRequest = 227;
inline constexpr uint8_t DailyCheckInRequest = 229;
inline constexpr uint8_t RuneRequest = 231;
inline constexpr uint8_t EquipmentViewRequest = 233;
// Has no answer of its own, which turns the pairing round: RankingRequest is even at 236 and
// RankingReply odd at 237.
inline constexpr uint8_t BackgroundReport = 235;
inline constexpr uint8_t RankingRequest = 236;

// Server to client. LinkHelloReply travels only in the handshake; ServerBusyNotice
// also answers the handshake and the status probe.
inline constexpr uint8_t EnterWorldNotice = 50;
inline constexpr uint8_t EntitySnapshotNotice = 51;
inline constexpr uint8_t EntityGoneNotice = 52;
inline constexpr uint8_t AttackNotice = 53;
inline constexpr uint8_t CharacterStatusNotice = 54;
// The 220 and 213 that NetState notes beside this name are not opcodes: in this list 213 is
// MapTravelRequest.
inline constexpr uint8_t EventNotice = 55;
inline constexpr uint8_t InventoryNotice = 56;
inline constexpr uint8_t ShopListNotice = 57;
inline constexpr uint8_t PsionicCastNotice = 58;
inline constexpr uint8_t ChatNotice = 59;
inline constexpr uint8_t NpcTalkNotice = 60;
inline constexpr uint8_t StatsNotice = 61;
inline constexpr uint8_t BankContentsNotice = 62;
inline constexpr uint8_t QuestFlagsNotice = 63;
// Brings a result and the character list. Result 1 opens the character screen, or enters the game
// at once when a reconnect finds its character in the list.
inline constexpr uint8_t LoginReply = 64;
inline constexpr uint8_t AbilityRollReply = 65;
inline constexpr uint8_t KnownPsionicsNotice = 66;
inline constexpr uint8_t PsionicTeacherNotice = 67;
inline constexpr uint8_t BuffNotice = 68;
inline constexpr uint8_t StatusSheetNotice = 69;
inline constexpr uint8_t MoveRefusedNotice = 71;
inline constexpr uint8_t PkStateNotice = 74;
inline constexpr uint8_t CentreTextNotice = 75;
inline constexpr uint8_t TransformEffectNotice = 76;
inline constexpr uint8_t ItemTableNotice = 80;
inline constexpr uint8_t ItemOptionTableNotice = 81;
inline constexpr uint8_t SellPricesNotice = 82;
inline constexpr uint8_t RepairCostsNotice = 83;
inline constexpr uint8_t CombatValuesNotice = 84;
inline constexpr uint8_t UpgradeWindowNotice = 85;
inline constexpr uint8_t IdentifyWindowNotice = 86;
inline constexpr uint8_t EntityGearNotice = 87;
inline constexpr uint8_t BonusOptionTableNotice = 88;
inline constexpr uint8_t ItemVisualNotice = 89;
inline constexpr uint8_t PartyListNotice = 90;
inline constexpr uint8_t InvitationNotice = 92;
inline constexpr uint8_t GuildMembersNotice = 93;
inline constexpr uint8_t GuildTagsNotice = 94;
inline constexpr uint8_t GuildTextNotice = 95;
inline constexpr uint8_t GuildDialogNotice = 96;
inline constexpr uint8_t TalkableMonstersNotice = 97;
inline constexpr uint8_t SavedPlacesNotice = 98;
inline constexpr uint8_t FortressNotice = 99;
inline constexpr uint8_t HuntCheckNotice = 100;
inline constexpr uint8_t TradeNotice = 102;
inline constexpr uint8_t SharedStorageNotice = 103;
inline constexpr uint8_t MailListNotice = 104;
inline constexpr uint8_t BlockedCellsNotice = 106;
inline constexpr uint8_t BuffListNotice = 107;
// The payload is read in a fixed order: a state byte, the lowest and the newest build as 32-bit
// numbers, then the message and the store note as strings.
inline constexpr uint8_t VersionNotice = 108;
inline constexpr uint8_t ExchangeNotice = 109;
inline constexpr uint8_t LegionStorageNotice = 110;
inline constexpr uint8_t RefineResultNotice = 113;
inline constexpr uint8_t MonsterEffectNotice = 114;
// Goes with GachaRequest at 152, so a reply's number can't be worked out by adding one to its
// request.
inline constexpr uint8_t GachaReply = 115;
inline constexpr uint8_t LinkHelloReply = 121;
// Its handler takes no reader, so the number alone carries the meaning.
inline constexpr uint8_t ServerBusyNotice = 122;
inline constexpr uint8_t BagSizeNotice = 123;
inline constexpr uint8_t StepReply = 183;
inline constexpr uint8_t PositionNotice = 184;
inline constexpr uint8_t FriendInviteReply = 206;
inline constexpr uint8_t SupportEntryReply = 208;
inline constexpr uint8_t SupportChatReply = 210;
inline constexpr uint8_t QuestReply = 212;
inline constexpr uint8_t MapTravelReply = 214;
inline constexpr uint8_t BoardReply = 226;
inline constexpr uint8_t GuildHouseReply = 228;
inline constexpr uint8_t DailyCheckInReply = 230;
inline constexpr uint8_t RuneReply = 232;
inline constexpr uint8_t EquipmentViewReply = 234;
inline constexpr uint8_t RankingReply = 237;

// Server opcodes the dispatcher looks at; any other is ignored.
inline constexpr uint8_t firstServerOpcode = 50;
// Must rise with a server message numbered above it: a new 238 would be ignored while this stays
// at 237. The range doesn't tell direction, since requests such as 70 and 236 lie inside it.
inline constexpr uint8_t lastServerOpcode = 237;

}  // namespace kovrane::msg
