#include "game/services/open_page.h"

#include "game/services/address.h"

namespace game {

bool openPage(rt::Host& host, const std::string& url, const std::string& siteAddress) {
    bool sitePage = !isWebAddress(siteAddress) && isPageUnder(url, siteAddress);
    if (!isWebAddress(url) && !sitePage) {
        host.debug("openUrl refused: \"" + url +
                   "\" is neither http(s) nor a page of the game's own site");
        return false;
    }
    host.openUrl(url);
    return true;
}

} // namespace game
