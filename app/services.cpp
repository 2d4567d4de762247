/*
 * Builds the service settings for a root, either from a file on disk or from text already read.
 */
#include "app/services.h"

#include "game/game.h"
#include "game/services/settings.h"

std::shared_ptr<const game::ServiceConfig> loadServices(const ServiceSource& from) {
    // A null result means no services; naming a file lets another root have them.
    if (!from.fileNamed && from.rootClass != game::kRootClass) return nullptr;
    auto cfg = std::make_shared<game::ServiceConfig>();
    cfg->settings = game::loadSettings(from.file);
    // Needs makerSite, so the settings must be loaded first.
    cfg->settings.siteAddress = game::resolveSite(cfg->settings.makerSite, from.rootDir);
    cfg->scriptedVideo = from.scriptedVideo;
    return cfg;
}

std::shared_ptr<const game::ServiceConfig> pageServices(const ServiceSource& from,
                                                        const std::optional<std::string>& text,
                                                        const std::string& why) {
    // The same rule as loadServices, so both entries agree on which roots get services.
    if (!from.fileNamed && from.rootClass != game::kRootClass) return nullptr;
    auto cfg = std::make_shared<game::ServiceConfig>();
    cfg->settings = game::settingsOfFile(text, why, from.file); // its site as written
    cfg->scriptedVideo = from.scriptedVideo;
    return cfg;
}
