/*
 * Queues sound effects and starts them on mixer channels when they fall due. playEffect and playUi
 * filter a request, ask the loader for its file and append a record to Audio::pending;
 * playDueEffects later walks that queue, lets dueStep decide and hands ready records to playNow.
 * Audio::effects links the two halves: no entry means the file is not answered yet, a null entry
 * that it gave no chunk. Nothing is queued while audio is closed or the effect volume is zero.
 */
#include "sound/Effects.h"

#include "core/Clock.h"
#include "sound/Audio.h"
#include "sound/Mixer.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kovrane {

// The factors are 1/256 and 1/512, so a map cell of 64 is 0.25 across and 0.125 in depth, and z
// changes sign: (128, 64) becomes (0.5, -0.125).
SoundPlace soundPlace(float callerX, float callerZ) { return {callerX * 0.00390625f, -callerZ * 0.001953125f}; }

// The circle cuts the corners of the box: (4, 3) has d2 = 25 and is refused. With 12 channels
// playing and d2 = 5, priority 50 fails (12 > 10) while 100 passes (12 < 20).
bool admitEffect(SoundPlace p, int playing, int32_t priority) {
    const float d2 = p.x * p.x + p.z * p.z;
    if (std::fabs(p.x) > 4 || std::fabs(p.z) > 3 || d2 > 18) return false;
    // A busy mixer keeps far, unimportant effects out; near ones always pass.
    if (playing > 10 && d2 > 2 && static_cast<double>(playing) > static_cast<double>(priority) / d2) return false;
    return true;
}

// The new length is x + z: (0.3, 0.4) becomes (0.42, 0.56), length 0.7. After admitEffect's limit
// of 18 on d2 it stays within about 6, below the distance of 10 where channelLevels goes silent.
SoundPlace spreadAheadRight(SoundPlace p) {
    if (!(p.x > 0 && p.z > 0)) return p;
    const float d2 = p.x * p.x + p.z * p.z;
    const float k = std::sqrt((p.x + p.z) * (p.x + p.z) / d2);
    return {p.x * k, p.z * k};
}

// At distance 2 with x = 1 and full effect volume, f is 0.25 and the volume 32; pan is 0.5, giving
// left 128 and right 255. Below distance 1 the pan follows x alone, so a sound at the listener is
// centred and nothing divides by zero.
ChannelLevels channelLevels(const PendingSound& s, float effectVolume) {
    float f = 1, pan = 0;
    if (!s.flat) {
        const float d = std::sqrt(s.x * s.x + s.z * s.z);
        f = d <= 0.5f ? 1.0f : d <= 10 ? 0.5f / d : 0.0f;
        pan = std::clamp(s.x / std::max(1.0f, d), -1.0f, 1.0f);
    }
    ChannelLevels levels;
    levels.volume = static_cast<int>(std::lround(effectVolume * 128.0f * f));
    levels.left = static_cast<int>(std::lround(std::min(1 - pan, 1.0f) * 255.0f));
    levels.right = static_cast<int>(std::lround(std::min(1 + pan, 1.0f) * 255.0f));
    return levels;
}

DueStep dueStep(uint32_t now, const PendingSound& s, bool answered, bool loaded) {
    // The signed difference keeps the test right when the tick counter wraps. The file wait runs
    // from queueing, the late window from the due time: a sound due at 370 ms whose file comes at
    // 700 plays, at 800 it is dropped.
    if (static_cast<int32_t>(now - s.due) < 0) return DueStep::Wait;
    if (!answered) return now - s.queued < kEffectFileWaitMs ? DueStep::Wait : DueStep::Drop;
    return loaded && now - s.due < kEffectLateMs ? DueStep::Play : DueStep::Drop;
}

// The rate is (40 + pitch) / 40, kept as integers so frame counts come out exact.
int32_t variantFrames(int32_t frames, int32_t pitch) {
    // At -40 the divisor would be zero. 1000 frames at pitch 4 give 40000 / 44 = 909; the product
    // is taken in 64 bits so long sounds do not overflow.
    if (pitch <= -40 || frames <= 0) return 0;
    return static_cast<int32_t>(static_cast<int64_t>(frames) * 40 / (40 + pitch));
}

void resampleVariant(const int16_t* src, int32_t frames, int32_t channels, int32_t pitch, int32_t gain, int16_t* out) {
    const int32_t n = variantFrames(frames, pitch);
    const double v = 1 + 0.025 * pitch;
    const double g = gain / 10.0;
    for (int32_t i = 0; i < n; ++i) {
        const double t = i * v;
        // At pitch 4, output frame 3 reads position 3.3: 0.7 of frame 3 and 0.3 of frame 4. Both
        // indices stop at the last frame, so the end never reads past src.
        const int32_t i0 = std::min(frames - 1, static_cast<int32_t>(std::floor(t)));
        const int32_t i1 = std::min(frames - 1, i0 + 1);
        const double w = t - i0;
        for (int32_t c = 0; c < channels; ++c) {
            const double sample = (src[i1 * channels + c] * w + src[i0 * channels + c] * (1 - w)) * g;
            out[i * channels + c] = static_cast<int16_t>(std::clamp(sample, -32768.0, 32767.0));
        }
    }
}

std::string variantKey(const std::string& name, int32_t pitch, int32_t gain) {
    return name + "|" + std::to_string(pitch) + "|" + std::to_string(gain);
}

