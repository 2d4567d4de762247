/*
 * Maps linear progress to eased progress with closed-form curves, and finds a curve by exact name
 * in a fixed table; neither function keeps state.
 */
#include "ease.h"

#include <cmath>
#include <utility>

namespace rt {

double applyEase(Ease e, double t) {
    if (!(t > 0)) return 0; // NaN counts as the start
    if (t >= 1) return 1;
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::QuadIn:
        return t * t;
    case Ease::QuadOut:
        return t * (2 - t);
    case Ease::QuadInOut:
        // The halves meet at t = 0.5: 2 * 0.25 = 0.5 and -1 + (4 - 1) * 0.5 = 0.5.
        return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Ease::SineIn:
        return 1 - std::cos(t * M_PI / 2);
    case Ease::SineOut:
        return std::sin(t * M_PI / 2);
    case Ease::SineInOut:
        return (1 - std::cos(M_PI * t)) / 2;
    case Ease::BackOut: {
        constexpr double s = 1.70158; // about 10% overshoot
        double u = t - 1;
        // u runs from -1 to 0; the result passes 1 once u > -s / (s + 1), about t = 0.37, then
        // falls back to 1.
        return u * u * ((s + 1) * u + s) + 1;
    }
    }
    return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Ease> kNames[] = {
        {"linear", Ease::Linear},       {"quadIn", Ease::QuadIn},   {"quadOut", Ease::QuadOut},
        {"quadInOut", Ease::QuadInOut}, {"sineIn", Ease::SineIn},   {"sineOut", Ease::SineOut},
        {"sineInOut", Ease::SineInOut}, {"backOut", Ease::BackOut}, {"default", kDefaultEase},
    };
    for (const auto& [n, e] : kNames)
        if (n == name) return e;
    return std::nullopt;
}

} // namespace rt
