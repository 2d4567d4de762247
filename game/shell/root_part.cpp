/*
 * Gives the root's parts short access to its children, its stage and its progress record.
 */
#include "game/shell/root_part.h"

#include "game/shell/ads.h"

#include "runtime/stage.h"

namespace game {

RootPart::RootPart(Ads& ads) : ads_(ads), myVar(ads.myVar) {}

rt::Clip* RootPart::c(const std::string& name) const {
    return ads_.c(name);
}

rt::Stage* RootPart::stage() const {
    return ads_.stage();
}

// The timer is handed the root's ref, since a part is a plain member of the root.
void RootPart::delay(double ms, rt::Callback<void()> fn) {
    stage()->scheduler().delay(ms, std::move(fn), ads_.ref());
}

} // namespace game
