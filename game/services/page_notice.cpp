/*
 * Shows and hides a notice holding an address that no browser took, and breaks that address into
 * lines that fit.
 */
#include "game/services/page_notice.h"

#include "game/shell/ads.h"

#include "runtime/stage.h"

namespace game {

void PageNotice::construct() {
    setFrameAction(1, [this] { stop(); });
}

void PageNotice::show(const std::string& url) {
    if (rt::Clip* a = child("address")) a->setText(wrapAddress(url, kLineChars));
    setVisible(true);
    Ads::arm(child("ok_btn"), rt::EventType::Click, "pageNoticeOk", [this](rt::Event&) { hide(); });
}

void PageNotice::hide() {
    setVisible(false);
    Ads::disarm(child("ok_btn"), rt::EventType::Click, "pageNoticeOk");
}

void showPageNotice(Ads& root, const std::string& url) {
    if (rt::Stage* s = root.stage()) s->host().debug("No browser opened " + url);
    if (auto* notice = rt::clipAs<PageNotice>(root.c(PageNotice::kRootName))) notice->show(url);
}

std::string wrapAddress(const std::string& url, std::size_t maxChars) {
    // A width of zero would never advance the loop below.
    if (maxChars == 0) return url;
    std::string out;
    std::size_t start = 0;
    while (url.size() - start > maxChars) {
        // The last good break inside the line: after a '/', or before a '#' or '?'.
        std::size_t cut = 0;
        // Later breaks overwrite earlier ones, so the line is as long as possible. "ab/cdef" at
        // width 4 cuts at 3, giving "ab/" and "cdef".
        for (std::size_t i = start + 1; i <= start + maxChars; ++i) {
            if (url[i - 1] == '/') cut = i;
            if (i < url.size() && (url[i] == '#' || url[i] == '?')) cut = i;
        }
        // With no break found, a full-width cut keeps the loop advancing.
        if (cut <= start) cut = start + maxChars;
        out.append(url, start, cut - start).push_back('\n');
        start = cut;
    }
    out.append(url, start);
    return out;
}

} // namespace game
