/*
 * Describes a pre-game scene as a text signature and picks a tap's sound by comparing the
 * signatures before and after it. The fixed order of fields and the four focus marks at the very
 * end are what loginTapSound reads, so the builder and the comparison must change together.
 */
#include "sound/LoginSounds.h"

namespace kovrane {

std::string loginSceneSignatureOf(int32_t screen, int32_t selectedCharacter, int32_t createClass,
                                  const std::array<int32_t, 6>& choices, const std::array<bool, 4>& focused) {
    std::string s = std::to_string(screen) + "|" + std::to_string(selectedCharacter) + "|" +
                    std::to_string(createClass) + "|";
    for (int32_t c : choices) s += std::to_string(c) + ",";
    for (bool f : focused) s += f ? 'F' : '-';
    return s;
}

// Field 1 of "2|5|0|" is "5"; a field past the last bar is empty.
std::string signatureField(const std::string& signature, int32_t n) {
    size_t from = 0;
    for (int32_t i = 0; i < n; ++i) {
        const size_t bar = signature.find('|', from);
        if (bar == std::string::npos) return {};
        from = bar + 1;
    }
    const size_t end = signature.find('|', from);
    return signature.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

const char* loginTapSound(const std::string& before, const std::string& after, int32_t screen) {
    // A login field that just took the focus: one of the last four characters turned into "F".
    bool focus = false;
    // Counts from the end, so choices of different lengths do not shift the focus marks.
    for (size_t k = 1; k <= 4 && k <= after.size(); ++k) {
        const char now = after[after.size() - k];
        const bool wasF = k <= before.size() && before[before.size() - k] == 'F';
        if (now == 'F' && !wasF && k <= before.size()) focus = true;
    }
    const bool same = signatureField(after, 0) == signatureField(before, 0);
    if (same && screen == 1 && signatureField(after, 1) != signatureField(before, 1)) return "SelectCharChange";
    if (same && screen == 2 &&
        (signatureField(after, 2) != signatureField(before, 2) || signatureField(after, 3) != signatureField(before, 3)))
        return "NewCharButtonSound";
    // Taking the focus is silent unless a selection changed as well.
    return focus ? nullptr : "ButtonSound";
}

}  // namespace kovrane
