// Loading the outside services' settings for the root, shared by the native and the web entry.
#pragma once

#include "game/services/service_config.h"

#include <memory>
#include <optional>
#include <string>

/// Where the settings come from and how the services behave.
struct ServiceSource {
    std::string rootClass;      ///< the root being built
    std::string file;           ///< the settings file to read
    bool fileNamed = false;     ///< the file was asked for (a root other than the game's reads it)
    std::string rootDir;        ///< resolves a folder site (resolveSite); "" beside the page
    bool scriptedVideo = false; ///< the local video service answers play scripts only
};

/// The root's services: none for a root other than the game's without a named file, else the
/// settings of `file` with the maker's site resolved. Throws game::SettingsError.
std::shared_ptr<const game::ServiceConfig> loadServices(const ServiceSource& from);
/// The same beside the page, whose files are read already: `text` the settings file's, or
/// nullopt with `why` as rt::readTextFile gives it; a folder site stays relative to the page
/// (`from.rootDir` is not used).
std::shared_ptr<const game::ServiceConfig> pageServices(const ServiceSource& from,
                                                        const std::optional<std::string>& text,
                                                        const std::string& why);
