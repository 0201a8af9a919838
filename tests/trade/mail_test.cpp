// Mail at the packet seam: the MailRequest forms byte for byte, MailListNotice's sub-types applied to the
// mailbox (short messages leave the last whole state), the way into the mailbox, the send with the body
// kept until the server's "sent", the typing limits of the two compose entries and the local-time text.

#include "trade/Mail.h"
#include "trade/PostTime.h"
#include "tests/ui/window_support.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

namespace kovrane::test {
namespace {

// The time zone for the scope, a POSIX rule so no zone database is needed.
struct MailZone {
    // The earlier TZ value; it means something only while had is true.
    std::string saved;
    // Tells an unset TZ from one set to an empty string, so the destructor can unset it again
    // instead of leaving it empty.
    bool had = false;
    explicit MailZone(const char* zone) {
        // The text is copied before setenv runs, because the pointer getenv returns may no longer
        // be valid once the environment changes.
        if (const char* tz = std::getenv("TZ")) {
            had = true;
            saved = tz;
        }
        setenv("TZ", zone, 1);
        // Makes the C library read the new TZ now; not every local-time function is required to
        // look at it by itself.
        tzset();
    }
    // Puts TZ back as it was and calls tzset again, so the zone does not leak into tests that run
    // later in the same process.
    ~MailZone() {
        if (had) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
};

// An SDL text event as onMailTextInput receives it. Typed and composed text sit in different
// members of the event union, so the type decides which buffer is filled. The event starts zeroed
// and the copy leaves out the last byte, so a long text is cut but still terminated.
SDL_Event mailText(uint32_t type, const char* text) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTEDITING) std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    else std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// A key press with nothing but the key code set; scancode and modifiers stay zero.
SDL_Event mailKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// The 17-byte item wire form.
MessageWriter& mailItem(MessageWriter& w, uint32_t id, uint16_t count) {
    // 4 + 2 + 2 + 2 + 1 bytes here and six single bytes below make the 17.
    w.u32(id).u16(count).u16(80).u16(0).u8(3);
    for (uint8_t i = 1; i <= 6; ++i) w.u8(i);
    return w;
}

// A whole sub-type 2 page: start index, total, a one-byte entry count, then the entries. Each has
// its id, the sender "from" plus the id, the time as low and high 32-bit words, the read flag (0)
// and the attachment flag (1). Id 22 thus gives "from22" and time 1022.
MessageWriter mailEntryPage(uint32_t start, uint32_t total, std::initializer_list<uint32_t> ids) {
    MessageWriter w(104);
    w.u8(2).u32(start).u32(total).u8(static_cast<uint8_t>(ids.size()));
    for (uint32_t id : ids) w.u32(id).str("from" + std::to_string(id)).u32(1000 + id).u32(0).u8(0).u8(1);
    return w;
}

// Sub-type 3 up to and including the attachment flag.
MessageWriter mailOpenedHead(uint32_t id, bool attached) {
    // Id, sender, time in two 32-bit words, body and flag. With attached set, the caller must
    // append the item, the DN and the taken byte, or the message is too short.
    MessageWriter w(104);
    w.u8(3).u32(id).str("王").u32(0x89ABCDEF).u32(1).str("hello").u8(attached ? 1 : 0);
    return w;
}

// Feeds server messages to the game and reads the mailbox they leave; what the game sends back
// collects in link.sent.
struct MailSeam : WindowFixture {
    Mailbox& mb() { return g->trade.mail; }
    void feed(const MessageWriter& w) { g->onPacket(w.bytes); }
};

TEST(MailRules, PostTimeInLocalTime) {
    {
        MailZone zone("UTC0");
        EXPECT_EQ(formatPostTime(0), "70/01/01 00:00");
        // 23:59:59 on that day: the seconds are cut off, not rounded up to the next year.
        EXPECT_EQ(formatPostTime(1767225599), "25/12/31 23:59");  // the last minute of 2025
        EXPECT_EQ(formatPostTime(4102444800), "00/01/01 00:00");  // 2100: two-digit year
    }
    {
        // POSIX zone rules count west of Greenwich as positive, so "KST-9" is nine hours ahead of
        // UTC.
        MailZone zone("KST-9");
        EXPECT_EQ(formatPostTime(0), "70/01/01 09:00");
    }
    {
        // Five hours behind UTC, so time 0 falls on the last day of 1969. The local date may lie
        // before 1970; what is refused below is a negative time value.
        MailZone zone("EST5");
        EXPECT_EQ(formatPostTime(0), "69/12/31 19:00");
    }
    MailZone zone("UTC0");
    // Negative times and one too large for a calendar year give an empty text instead of a made-up
    // date.
    for (int64_t refused : {int64_t{-1}, int64_t{-86400}, std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max()})
        EXPECT_EQ(formatPostTime(refused), "") << refused;
}

TEST(MailRules, RequestsByteForByte) {
    // Numbers go out low byte first and texts behind a 16-bit length: cell 1200 is 0x04B0, so B0
    // 04, and DN 1000 is 0x3E8, so E8 03 00 00. Cell -1 means no item: it goes out as FF FF, and
    // the count is then sent as 0 even though the call passes 4. Cell 0 is a real cell and keeps
    // its count.
    struct Case {
        const char* what;
        Packet built;
        Packet wire;
    } cases[] = {
        {"list from 5", mailListPacket(5), frameOf(44, {2, 5, 0, 0, 0})},
        {"open", mailIdPacket(3, 0x01020304), frameOf(44, {3, 4, 3, 2, 1})},
        {"delete", mailIdPacket(4, 7), frameOf(44, {4, 7, 0, 0, 0})},
        {"discard and delete", mailDiscardPacket(7), frameOf(44, {4, 7, 0, 0, 0, 1})},
        {"take", mailIdPacket(6, 9), frameOf(44, {6, 9, 0, 0, 0})},
        {"return", mailIdPacket(7, 9), frameOf(44, {7, 9, 0, 0, 0})},
        {"send with item and DN", mailSendPacket("bo", "hi", 12, 3, 1000),
         frameOf(44, {5, 2, 0, 'b', 'o', 2, 0, 'h', 'i', 12, 0, 3, 0, 0xE8, 3, 0, 0})},
        {"send to a wide cell", mailSendPacket("bo", "", 1200, 1, 0),
         frameOf(44, {5, 2, 0, 'b', 'o', 0, 0, 0xB0, 4, 1, 0, 0, 0, 0, 0})},
        {"send cell 0", mailSendPacket("bo", "", 0, 2, 0), frameOf(44, {5, 2, 0, 'b', 'o', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0})},
        {"send without item", mailSendPacket("bo", "", -1, 4, 5),
         frameOf(44, {5, 2, 0, 'b', 'o', 0, 0, 0xFF, 0xFF, 0, 0, 5, 0, 0, 0})},
    };
    for (const Case& c : cases) EXPECT_EQ(c.built, c.wire) << c.what;
}

TEST_F(MailSeam, CountsAndPages) {
    feed(MessageWriter(104).u8(1).u32(3).u32(12));
    EXPECT_EQ(mb().unread, 3);
    EXPECT_EQ(mb().total, 12);

    // The start is the index of a mail, not a page number, and the page's total replaces the 12
    // that came with the counts.
    feed(mailEntryPage(5, 11, {21, 22}));
    EXPECT_EQ(mb().pageStart, 5);
    EXPECT_EQ(mb().total, 11);
    ASSERT_EQ(mb().entries.size(), 2u);
    EXPECT_EQ(mb().entries[1].id, 22u);
    EXPECT_EQ(mb().entries[1].sender, "from22");
    EXPECT_EQ(mb().entries[1].time, 1022);
    EXPECT_FALSE(mb().entries[1].read);
    EXPECT_TRUE(mb().entries[1].hasAttachment);

    // A page that is cut inside its second entry leaves the last whole page.
    MessageWriter cut = mailEntryPage(10, 11, {31, 32});
    // Drops the second entry's two flags and the last byte of its time. The header and entry 31
    // are still readable, so an unchanged start of 5 proves that nothing is applied before the
    // whole page has been read.
    cut.bytes.resize(cut.bytes.size() - 3);
    feed(cut);
    EXPECT_EQ(mb().pageStart, 5);
    ASSERT_EQ(mb().entries.size(), 2u);
    EXPECT_EQ(mb().entries[0].id, 21u);

    // A page without entries is whole, so unlike the cut one it does replace the list.
    feed(mailEntryPage(10, 11, {}));
    EXPECT_EQ(mb().pageStart, 10);
    EXPECT_TRUE(mb().entries.empty());

    feed(MessageWriter(104).u8(4).u32(1).u32(2));  // other sub-types are ignored
    feed(MessageWriter(104).u8(1).u32(9));          // too short
    EXPECT_EQ(mb().unread, 3);
    EXPECT_EQ(mb().total, 11);
}

TEST_F(MailSeam, OpenedMailAndItsAttachment) {
    feed(mailEntryPage(0, 2, {40, 41}));
    // Leftovers of a compose view and of another mail, set so that the checks below show the
    // opened mail clearing them.
    mb().composing = true;
    mb().discardConfirm = true;
    mb().actions = 8;
    mb().attachedDn = 77;
    mb().attachment.itemId = 5;
    mb().attachment.count = 1;

    feed(mailOpenedHead(41, false));
    EXPECT_EQ(mb().selectedId, 41u);
    EXPECT_EQ(mb().sender, "王");
    // The low word comes first: 0x89ABCDEF plus 1 shifted up by 32 bits.
    EXPECT_EQ(mb().time, 0x189ABCDEFll);
    EXPECT_EQ(mb().body, "hello");
    EXPECT_FALSE(mb().hasAttachment);
    EXPECT_EQ(mb().actions, 1) << "no attachment: take stays the default";
    EXPECT_EQ(mb().attachment.itemId, -1);
    EXPECT_EQ(mb().attachedDn, 0);
    EXPECT_FALSE(mb().discardConfirm);
    EXPECT_FALSE(mb().composing);
    // Opening marks the list entry with the same id as read and leaves its neighbour alone.
    EXPECT_FALSE(mb().entries[0].read);
    EXPECT_TRUE(mb().entries[1].read);

    MessageWriter noActions = mailOpenedHead(40, true);
    mailItem(noActions, 3001, 4).u32(2500).u8(0);
    // Set away from 1 so that the 1 checked below must come from this message.
    mb().actions = 8;
    feed(noActions);
    EXPECT_EQ(mb().selectedId, 40u);
    EXPECT_TRUE(mb().hasAttachment);
    EXPECT_EQ(mb().attachment.itemId, 3001);
    EXPECT_EQ(mb().attachment.count, 4);
    EXPECT_EQ(mb().attachedDn, 2500);
    EXPECT_FALSE(mb().taken);
    EXPECT_EQ(mb().actions, 1) << "no trailing byte: take allowed";

    MessageWriter withActions = mailOpenedHead(40, true);
    // The byte after the taken flag holds the allowed actions: 2 + 4 + 8 = 14.
    mailItem(withActions, 3001, 4).u32(0).u8(1).u8(2 | 4 | 8);
    feed(withActions);
    EXPECT_TRUE(mb().taken);
    EXPECT_EQ(mb().actions, 14);

    // Cut inside the item: the shown mail stays as it was.
    MessageWriter cut = mailOpenedHead(41, true);
    mailItem(cut, 3002, 1);
    // The last byte of the item goes. Id 41 was readable by then, yet the shown mail must stay 40.
    cut.bytes.resize(cut.bytes.size() - 1);
    feed(cut);
    EXPECT_EQ(mb().selectedId, 40u);
    EXPECT_EQ(mb().actions, 14);
}

TEST_F(MailSeam, TakenAttachment) {
    // Id 50 appears twice on purpose: the taken notice must clear the attachment mark on both
    // entries.
    feed(mailEntryPage(0, 3, {50, 51, 50}));
    MessageWriter opened = mailOpenedHead(51, true);
    mailItem(opened, 3001, 1).u32(0).u8(0);
    feed(opened);

    // The list marks follow the id in the notice, while the taken flag belongs to the shown mail,
    // here 51.
    feed(MessageWriter(104).u8(5).u32(50));  // not the shown mail
    EXPECT_FALSE(mb().taken);
    EXPECT_FALSE(mb().entries[0].hasAttachment);
    EXPECT_TRUE(mb().entries[1].hasAttachment);
    EXPECT_FALSE(mb().entries[2].hasAttachment);

    feed(MessageWriter(104).u8(5).u32(51));
    EXPECT_TRUE(mb().taken);
    EXPECT_FALSE(mb().entries[1].hasAttachment);
}

TEST_F(MailSeam, ComposeMailToOpensTheFirstPageClean) {
    mb().selectedId = 9;
    mb().composing = true;
    mb().attachCell = 4;
    mb().attachCount = 3;
    mb().composeDn = 100;
    mb().open = true;
    mb().recipientField.text = "bob";
    mb().bodyField.text = "hi";
    // Gives the body entry the keys, so the focus checks after composeMailTo start from a focused
    // field.
    giveKeys(*g, TextEntry::mailBody);
    ASSERT_TRUE(mb().bodyField.focused);
    g->social.playerMenuTarget = 12;
    g->items.inventoryWindow.open = true;

    // Despite its name it ends on the list, not in the compose view: the draft is dropped, the
    // player menu and the bag are closed, and page 0 is requested once.
    g->composeMailTo();
    EXPECT_TRUE(mb().open);
    EXPECT_EQ(mb().selectedId, 0u);
    EXPECT_FALSE(mb().composing);
    EXPECT_EQ(mb().attachCell, -1);
    EXPECT_EQ(mb().attachCount, 1);
    EXPECT_EQ(mb().composeDn, 0);
    EXPECT_EQ(mb().recipientField.text, "");
    EXPECT_EQ(mb().bodyField.text, "");
    EXPECT_FALSE(mb().recipientField.focused);
    EXPECT_FALSE(mb().bodyField.focused);
    EXPECT_EQ(g->social.playerMenuTarget, 0u);
    EXPECT_FALSE(g->items.inventoryWindow.open);
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(44, {2, 0, 0, 0, 0}));
}

TEST_F(MailSeam, SendKeepsTheBodyUntilTheServerSaysSent) {
    mb().open = true;
    mb().composing = true;
    mb().recipientField.text = "bo";
    mb().bodyField.text = "hi";
    mb().attachCell = 12;
    mb().attachCount = 3;
    mb().composeDn = 1000;

    g->sendMail();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0], frameOf(44, {5, 2, 0, 'b', 'o', 2, 0, 'h', 'i', 12, 0, 3, 0, 0xE8, 3, 0, 0}));
    EXPECT_EQ(mb().recipientField.text, "bo");
    EXPECT_TRUE(mb().composing);
    // The item and the DN leave the draft as soon as the request is out, which is what keeps a
    // repeated tap from attaching them twice.
    EXPECT_EQ(mb().attachCell, -1);
    EXPECT_EQ(mb().attachCount, 1);
    EXPECT_EQ(mb().composeDn, 0);
    EXPECT_EQ(mb().bodyField.text, "hi") << "kept until the server's answer";

    // A second tap sends the text again, but neither the item nor the DN.
    g->sendMail();
    ASSERT_EQ(link.sent.size(), 2u);
    EXPECT_EQ(link.sent[1], frameOf(44, {5, 2, 0, 'b', 'o', 2, 0, 'h', 'i', 0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));

    // Refused (no such character): the body stays; sent: it goes, the recipient stays.
    g->onPacket(MessageWriter(102).u8(4).u16(37).str("bo").bytes);
    EXPECT_EQ(mb().bodyField.text, "hi");
    g->onPacket(MessageWriter(102).u8(4).u16(40).str("bo").bytes);
    EXPECT_EQ(mb().bodyField.text, "");
    EXPECT_EQ(mb().recipientField.text, "bo");

    // No recipient: nothing goes.
    mb().recipientField.text.clear();
    g->sendMail();
    EXPECT_EQ(link.sent.size(), 2u);
}

