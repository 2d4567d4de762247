// The input lock, the navigation buttons and the room change through the fade.
#include "game/rooms/room_row.h"
#include "game/shell/ads.h"

#include "runtime/stage.h"

#include <cstring>

namespace game {

using rt::Event;
using rt::EventType;

void Navigation::DisabledFunc() {
    ads_.setMouseEnabled(false);
    ads_.setMouseChildren(false);
}

void Navigation::EnabledFunc() {
    ads_.setMouseEnabled(true);
    ads_.setMouseChildren(true);
}

// Counts as locked only when both switches are off, as DisabledFunc leaves them; one alone is not
// enough.
bool Navigation::inputLocked() const {
    return !ads_.mouseEnabled() && !ads_.mouseChildren();
}

// Hides the four buttons first, then shows those that fit the current room, so outside the row
// (room 0) none remains. Up is never shown here.
void Navigation::BtnVisible_Fun() {
    auto* right = c("Right_btn");
    auto* left = c("Left_btn");
    auto* down = c("Down_btn");
    auto* up = c("Up_btn");
    for (auto* b : {right, left, down, up})
        if (b) b->setVisible(false);
    int room = ads_.roomNumber(ads_.currentLabel());
    if (room == 0) return;
    auto show = [](rt::Clip* b, const char* key, rt::Handler h) {
        if (!b) return;
        b->setVisible(true);
        b->on(EventType::Press, key, std::move(h));
    };
    // An open close-up takes the place of the side arrows: down is the only way offered.
    if (ads_.closeupViews.downPressed) {
        show(down, "Down_btnFun", [this](Event& e) { ads_.closeupViews.Down_btnFun(e); });
        return;
    }
    // Room 1 gets only the right arrow, room 6 only the left, room 3 both.
    if (room < 6) show(right, "Right_btnFun", [this](Event& e) { Right_btnFun(e); });
    if (room > 1) show(left, "Left_btnFun", [this](Event& e) { Left_btnFun(e); });
}

void Navigation::revealLeavesCloseup() {
    DisabledFunc();
    if (auto* d = c("Down_btn")) d->setVisible(false);
    ads_.closeupViews.downPressed = false;
}

void Navigation::showSideArrows(bool left) {
    if (auto* b = c("Right_btn")) b->setVisible(true);
    if (left)
        if (auto* b = c("Left_btn")) b->setVisible(true);
}

void Navigation::changeRoom(const char* target) {
    DisabledFunc();
    if (auto* f = c("BlackTween")) f->setVisible(true);
    // Copied into a string so that the callback, 100 ms later, owns its label.
    std::string label = target;
    delay(100, [this, label] {
        EnabledFunc();
        if (auto* f = c("BlackTween")) f->gotoAndPlay(2);
        ads_.gotoAndStop(label);
    });
}

void Navigation::Right_btnFun(Event&) {
    int room = ads_.roomNumber(ads_.currentLabel());
    // From room 5 this goes to roomLabel(6), "f5"; in room 6 nothing happens, as there is no room
    // 7.
    if (room >= 1 && room < kRooms) changeRoom(roomLabel(room + 1));
}

void Navigation::Left_btnFun(Event&) {
    int room = ads_.roomNumber(ads_.currentLabel());
    if (room > 1) changeRoom(roomLabel(room - 1));
}

} // namespace game
