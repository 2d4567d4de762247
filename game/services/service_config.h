// What the app hands the game's root for its outside services: the checked settings and how
// the platform answers video requests.
#pragma once

#include "game/services/settings.h"

namespace game {

struct ServiceConfig {
    Settings settings;
    /// Headless: video requests are answered and shown videos closed only by the play
    /// script's `video` commands; elsewhere requests are answered after the fill delay.
    bool scriptedVideo = false;
};

} // namespace game
