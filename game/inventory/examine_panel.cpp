// The examine panel's close button and the removal of spent items from the bar.
#include "game/shell/ads.h"

namespace game {

void InventoryBar::closePanel() {
    DragClip = false;
    if (rt::Clip* p = c("panel")) {
        p->setPosition(1500, 230);
        p->gotoAndStop(1);
    }
}

void InventoryBar::removeFromBar(int id) {
    rt::Clip* item = ads_.barItem(id);
    if (!item) return;
    item->setX(1500);
    eraseFromArray(item);
    funloop();
}

void InventoryBar::TireTakeFun() {
    removeFromBar(20);
    if (rt::Clip* p = proxy())
        if (rt::Clip* pic = p->child("md20")) pic->setVisible(false);
}

} // namespace game
