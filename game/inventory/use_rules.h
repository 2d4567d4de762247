// The rule table: which item, dropped where, in which state, does what. The first rule whose
// conditions all hold fires; no later rule is tried.
#pragma once

namespace game {

class Ads;

/// Number (1..22) of the first rule that holds for the drop now being released, or 0.
int firstMatchingRule(Ads& ads);
/// Fire the first rule that holds; false when none does (the caller gives the item back).
bool applyFirstRule(Ads& ads);

} // namespace game
