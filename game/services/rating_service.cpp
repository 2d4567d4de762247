#include "game/services/rating_service.h"

#include "game/services/open_page.h"

namespace game {

void LocalRatingService::goToRatingsPageNow() {
    if (!page_.empty()) openPage(host_, page_, site_);
}

} // namespace game
