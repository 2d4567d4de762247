// The one path by which the game hands an address to the system's browser.
#pragma once

#include "runtime/host.h"

#include <string>

namespace game {

enum class PageOpen {
    Opened,    ///< handed to the browser
    Refused,   ///< not an address the game opens (one debug line says why)
    NoBrowser, ///< no browser took it
};

/// Opens `url` in the browser as a new window when it is an http(s) address, or a page inside
/// the maker's site when that site is a folder of the game (`siteAddress`: its file:// or
/// relative address), with or without a fragment of letters, digits and '-' ("#step").
/// Anything else is refused with one debug line.
PageOpen openPageAt(rt::Host& host, const std::string& url, const std::string& siteAddress);

/// openPageAt(...) == PageOpen::Opened.
bool openPage(rt::Host& host, const std::string& url, const std::string& siteAddress);

} // namespace game
