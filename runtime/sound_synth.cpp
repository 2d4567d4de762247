#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace rt {

double SoundDef::length() const {
    double end = 0;
    for (const SoundVoice& v : voices)
        end = std::max(end, v.start + v.dur);
    return end;
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEndFade = 0.004; ///< s: the last stretch of a one-shot voice fades to 0
constexpr double kLoopFade = 0.5;  ///< s: most of a loop's start that its run-on is faded into

/// xorshift32: a fixed sequence per seed, the same everywhere.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : s_(seed ? seed : 0x9e3779b9u) {}
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return double(s_) / 2147483648.0 - 1.0;
    }

  private:
    std::uint32_t s_;
};

std::uint32_t seedOf(const std::string& name, std::size_t voice) {
    std::uint32_t h = 2166136261u; // FNV-1a
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return (h ^ static_cast<std::uint32_t>(voice + 1)) * 16777619u;
}

/// The glide's value at u in 0..1 of the voice (exponential: equal steps in pitch).
double glideAt(const Glide& g, double u) {
    return g.from == g.to ? g.from : g.from * std::pow(g.to / g.from, u);
}

/// Band-limited step correction at a discontinuity of a phase in 0..1 advancing dt a sample.
double polyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

/// A state-variable filter (trapezoidal integration): stable for any cutoff below Nyquist,
/// and for a cutoff that changes every sample.
class Svf {
  public:
    double step(double in, FilterKind kind, double cutoff, double q, int rate) {
        double g = std::tan(kPi * std::clamp(cutoff, 20.0, 0.45 * rate) / rate);
        double k = 1 / q;
        double a1 = 1 / (1 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = in - ic2_;
        double v1 = a1 * ic1_ + a2 * v3;
        double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind) {
        case FilterKind::LowPass:
            return v2;
        case FilterKind::BandPass:
            return v1;
        case FilterKind::HighPass:
            return in - k * v1 - v2;
        }
        return v2;
    }

  private:
    double ic1_ = 0, ic2_ = 0;
};

double envelope(const SoundVoice& v, double t) {
    double level = v.attack > 0 && t < v.attack ? t / v.attack : 1;
    if (v.decay > 0 && t > v.attack) level *= std::exp(-(t - v.attack) / v.decay);
    return level;
}

/// Adds the voice into `out` from its start for `samples` samples; `fadeEnd` fades its last
/// kEndFade seconds (a one-shot's voice, or a loop's voice that ends before the loop does).
void addVoice(const SoundVoice& v, std::uint32_t seed, int rate, long samples, bool fadeEnd,
              std::vector<float>& out) {
    const long first = std::lround(v.start * rate);
    const long own = std::lround(v.dur * rate);
    Noise noise(seed);
    Svf svf;
    double phase = 0;
    for (long i = 0; i < samples && first + i < static_cast<long>(out.size()); ++i) {
        double t = double(i) / rate;
        double u = std::min(1.0, double(i) / std::max(1L, own));
        double s = 0;
        if (v.wave == Wave::Noise) {
            s = noise.next();
        } else {
            double dt = glideAt(v.freq, u) / rate;
            switch (v.wave) {
            case Wave::Sine:
                s = std::sin(2 * kPi * phase);
                break;
            case Wave::Triangle:
                s = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Wave::Square:
                s = (phase < 0.5 ? 1 : -1) + polyBlep(phase, dt) -
                    polyBlep(std::fmod(phase + 0.5, 1.0), dt);
                break;
            case Wave::Saw:
                s = 2 * phase - 1 - polyBlep(phase, dt);
                break;
            case Wave::Noise:
                break;
            }
            phase += dt;
            phase -= std::floor(phase);
        }
        if (v.filtered)
            s = svf.step(s, v.filter.kind, glideAt(v.filter.cutoff, u), v.filter.q, rate);
        double level = envelope(v, t) * v.gain;
        if (fadeEnd) {
            double left = v.dur - t;
            if (left < kEndFade) level *= std::max(0.0, left / kEndFade);
        }
        out[first + i] += static_cast<float>(s * level);
    }
}

} // namespace

std::vector<float> renderSound(const SoundDef& sound, int rate) {
    rate = std::clamp(rate, 8000, 192000);
    const long length = std::max(1L, std::lround(sound.length() * rate));
    // A loop's voices that reach its end run on for the cross-fade; the run-on is then folded
    // into the start, so sample length-1 leads straight into sample 0.
    const long fade = sound.loop ? std::min(std::lround(kLoopFade * rate), length / 2) : 0;
    std::vector<float> out(static_cast<std::size_t>(length + fade), 0.0f);
    for (std::size_t i = 0; i < sound.voices.size(); ++i) {
        const SoundVoice& v = sound.voices[i];
        long own = std::lround(v.dur * rate);
        bool reachesEnd = sound.loop && std::lround((v.start + v.dur) * rate) >= length;
        addVoice(v, seedOf(sound.name, i), rate, reachesEnd ? own + fade : own, !reachesEnd, out);
    }
    for (long i = 0; i < fade; ++i) {
        double w = double(i) / fade; // the start's share grows as the run-on's fades
        out[i] = static_cast<float>(out[i] * w + out[length + i] * (1 - w));
    }
    out.resize(static_cast<std::size_t>(length));
    for (float& s : out)
        s = std::clamp(s * static_cast<float>(sound.gain), -1.0f, 1.0f);
    return out;
}

} // namespace rt
