/*
 * Converts Simplified Chinese text to Traditional for display and remembers the result for each
 * text. toTraditional cuts a text around the protected names, converts the stretches between them
 * and joins the parts again. protectName adds to the same state, so it also drops cached
 * conversions that contain the new name. The name list, the name set and the cache must therefore
 * change together.
 */
#include "assets/Traditional.h"

#include "core/Game.h"
#include "assets/TextFit.h"

#include <algorithm>
#include <bitset>

namespace kovrane {

// Words holding a character whose Traditional form depends on the word, which a one-to-one table
// cannot decide: 发 becomes 髮 in 头发 but 發 in other words.
const std::array<PhrasePair, 20> traditionalPhrases = {{
    {"游戏", "遊戲"}, {"以后", "以後"}, {"之后", "之後"}, {"然后", "然後"}, {"后面", "後面"},
    {"最后", "最後"}, {"后退", "後退"}, {"前后", "前後"}, {"背后", "背後"}, {"随后", "隨後"},
    {"后来", "後來"}, {"落后", "落後"}, {"后方", "後方"}, {"头发", "頭髮"}, {"里面", "裡面"},
    {"这里", "這裡"}, {"那里", "那裡"}, {"哪里", "哪裡"}, {"里头", "裡頭"}, {"饼干", "餅乾"},
}};

size_t Fnv1a64::operator()(const std::string& s) const {
    uint64_t h = 14695981039346656037ull;
    // Unsigned, so that bytes from 0x80 up are not sign-extended into the high bits of the hash.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return static_cast<size_t>(h);
}

uint32_t traditionalChar(uint32_t codePoint) {
    const TraditionalPair* end = traditionalChars + traditionalCharCount;
    const TraditionalPair* row = std::lower_bound(
        traditionalChars, end, codePoint,
        [](const TraditionalPair& p, uint32_t cp) { return p.simplified < cp; });
    // The search gives the first row not below the code point, which may be the end or a different
    // character; both leave the input as it is.
    return row != end && row->simplified == codePoint ? row->traditional : codePoint;
}

namespace {

// from must not be empty, or start would never advance. Replaced text goes to out and is not
// searched again.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    size_t pos = s.find(from);
    if (pos == std::string::npos) return;
    std::string out;
    out.reserve(s.size());
    size_t start = 0;
    for (; pos != std::string::npos; pos = s.find(from, start)) {
        out.append(s, start, pos - start);
        out.append(to);
        start = pos + from.size();
    }
    out.append(s, start, std::string::npos);
    s.swap(out);
}

}  // namespace

std::string toTraditionalPiece(std::string_view piece) {
    std::string s(piece);
    // Phrases go first: once a single character is replaced, the phrase around it no longer
    // matches.
    for (const PhrasePair& p : traditionalPhrases) replaceAll(s, p.simplified, p.traditional);
    // Only whole, well-formed 3-byte sequences are looked up; every other byte
    // (ASCII, 2- and 4-byte sequences, broken sequences) is copied as it is.
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        unsigned char lead = static_cast<unsigned char>(s[i]);
        if ((lead & 0xF0) != 0xE0 || i + 2 >= n || !isContinuation(static_cast<unsigned char>(s[i + 1])) ||
            !isContinuation(static_cast<unsigned char>(s[i + 2]))) {
            // One byte only, so the scan finds the next lead byte after a broken sequence.
            ++i;
            continue;
        }
        // For 发, bytes E5 8F 91 give 0x5000 | 0x3C0 | 0x11 = 0x53D1.
        uint32_t cp = (lead & 0x0Fu) << 12 | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6 |
                      (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
        uint32_t t = traditionalChar(cp);
        if (t != cp) {
            // Table rows are all 3-byte characters, so the length stays.
            s[i] = static_cast<char>(0xE0 | (t >> 12));
            s[i + 1] = static_cast<char>(0x80 | ((t >> 6) & 0x3F));
            s[i + 2] = static_cast<char>(0x80 | (t & 0x3F));
        }
        i += 3;
    }
    return s;
}

