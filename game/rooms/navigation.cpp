// The input lock, the navigation buttons and the room change through the fade.
#include "game/rooms/room_row.h"
#include "game/shell/ads.h"

#include "runtime/stage.h"

#include <cstring>

namespace game {

using rt::Event;
using rt::EventType;

int Ads::roomNumber(const std::string& label) { return roomOfLabel(label); }

void Ads::DisabledFunc() {
    setMouseEnabled(false);
    setMouseChildren(false);
}

void Ads::EnabledFunc() {
    setMouseEnabled(true);
    setMouseChildren(true);
}

void Ads::BtnVisible_Fun() {
    auto* right = c("Right_btn");
    auto* left = c("Left_btn");
    auto* down = c("Down_btn");
    auto* up = c("Up_btn");
    for (auto* b : {right, left, down, up})
        if (b) b->setVisible(false);
    int room = roomNumber(currentLabel());
    if (room == 0) return;
    auto show = [this](rt::Clip* b, const char* key, void (Ads::*fn)(Event&)) {
        if (!b) return;
        b->setVisible(true);
        b->on(EventType::Press, key, [this, fn](Event& e) { (this->*fn)(e); });
    };
    if (downPressed) {
        show(down, "Down_btnFun", &Ads::Down_btnFun);
        return;
    }
    if (room < 6) show(right, "Right_btnFun", &Ads::Right_btnFun);
    if (room > 1) show(left, "Left_btnFun", &Ads::Left_btnFun);
}

void Ads::revealLeavesCloseup() {
    DisabledFunc();
    if (auto* d = c("Down_btn")) d->setVisible(false);
    downPressed = false;
}

void Ads::showSideArrows(bool left) {
    if (auto* b = c("Right_btn")) b->setVisible(true);
    if (left)
        if (auto* b = c("Left_btn")) b->setVisible(true);
}

void Ads::changeRoom(const char* target) {
    DisabledFunc();
    if (auto* f = c("BlackTween")) f->setVisible(true);
    std::string label = target;
    delay(100, [this, label] {
        EnabledFunc();
        if (auto* f = c("BlackTween")) f->gotoAndPlay(2);
        gotoAndStop(label);
    });
}

void Ads::Right_btnFun(Event&) {
    int room = roomNumber(currentLabel());
    if (room >= 1 && room < kRooms) changeRoom(roomLabel(room + 1));
}

void Ads::Left_btnFun(Event&) {
    int room = roomNumber(currentLabel());
    if (room > 1) changeRoom(roomLabel(room - 1));
}

} // namespace game
