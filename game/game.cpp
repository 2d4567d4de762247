#include "game/game.h"

namespace game {

void registerClasses(rt::ClipFactory& factory) {
    (void)factory; // the game's behaviour classes register here
}

} // namespace game
