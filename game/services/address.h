// Forms of the addresses the game deals in: web addresses, the maker's site as a folder of the
// game, and the pages under it.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// "http://" or "https://", a host name (optionally ":port"), then nothing or a path, query or
/// fragment of printable characters (no spaces, quotes, angle brackets or backslashes).
bool isWebAddress(std::string_view s);

/// "http://" or "https://", a host name and optionally ":port", and nothing after.
bool isWebOrigin(std::string_view s);

/// A relative folder path: names of letters, digits, '.', '_' and '-' joined by '/', none of
/// them "." or "..", with no leading or trailing '/'.
bool isSiteFolder(std::string_view s);

/// `page` lies inside the folder address `base` (a file:// address or a relative path): it is
/// `base` + "/" + a relative path whose names are none of them "" , "." or "..", with no query,
/// fragment or backslash.
bool isPageUnder(std::string_view page, std::string_view base);

} // namespace game
