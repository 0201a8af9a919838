#pragma once
// Texts of the exchange, the legion storage and the trade, storage and mail results: money amounts,
// listing times and the server's numbered result codes. Plain functions; the Game members only add
// the language and the item names.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kovrane {

// printf into a 512-byte buffer: at most 511 bytes, cut before a character the cut would split (cutUtf8).
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fills a table text's %s and %d, in order, from ready-made argument texts ("%%" is a percent sign).
// The arguments are never read as formats, so a name holding "%s" stays as it is.
std::string fillText(const char* format, const std::vector<std::string>& args, size_t maxBytes);

// 1234567 -> "1,234,567"; negative values get a leading "-", the most negative one included.
std::string moneyText(int64_t value);

// Time a listing has left, and the length of a listing period.
std::string remainingTimeText(int32_t seconds, bool chinese);
std::string durationText(int32_t seconds, bool chinese);

// The language of a text: Chinese (Simplified, or Traditional where a table gives one) or Korean.
struct TextLanguage {
    bool chinese = false;
    bool traditional = false;
};

// An exchange result code's text; item is the name of item id a, listingDuration the exchange's
// current listing period. Unknown codes give "".
std::string exchangeResultTextFor(uint16_t code, uint32_t a, uint32_t b, uint32_t c, const std::string& s,
                                  const std::string& item, int32_t listingDuration, TextLanguage language);

// A trade, DN gift, shared storage, mail or legion bank result code's text, at most 255 bytes; item
// is the name of item id value. Unknown codes give "".
std::string tradeResultTextFor(uint16_t code, const std::string& name, int32_t value, const std::string& item,
                               bool chinese);

}  // namespace kovrane
