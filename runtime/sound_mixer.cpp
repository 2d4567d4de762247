/*
 * Mixes rendered sounds into blocks of mono float samples. load() and add() fill a bank by name,
 * start() turns a bank entry into a playing voice, and each mix() call moves the voices forward
 * and drops those that have ended. Fades are a level and a per-sample step on each voice: stopping
 * only sets a negative step, and mix() carries the fade out.
 */
#include "sound_mixer.h"

#include <algorithm>

namespace rt {

SoundMixer::SoundMixer() {
    // start() makes room before it reaches this capacity, so adding a voice does not reallocate.
    voices_.reserve(kMaxVoices + 2);
}

void SoundMixer::load(const Library& lib, int rate) {
    voices_.clear();
    bank_.clear();
    rate_ = rate;
    for (const auto& [name, def] : lib.sounds()) {
        auto r = std::make_shared<Rendered>();
        r->name = name;
        r->samples = renderSound(def, rate);
        r->loop = def.loop;
        r->stopsLoop = def.stopsLoop;
        bank_.emplace(name, std::move(r));
    }
}

void SoundMixer::add(const std::string& name, std::vector<float> samples, bool loop,
                     bool stopsLoop) {
    // The first sound of a name stays; a later one is ignored.
    if (bank_.count(name)) return;
    auto r = std::make_shared<Rendered>();
    r->name = name;
    r->samples = std::move(samples);
    r->loop = loop;
    r->stopsLoop = stopsLoop;
    bank_.emplace(name, std::move(r));
}

void SoundMixer::fadeLoopsOut() {
    const float step = -1.0f / static_cast<float>(kLoopFadeMs * rate_ / 1000);
    // A loop already fading keeps its own step, which stopAll() may have made steeper.
    for (Voice& v : voices_)
        if (v.sound->loop && v.step >= 0) v.step = step;
}

std::string SoundMixer::loopPlaying() const {
    for (const Voice& v : voices_)
        if (v.sound->loop && v.step >= 0) return v.sound->name;
    return "";
}

void SoundMixer::start(const std::string& name) {
    auto it = bank_.find(name);
    // An empty sound must not become a voice: as a loop, mix() would read past its samples.
    if (it == bank_.end() || it->second->samples.empty()) return;
    const auto& sound = it->second;
    Voice v;
    v.sound = sound;
    if (sound->loop) {
        if (loopPlaying() == name) return;
        fadeLoopsOut();
        v.level = 0;
        v.step = 1.0f / static_cast<float>(kLoopFadeMs * rate_ / 1000);
    } else {
        if (sound->stopsLoop) fadeLoopsOut();
        int oneShots = 0;
        for (const Voice& o : voices_)
            oneShots += !o.sound->loop;
        // One of the kMaxVoices places is kept from one-shots, and the oldest one-shot gives way.
        if (oneShots >= kMaxVoices - 1) {
            auto oldest = std::find_if(voices_.begin(), voices_.end(),
                                       [](const Voice& o) { return !o.sound->loop; });
            if (oldest != voices_.end()) voices_.erase(oldest);
        }
    }
    // Voices fading out of an earlier loop change may still be there; they go when silent.
    if (voices_.size() >= voices_.capacity()) voices_.erase(voices_.begin());
    voices_.push_back(std::move(v));
}

void SoundMixer::stopAll() {
    const float step = -1.0f / static_cast<float>(std::max(1.0, kStopMs * rate_ / 1000));
    // The smaller step is the steeper fade, so a voice already fading faster is not slowed.
    for (Voice& v : voices_)
        v.step = std::min(v.step, step);
}

void SoundMixer::mix(float* out, int frames) {
    std::fill(out, out + std::max(0, frames), 0.0f);
    for (Voice& v : voices_) {
        const auto& s = v.sound->samples;
        for (int i = 0; i < frames; ++i) {
            if (v.pos >= s.size()) {
                if (!v.sound->loop) break;
                v.pos = 0;
            }
            v.level = std::clamp(v.level + v.step, 0.0f, 1.0f);
            out[i] += s[v.pos++] * v.level;
            if (v.level <= 0 && v.step < 0) break;
        }
    }
    // Erased after the loop above, which is still iterating over the voices.
    std::erase_if(voices_, [](const Voice& v) {
        return (v.level <= 0 && v.step < 0) || (!v.sound->loop && v.pos >= v.sound->samples.size());
    });
    for (int i = 0; i < frames; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace rt