const std::string& toTraditional(TraditionalState& st, const std::string& text, std::string& scratch) {
    if (!st.traditionalOn || st.rawText || text.empty()) return text;
    // Lead bytes up to E2 cover code points below U+3000, so such text skips both cache and
    // conversion.
    if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0xE2; }))
        return text;
    auto hit = st.traditionalCache.find(text);
    if (hit != st.traditionalCache.end()) {
        if (hit->second.empty()) return text;
        scratch = hit->second;
        return scratch;
    }

    // Next occurrence of each protected name, searched again only once passed.
    // A name whose first two bytes never follow each other in the text is not
    // searched at all: most of up to 2000 names are absent from any one text.
    const std::vector<std::string>& names = st.protectedNames;
    std::vector<size_t> next(names.size(), 0);
    std::vector<bool> known(names.size(), false);
    if (!names.empty()) {
        std::bitset<65536> pairs;
        for (size_t i = 0; i + 1 < text.size(); ++i)
            pairs.set(static_cast<unsigned char>(text[i]) << 8 | static_cast<unsigned char>(text[i + 1]));
        for (size_t k = 0; k < names.size(); ++k) {
            const std::string& n = names[k];
            // A missing first pair proves the name absent; a present one only means it must be
            // searched.
            if (n.size() >= 2 && !pairs.test(static_cast<unsigned char>(n[0]) << 8 | static_cast<unsigned char>(n[1]))) {
                next[k] = std::string::npos;
                known[k] = true;
            }
        }
    }
    std::string out;
    out.reserve(text.size());
    size_t c = 0;
    while (c < text.size()) {
        size_t best = std::string::npos;
        size_t bestName = 0;
        for (size_t k = 0; k < names.size(); ++k) {
            // A hit before c overlaps a name already copied, so it is searched again; npos stays
            // final because c only grows.
            if (!known[k] || (next[k] != std::string::npos && next[k] < c)) {
                next[k] = text.find(names[k], c);
                known[k] = true;
            }
            if (next[k] < best) {  // strictly earlier: the longer name wins a tie
                best = next[k];
                bestName = k;
            }
        }
        if (best == std::string::npos) {
            out += toTraditionalPiece(std::string_view(text).substr(c));
            break;
        }
        // Each stretch is converted alone, so no phrase can match across the edge of a name.
        if (best > c) out += toTraditionalPiece(std::string_view(text).substr(c, best - c));
        out += names[bestName];
        c = best + names[bestName].size();
    }

    // Tested before the insert, so the cache can hold 4001 entries before it is emptied.
    if (st.traditionalCache.size() > traditionalCacheMax) st.traditionalCache.clear();
    if (out == text) {
        st.traditionalCache.emplace(text, std::string());
        return text;
    }
    // The cache takes its copy before out is moved away.
    st.traditionalCache.emplace(text, out);
    scratch = std::move(out);
    return scratch;
}

void protectName(TraditionalState& st, const std::string& name) {
    if (name.empty() || name.size() > protectedNameBytesMax) return;
    // Only lead bytes of U+3000 to U+9FFF fall in this range, so a name purely in Hangul syllables
    // (EA to ED) is not stored.
    if (std::none_of(name.begin(), name.end(), [](char ch) {
            unsigned char u = static_cast<unsigned char>(ch);
            return u >= 0xE3 && u <= 0xE9;
        }))
        return;
    if (st.protectedSet.count(name)) return;
    if (st.protectedSet.size() >= protectedNameMax) {
        st.protectedSet.clear();
        st.protectedNames.clear();
        // Cached texts were converted with the dropped names kept, so they go too.
        st.traditionalCache.clear();
    }
    st.protectedSet.insert(name);
    // Finds the first shorter name: with lengths 9, 6, 6, 3, a new 6 goes in before the 3.
    auto at = std::upper_bound(st.protectedNames.begin(), st.protectedNames.end(), name.size(),
                               [](size_t len, const std::string& n) { return len > n.size(); });
    st.protectedNames.insert(at, name);
    for (auto it = st.traditionalCache.begin(); it != st.traditionalCache.end();) {
        // Entries marked unchanged stay, as they already show the name as sent.
        if (!it->second.empty() && it->first.find(name) != std::string::npos)
            it = st.traditionalCache.erase(it);
        else
            ++it;
    }
}

std::string Game::textByLanguage(const std::string& korean, const std::string& simplified,
                                 const std::string& traditionalText) const {
    // Any language value other than 1 gets the Korean text, whatever traditional says.
    if (language == 1) return traditional ? traditionalText : simplified;
    return korean;
}

}  // namespace kovrane
