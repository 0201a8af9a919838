#pragma once
// Effect definitions of fx/psi_fx.json: which picture folder an effect uses and
// the frame list of each phase of its life, with the queries the effect player
// and the still previews make of them.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kovrane {

struct Assets;

struct PsiFx {
    int32_t effect = -1;  // picture folder number; -6 the "purple-shield" colours of folder 6
    int32_t dirs = 1;     // direction variants in each frame list, at least 1
    std::set<std::string> plain;                           // phases drawn with ordinary blending
    std::map<std::string, std::vector<int32_t>> frames;    // phase -> frame list, -1 a gap
    std::map<std::string, float> speeds;                   // phase -> frames per second

    // The phase's frame list; null for no definition, no such phase or an empty list.
    static const std::vector<int32_t>* phase(const PsiFx* def, const std::string& name);
    // The phase's speed when above 0, else 18.
    static float phaseFps(const PsiFx* def, const std::string& name);
    // Frames of one direction slice over the speed; 0 without the phase.
    static float phaseLength(const PsiFx* def, const std::string& name);
    // The frame shown at a time in a direction variant; none past the end when not looping.
    // A gap comes back as -1.
    static std::optional<int32_t> frameAt(const PsiFx* def, const std::string& name, int32_t variant, float time,
                                          bool loop);
};

// Slices of a list of n frames with d directions: d when n >= d, else 1.
int32_t psiFxSlices(size_t frames, int32_t dirs);

// Definitions by number: aliases resolved in ascending order, and definition 19
// made from definition 6's "loop_down" when the file has none.
std::map<int32_t, PsiFx> readPsiFxDefinitions(const nlohmann::json& doc);

// The direction variant for looking from one world point to another (y up); -1 for no direction.
int32_t directionIndex(int32_t count, float fromX, float fromY, float toX, float toY);

// Every distinct frame picture of a definition, ascending by frame number.
std::vector<std::string> psiFxFramePaths(const PsiFx& def);
// Queues them for decoding at low priority (the recoloured variant for -6).
void prefetchPsiFx(Assets& assets, const PsiFx* def);

// One frame of a still preview: layer 1 behind the figure, 0 in front.
struct PreviewFrame {
    int32_t effect = 0;
    int32_t frame = 0;
    uint8_t below = 0;
    bool operator==(const PreviewFrame&) const = default;
};
// The frames a still preview shows at time t and its length; false (and nothing) without a definition,
// else whether the length is above 0.
bool psiFxPreview(const PsiFx* def, float t, std::vector<PreviewFrame>& frames, float& length);

// The definitions as the client holds them for the run, read at the first lookup.
struct PsiFxTable {
    bool loaded = false;
    std::map<int32_t, PsiFx> defs;
    const PsiFx* find(int32_t number);
};

}  // namespace kovrane
