// PageNotice: what the player sees when no browser took a page the game opened (the hint's
// walkthrough, the privacy page, a store page): a short notice with the page's address and an
// OK button `ok_btn`. It stands hidden on the root (`pageNotice`, from the title screen on) and
// covers the screen while shown; the address is the text field `address`.
#pragma once

#include "runtime/clip.h"

#include <cstddef>
#include <string>

namespace game {

class Ads;

class PageNotice : public rt::Clip {
  public:
    bool isKind(const void* kind) const override {
        return kind == rt::clipKind<PageNotice>() || rt::Clip::isKind(kind);
    }
    static constexpr const char* kRootName = "pageNotice";
    /// Longest line of the address as the notice writes it, in characters: at the address's
    /// size that fits the card.
    static constexpr std::size_t kLineChars = 46;

    /// Shown with `url` as its address, the OK button armed; shown again with a new address
    /// when it already is.
    void show(const std::string& url);
    /// Hidden, the OK button disarmed.
    void hide();

  protected:
    /// Frame 1: stop (its only frame).
    void construct() override;
};

/// The root's part: one debug line "No browser opened URL", then the root's notice shown with
/// the address (when the current frame places it).
void showPageNotice(Ads& root, const std::string& url);

/// `url` in lines of at most `maxChars`, broken after a '/' or before a '#' or '?' where it can
/// be, else mid-word; no line is empty.
std::string wrapAddress(const std::string& url, std::size_t maxChars);

} // namespace game
