#include "social/InvitationDialog.h"
#include "core/Language.h"
#include "social/PartyGuild.h"

#include "core/Game.h"
#include "items/ItemTexts.h"
#include "ui/Metrics.h"
#include "ui/Scopes.h"
#include "ui/Widgets.h"

#include <cmath>

// The look of a waiting party or guild invitation. Its taps reach answerInvitation from the world tap in
// UI units, so the dialog is drawn in UI units too: at any UI scale its buttons lie where they are tested.
namespace kovrane {

namespace {

}  // namespace

int32_t invitationSecondsShown(float seconds) { return static_cast<int32_t>(std::ceil(seconds)); }

void Game::drawInvitationDialog() {
    const SocialState& s = social;
    if (s.invitationKind == 0) return;
    UiRenderScope units(*this);
    const int32_t width = ScreenMetrics::width;
    const int32_t L = (width - 1136) / 2;
    const int32_t lang = language;
    const bool party = s.invitationKind == 1;
    const Rect box = invitationDialogRect(width);
    panel(box);
    titleBar(box, party ? pickLanguage(lang, "버디 초대", "组队邀请") : pickLanguage(lang, "길드 초대", "军团邀请"));

    // Names arrive with any length: a long line is cut on a character boundary, never inside one.
    const std::string line =
        party ? formatCut(512, pickLanguage(lang, "%s님이 버디에 초대했어요", "%s 邀请你加入队伍"), s.inviterName.c_str())
              : formatCut(512, pickLanguage(lang, "%s님이 길드 [%s]에 초대했어요", "%s 邀请你加入军团 [%s]"),
                          s.inviterName.c_str(), s.invitationGuild.c_str());
    int32_t y = 248;
    if (hasWinPanel()) {
        const Rect title = windowTitleRect(box, 80);
        y = title.y + title.h + 14;
    }
    assets.drawText(line, L + 568, y, textWhite, 18, true, true);
    assets.drawText(formatCut(64, pickLanguage(lang, "%d초", "%d 秒"), invitationSecondsShown(s.invitationSeconds)),
                    L + 568, y + 32, textGrey, 15, true, true);
    button(invitationButtonRect(width, 0), pickLanguage(lang, "수락", "接受"), true);
    button(invitationButtonRect(width, 1), pickLanguage(lang, "거절", "拒绝"), false);
}

}  // namespace kovrane
