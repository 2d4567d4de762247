// Easing curves for tweens and keyframe tweens. The default easing is QuadOut
// (fast start, gentle stop); the game names it as "the default easing".
#pragma once

#include <optional>
#include <string_view>

namespace rt {

enum class Ease { Linear, QuadIn, QuadOut, QuadInOut, SineIn, SineOut, SineInOut, BackOut };

constexpr Ease kDefaultEase = Ease::QuadOut;

/// Maps progress t in [0,1] to eased progress; 0 -> 0 and 1 -> 1 exactly (BackOut overshoots
/// in between).
double applyEase(Ease e, double t);

/// "linear", "quadIn", "quadOut", "quadInOut", "sineIn", "sineOut", "sineInOut", "backOut";
/// "default" is kDefaultEase. Empty optional for an unknown name.
std::optional<Ease> easeFromName(std::string_view name);

} // namespace rt
