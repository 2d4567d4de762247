// The first-room set-up, the play clock with its score, the pause, and allremovedfuns.
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <cstdio>

namespace game {

using rt::Event;
using rt::EventType;

// Runs in full once per game: later entries to room 1 return at the first line and so keep the
// score and the running interval. resetvaribl() clears once for the next game.
void PlayClock::coomonfunscalls() {
    if (once) return;
    if (auto* p = c("popUp")) p->setVisible(false);
    ads_.connectivity.isConnectionOn();
    if (auto* w = c("watch_vid")) w->setVisible(false);
    Ads::arm(c("walk_btn"), EventType::Click, "walk_fun",
             [this](Event& e) { ads_.services.walk_fun(e); });
    if (auto* b = c("BlackTween")) b->setVisible(false);
    once = true;
    score = 0;
    if (auto* p = c("pauseBg")) p->setVisible(false);
    // A new game never starts with the clock held behind a hidden overlay: a game that ended
    // paused would otherwise carry the pause into the next one.
    gametimePause = false;
    if (auto* p = c("pause_btn")) p->gotoAndStop(1);
    // gid is overwritten here, so the interval of an earlier game has to be cancelled by
    // allremovedfuns() first; otherwise two would count at once.
    gid = stage()->scheduler().interval(
        1000, [this] { gametimer(); }, ads_.ref());
    for (const char* n : {"pause_btn", "Right_btn", "Left_btn", "Up_btn", "Down_btn", "pannals"})
        if (auto* b = c(n)) b->setHandCursor(true), b->setTabEnabled(false);
    if (auto* p = c("panel"))
        if (auto* b = p->child("btn")) b->setTabEnabled(false);
    if (auto* b = c("Right_btn"))
        b->on(EventType::Press, "Right_btnFun", [this](Event& e) { ads_.nav.Right_btnFun(e); });
    if (auto* b = c("Left_btn"))
        b->on(EventType::Press, "Left_btnFun", [this](Event& e) { ads_.nav.Left_btnFun(e); });
    if (auto* b = c("Down_btn"))
        b->on(EventType::Press, "Down_btnFun",
              [this](Event& e) { ads_.closeupViews.Down_btnFun(e); });
    if (auto* b = c("pause_btn"))
        b->on(EventType::Press, "pauseGame", [this](Event& e) { pauseGame(e); });
    ads_.bar.inventrys();
}

// The interval keeps ticking while the clock is held; each condition just makes the tick pass
// uncounted. After 125 counted seconds timerunss / 60 is 2 and the remainder 5, so the text is
// "02:05" and the score 875.
void PlayClock::gametimer() {
    bool counts = gametimeStart && !timeback && !timedeactive && !gametimePause && !myVar.monVal &&
                  !myVar.Hint_clicked;
    if (!counts) return;
    ++timerunss;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", timerunss / 60, timerunss % 60);
    score += 7;
    if (auto* t = c("timer_txt")) t->setText(text);
}

// Flips between play and pause without touching the interval: gametimer() reads the flag, and the
// button rests on frame 2 while paused.
void PlayClock::pauseGame(Event&) {
    auto* bg = c("pauseBg");
    auto* btn = c("pause_btn");
    if (!gametimePause) {
        if (bg) bg->setVisible(true);
        gametimePause = true;
        if (btn) btn->gotoAndStop(2);
    } else {
        gametimePause = false;
        if (btn) btn->gotoAndStop(1);
        if (bg) bg->setVisible(false);
    }
}

// Each off() must repeat the event type and key used when the handler was attached. once stays
// true, so entering room 1 does not attach these handlers again until resetvaribl() has run.
void PlayClock::allremovedfuns() {
    stage()->scheduler().cancel(gid);
    if (auto* b = c("Right_btn")) b->off(EventType::Press, "Right_btnFun");
    if (auto* b = c("Left_btn")) b->off(EventType::Press, "Left_btnFun");
    if (auto* b = c("Down_btn")) b->off(EventType::Press, "Down_btnFun");
    if (auto* b = c("pause_btn")) b->off(EventType::Press, "pauseGame");
    for (int id = 1; id <= ads_.bar.total; ++id)
        Ads::disarm(ads_.barItem(id), EventType::Press, "pannalscontentclicks");
    stage()->off(EventType::Release, "hitfunscheck");
}

} // namespace game