namespace {

Mix_Chunk* makeVariant(const PendingSound& s, Mix_Chunk* chunk) {
    Mixer& m = *Audio::mixer;
    int frequency = 0, channels = 0;
    uint16_t format = 0;
    if (!m.querySpec(&frequency, &format, &channels) || format != AUDIO_S16LSB || channels < 1 || !chunk->abuf ||
        chunk->alen == 0)
        return nullptr;
    const int32_t frames = static_cast<int32_t>(chunk->alen / (2u * static_cast<uint32_t>(channels)));
    const int32_t n = variantFrames(frames, s.pitch);
    if (n < 2) return nullptr;
    const size_t bytes = static_cast<size_t>(n) * static_cast<size_t>(channels) * 2;
    // The block belongs to the variant, which lives for the rest of the run.
    auto* block = static_cast<int16_t*>(std::malloc(bytes));
    if (!block) return nullptr;
    resampleVariant(reinterpret_cast<const int16_t*>(chunk->abuf), frames, channels, s.pitch, s.gain, block);
    // Mix_QuickLoad_RAW does not copy the samples, so the block may be freed only when no chunk
    // was made.
    Mix_Chunk* variant = m.quickLoadRaw(reinterpret_cast<uint8_t*>(block), static_cast<uint32_t>(bytes));
    if (!variant) std::free(block);
    return variant;
}

Mix_Chunk* variantOf(const PendingSound& s, Mix_Chunk* chunk) {
    if (s.pitch == 0 && s.gain == 10) return chunk;
    const std::string key = variantKey(s.name, s.pitch, s.gain);
    auto it = Audio::variants.find(key);
    // A failed variant is stored as null too, so it is not tried again and the plain chunk plays
    // instead.
    if (it == Audio::variants.end()) it = Audio::variants.emplace(key, makeVariant(s, chunk)).first;
    return it->second ? it->second : chunk;
}

void playNow(const PendingSound& s, Mix_Chunk* chunk) {
    Mixer& m = *Audio::mixer;
    if (s.swing != 0) {
        auto slot = Audio::swings.find(s.swing);
        if (slot != Audio::swings.end()) {
            // The channel may since have gone to another sound, so the old swing is faded only if
            // its own chunk still plays there and is not fading already.
            const int c = slot->second.channel;
            if (c >= 0 && c < Audio::kChannels && m.playing(c) && m.getChunk(c) == slot->second.chunk &&
                m.fadingChannel(c) == 0)
                m.fadeOutChannel(c, kSwingFadeMs);
        }
    }
    const int ch = m.groupAvailable(-1);
    if (ch < 0) return;  // no free channel: a busy one is never taken
    const ChannelLevels levels = channelLevels(s, Audio::effectVolume);
    m.volume(ch, levels.volume);
    m.setPanning(ch, static_cast<uint8_t>(levels.left), static_cast<uint8_t>(levels.right));
    Mix_Chunk* played = variantOf(s, chunk);
    if (m.playChannel(ch, played, 0) < 0) return;
    if (s.swing != 0) {
        // Emptying the table stops no sound; swings still playing just run out uncut.
        if (Audio::swings.size() > kMaxSwingSlots) Audio::swings.clear();
        // Keeps the chunk really played, which may be a variant, because the next swing compares
        // it with getChunk.
        Audio::swings[s.swing] = {ch, played};
    }
}

}  // namespace

void playDueEffects() {
    const uint32_t now = clock::ticks();
    // Playing happens inside the predicate, so playNow must not add to Audio::pending while the
    // walk runs.
    std::erase_if(Audio::pending, [now](const PendingSound& s) {
        auto it = Audio::effects.find(s.name);
        const bool answered = it != Audio::effects.end();
        switch (dueStep(now, s, answered, answered && it->second)) {
        case DueStep::Wait: return false;
        case DueStep::Play: playNow(s, it->second); return true;
        case DueStep::Drop: return true;
        }
        return true;
    });
}

void Audio::playEffect(const std::string& name, float x, float z, int32_t delayMs, int32_t priority) {
    if (!opened || effectVolume <= 0) return;
    const std::string lower = lowerAscii(name);
    if (!knownEffects.count(lower)) return;
    SoundPlace p = soundPlace(x, z);
    if (!admitEffect(p, mixer->playing(-1), priority)) return;
    p = spreadAheadRight(p);
    const uint32_t now = clock::ticks();
    PendingSound s;
    s.name = lower;
    s.x = p.x;
    s.z = p.z;
    s.due = delayMs > 0 ? now + static_cast<uint32_t>(delayMs) : now;
    s.queued = now;
    // Requested at queueing, so the file can load during the delay.
    requestEffect(lower);
    pending.push_back(std::move(s));
}

// Interface sounds skip the distance and busy tests and play centred at full effect volume.
void Audio::playUi(const std::string& name) {
    if (!opened || effectVolume <= 0) return;
    const std::string lower = lowerAscii(name);
    if (!knownEffects.count(lower)) return;
    PendingSound s;
    s.name = lower;
    s.flat = true;
    s.due = s.queued = clock::ticks();
    requestEffect(lower);
    pending.push_back(std::move(s));
}

bool Audio::knowsEffect(const std::string& name) { return knownEffects.count(lowerAscii(name)) > 0; }

}  // namespace kovrane
