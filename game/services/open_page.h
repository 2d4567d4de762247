// The one path by which the game hands an address to the system's browser.
#pragma once

#include "runtime/host.h"

#include <string>

namespace game {

/// Opens `url` in the browser as a new window when it is an http(s) address, or a page inside
/// the maker's site when that site is a folder of the game (`siteAddress`: its file:// or
/// relative address). Anything else is refused with one debug line. True when opened.
bool openPage(rt::Host& host, const std::string& url, const std::string& siteAddress);

} // namespace game
