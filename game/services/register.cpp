/*
 * Pairs each of the services' clip classes with the name string under which the clip factory knows
 * it; a changed spelling breaks the pairing.
 */
#include "game/services/page_notice.h"
#include "game/services/service_clips.h"
#include "game/services/video_card.h"

namespace game {

void registerServiceClasses(rt::ClipFactory& f) {
    f.add<HintPanelButtons>("Symbol2copy17_117");
    f.add<MoreGamesPanel>("morebg_7copy_8");
    f.add<PrivacyLink>("Symbol109copy_25");
    f.add<Scroller>("river_77");
    f.add<HintVideoCard>("HintVideoCard");
    f.add<PageNotice>("PageNotice");
}

} // namespace game