TEST_F(MailSeam, TypingLimitsAndKeys) {
    mb().open = mb().composing = true;
    TextField& to = mb().recipientField;
    TextField& body = mb().bodyField;

    EXPECT_FALSE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "a"))) << "no active field";
    giveKeys(*g, TextEntry::mailRecipient);
    // Each character is three bytes in UTF-8, so twelve of them fill the 36 bytes checked next.
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "王")));
    EXPECT_EQ(to.text.size(), 36u);
    // The return value tells whether the event was taken, not whether text was added: a full field
    // still swallows the input.
    EXPECT_TRUE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "王")));
    EXPECT_EQ(to.text.size(), 36u) << "a 13th character is dropped";
    EXPECT_EQ(body.text, "");
    EXPECT_FALSE(g->onMailTextInput(SDL_Event{.type = SDL_MOUSEMOTION})) << "other events are not taken";

    EXPECT_TRUE(g->onMailTextInput(mailKey(SDLK_RETURN)));
    EXPECT_FALSE(to.focused);
    EXPECT_FALSE(body.focused) << "Return ends the entry";
    giveKeys(*g, TextEntry::mailBody);

    // 990 + 20 would pass the limit of 1000, so none of the 20 bytes goes in; 990 + 10 lands
    // exactly on it and is accepted.
    body.text = std::string(990, 'x');
    EXPECT_TRUE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "12345678901234567890")));
    EXPECT_EQ(body.text.size(), 990u) << "the whole piece is dropped";
    EXPECT_TRUE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "1234567890")));
    EXPECT_EQ(body.text.size(), 1000u) << "up to the limit is taken";

    body.text = "가나";
    EXPECT_TRUE(g->onMailTextInput(mailText(SDL_TEXTEDITING, "ㄷ")));
    EXPECT_EQ(body.composition, "ㄷ");
    // Removes a whole character, three bytes here, not a single byte.
    EXPECT_TRUE(g->onMailTextInput(mailKey(SDLK_BACKSPACE)));
    EXPECT_EQ(body.text, "가");
    EXPECT_TRUE(g->onMailTextInput(mailKey(SDLK_BACKSPACE)));
    // Backspace on an empty field changes nothing but is still taken.
    EXPECT_TRUE(g->onMailTextInput(mailKey(SDLK_BACKSPACE)));
    EXPECT_EQ(body.text, "");
    EXPECT_TRUE(g->onMailTextInput(mailKey(SDLK_a))) << "other keys are taken";
    EXPECT_EQ(body.text, "");
    // Committed text ends the composition and is appended to the field.
    EXPECT_TRUE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "다")));
    EXPECT_EQ(body.composition, "");
    EXPECT_EQ(body.text, "다");

    for (SDL_Keycode key : {SDLK_KP_ENTER, SDLK_ESCAPE}) {
        giveKeys(*g, TextEntry::mailBody);
        EXPECT_TRUE(g->onMailTextInput(mailKey(key)));
        EXPECT_FALSE(body.focused) << key;
    }

    // The field has the keys again, so it is the closed mailbox alone that makes the next event go
    // untaken.
    giveKeys(*g, TextEntry::mailBody);
    mb().open = false;
    EXPECT_FALSE(g->onMailTextInput(mailText(SDL_TEXTINPUT, "a"))) << "closed mailbox";
    EXPECT_EQ(body.text, "다");
}

}  // namespace
}  // namespace kovrane::test
