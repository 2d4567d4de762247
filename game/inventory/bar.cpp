// The inventory bar: its order, its layout and the pickup flight that brings an item in.
#include "game/inventory/item_catalogue.h"
#include "game/shell/ads.h"

#include "runtime/stage.h"

#include <algorithm>

namespace game {

using rt::EventType;

// Each step allows for a missing parent, so the result is null when the bar, its content or the
// item is not there.
rt::Clip* Ads::barItem(int id) const {
    auto* pannals = c("pannals");
    auto* content = pannals ? pannals->child("content") : nullptr;
    return content ? content->child(barName(id)) : nullptr;
}

void InventoryBar::subtakeInv(int id) {
    rt::Clip* item = ads_.barItem(id);
    rt::Clip* proxy = c("called");
    if (!item || !proxy) return;
    // The newest item goes to the front and so gets anchor nn0, while the others each move one
    // place on when funloop runs. The early return above leaves the order untouched if the clips
    // are missing.
    array.insert(array.begin(), item->ref());
    item->setY(74.2);
    // The frame must change before the picture is looked up, since the proxy shows item N on frame
    // N.
    proxy->gotoAndStop(id);
    rt::Point at = stage()->pointer();
    proxy->setPosition(at.x, at.y);
    proxy->setAlpha(1);
    if (isStack(id)) // a stack's picture, hidden when the stack last ran out
        if (auto* pic = proxy->child(barName(id))) pic->setVisible(true);
    ads_.nav.DisabledFunc();
    // 0.5 s to the centre at three times the size, 0.2 s back to size, 0.2 s into the bar.
    rt::TweenVars zoom;
    zoom.path = {{440, 230}};
    zoom.scaleX = zoom.scaleY = 3;
    // Each tween starts the next from its completion, and navigation is enabled again only after
    // the last. The callbacks hold `this`, so the bar must outlive the flight.
    zoom.onComplete = [this](rt::Clip& p) { // zoomfun1
        ads_.nav.DisabledFunc();
        rt::TweenVars shrink;
        shrink.scaleX = shrink.scaleY = 1;
        shrink.onComplete = [this](rt::Clip& p2) { // zoomfun2
            ads_.nav.DisabledFunc();
            rt::TweenVars enter;
            enter.x = 40, enter.y = 110;
            enter.ease = rt::Ease::SineIn;
            enter.onComplete = [this](rt::Clip& p3) { // forloop2
                ads_.nav.EnabledFunc();
                // The proxy is parked far to the left, then the bar is laid out again with the new
                // item.
                p3.setX(-500);
                funloop();
            };
            stage()->tweens().to(p2, 0.2, enter);
        };
        stage()->tweens().to(p, 0.2, shrink);
    };
    stage()->tweens().to(*proxy, 0.5, zoom);
}

void InventoryBar::funloop() {
    auto* pannals = c("pannals");
    auto* content = pannals ? pannals->child("content") : nullptr;
    if (!content) return;
    for (size_t k = 0; k < array.size(); ++k) {
        rt::Clip* item = array[k].get();
        rt::Clip* anchor = content->child("nn" + std::to_string(k));
        if (!item || !anchor) continue;
        // The x position jumps and only y slides, over half a second. An item whose clip is gone,
        // or an index without an anchor, is skipped.
        item->setX(anchor->x());
        rt::TweenVars slide;
        slide.y = anchor->y();
        stage()->tweens().to(*item, 0.5, slide);
    }
}

void InventoryBar::inventrys() {
    for (int id = 1; id <= total; ++id) {
        rt::Clip* item = ads_.barItem(id);
        if (!item) continue;
        // The id is stored on the clip itself as a value named "id".
        item->setValue("id", id);
        item->setTabEnabled(false);
        item->on(EventType::Press, "pannalscontentclicks",
                 [this](rt::Event& e) { pannalscontentclicks(e); });
    }
    if (auto* p = c("panel"))
        if (auto* b = p->child("btn"))
            b->on(EventType::Press, "btncloserfuns", [this](rt::Event& e) { btncloserfuns(e); });
}

} // namespace game
