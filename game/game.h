// The game's entry points for the app: its clip classes and the name of its root.
#pragma once

#include "game/services/service_config.h"
#include "runtime/stage.h"

#include <memory>

namespace game {

constexpr const char* kRootClass = "Ads";

/// Registers every behaviour class of the game with the factory, one line each. The root is
/// built with `services` (null: a root without outside services).
void registerClasses(rt::ClipFactory& factory,
                     std::shared_ptr<const ServiceConfig> services = nullptr);

} // namespace game
