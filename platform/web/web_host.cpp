#include "platform/web/web_host.h"

#include <emscripten/emscripten.h>

// The page's half of each call lives in web/page.js (TollivarPage); these are the crossings.
// clang-format off
EM_JS(int, tv_js_is_phone_or_tablet, (), { return TollivarPage.isPhoneOrTablet() ? 1 : 0; });
EM_JS(void, tv_js_keep_awake, (int on), { TollivarPage.keepAwake(!!on); });
EM_JS(void, tv_js_set_cursor, (int kind), { TollivarPage.setCursor(kind); });
EM_JS(int, tv_js_online, (), { return navigator.onLine === false ? 0 : 1; });
// 0 when the page cannot open windows at all (no window.open, as in an embedded web view
// without one), its opener threw, or the browser let no window through.
EM_JS(int, tv_js_open_url, (const char* url), {
  if (typeof window.open !== 'function') return 0;
  try { return TollivarPage.openUrl(UTF8ToString(url)) === false ? 0 : 1; }
  catch (e) { console.log('openUrl: ' + e); return 0; }
});
EM_JS(void, tv_js_debug, (const char* line), { console.log(UTF8ToString(line)); });
// clang-format on

namespace {
enum CursorKind { kDefault = 0, kHand = 1, kNone = 2 };
} // namespace

WebHost::WebHost() : architecture_(tv_js_is_phone_or_tablet() ? "ARM" : "wasm") {}

void WebHost::setKeepAwake(bool on) {
    keepAwake_ = on;
    tv_js_keep_awake(on);
}

void WebHost::showSystemPointer(bool shown) {
    pointerShown_ = shown;
    applyCursor();
}

void WebHost::setCursor(rt::Cursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    applyCursor();
}

void WebHost::applyCursor() {
    tv_js_set_cursor(!pointerShown_ ? kNone : cursor_ == rt::Cursor::Hand ? kHand : kDefault);
}

bool WebHost::online() {
    return forcedOnline_ ? *forcedOnline_ : tv_js_online() != 0;
}

std::optional<std::vector<rt::NetInterface>> WebHost::networkInterfaces() {
    return std::vector<rt::NetInterface>{{"browser", online()}};
}

bool WebHost::openUrl(const std::string& url) {
    if (tv_js_open_url(url.c_str()) == 0) return false;
    urls_.push_back(url);
    return true;
}

void WebHost::debug(const std::string& line) {
    if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin(), lines_.begin() + kMaxLines / 10);
    lines_.push_back(line);
    tv_js_debug(line.c_str());
}
