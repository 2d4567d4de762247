/*
 * Decides whether an address may go to the system's browser and reports the outcome. A web address
 * passes outright; a page under siteAddress passes when the site is not itself a web address.
 * Anything else is refused with a debug line before the host is asked to open it.
 */
#include "game/services/open_page.h"

#include "game/services/address.h"

#include <string_view>

namespace game {

namespace {

/// `url` without a last "#fragment" of letters, digits and '-'; as it is when it has none.
std::string_view withoutFragment(std::string_view url) {
    // Just the last '#' is considered, and an empty or odd fragment leaves the url whole:
    // "a.html#step-2" becomes "a.html", but "a.html#x/y" stays as it is.
    std::size_t hash = url.rfind('#');
    if (hash == std::string_view::npos) return url;
    std::string_view frag = url.substr(hash + 1);
    if (frag.empty()) return url;
    for (char c : frag) {
        bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (!ok) return url;
    }
    return url.substr(0, hash);
}

} // namespace

PageOpen openPageAt(rt::Host& host, const std::string& url, const std::string& siteAddress) {
    // The fragment is cut for this check alone; the host is given the url with its fragment.
    bool sitePage = !isWebAddress(siteAddress) && isPageUnder(withoutFragment(url), siteAddress);
    if (!isWebAddress(url) && !sitePage) {
        host.debug("openUrl refused: \"" + url +
                   "\" is neither http(s) nor a page of the game's own site");
        return PageOpen::Refused;
    }
    return host.openUrl(url) ? PageOpen::Opened : PageOpen::NoBrowser;
}

bool openPage(rt::Host& host, const std::string& url, const std::string& siteAddress) {
    return openPageAt(host, url, siteAddress) == PageOpen::Opened;
}

} // namespace game
