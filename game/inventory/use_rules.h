// Applying the drop rules (drop_rules.h) to the drop now being released: the first rule whose
// conditions all hold fires; no later rule is tried.
#pragma once

namespace game {

class Ads;

/// Position (1-based, in dropRules()) of the first rule that holds for the drop now being released,
/// or 0.
int firstMatchingRule(Ads& ads);
/// Fire the first rule that holds; false when none does (the caller gives the item back).
bool applyFirstRule(Ads& ads);

} // namespace game
