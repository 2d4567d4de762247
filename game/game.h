// The game's entry points for the app: its clip classes and the name of its root.
#pragma once

#include "runtime/stage.h"

namespace game {

constexpr const char* kRootClass = "Ads";

/// Registers every behaviour class of the game with the factory, one line each.
void registerClasses(rt::ClipFactory& factory);

} // namespace game
