/*
 * Opens the rating page through openPageAt; an empty page does nothing, and the noBrowser_
 * callback runs on NoBrowser but not on Refused.
 */
#include "game/services/rating_service.h"

#include "game/services/open_page.h"

namespace game {

void LocalRatingService::goToRatingsPageNow() {
    if (page_.empty()) return;
    if (openPageAt(host_, page_, site_) == PageOpen::NoBrowser && noBrowser_) noBrowser_(page_);
}

} // namespace game
