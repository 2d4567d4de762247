// The root's construction, its set-up, the screens outside the rooms, replay and lifecycle.
#include "game/inventory/item_catalogue.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"


namespace game {

using rt::Event;
using rt::EventType;

Ads* root(const rt::Clip& c) { return c.stage() ? c.stage()->rootAs<Ads>() : nullptr; }

MyVar& myVarOf(const rt::Clip& c) {
    if (Ads* r = root(c)) return r->myVar;
    // A game clip on a stage of its own (a class drawn alone, as the fuzzers do): no game is
    // played there, so it reads and writes a record that no game shares.
    static MyVar detached;
    return detached;
}

void dropAreaOnly(rt::Clip& owner) {
    if (rt::Clip* hit = owner.child("mchit1")) {
        hit->setMouseEnabled(false);
        hit->setMouseChildren(false);
    }
}

void Ads::construct() {
    // Construction order: bind the frame actions, then the services: push, rating, video.
    setFrameAction(1, [this] { setUpFrame(); });
    setFrameAction(2, [this] { titleEntry(); });
    setFrameAction(3, [this] { instructionsEntry(); });
    for (int room = 1; room <= 6; ++room)
        setFrameAction(3 + room, [this, room] { roomEntry(room); });
    setFrameAction(10, [this] { endEntry(); });
    pushSetUp();
    ratingSetUp();
    videoSetUp();
}

void Ads::delay(double ms, std::function<void()> fn) {
    stage()->scheduler().delay(ms, std::move(fn), ref());
}

void Ads::arm(rt::Clip* c, EventType type, const std::string& key, rt::Handler h) {
    if (!c) return;
    c->setTabEnabled(false);
    c->setHandCursor(true);
    c->on(type, key, std::move(h));
}

void Ads::disarm(rt::Clip* c, EventType type, const std::string& key) {
    if (!c) return;
    c->setHandCursor(false);
    c->off(type, key);
}

void Ads::setUpFrame() {
    // 1. Connectivity: clear the result, hide the notice, list the interfaces, check, subscribe.
    hasWifi = false;
    hasMobile = false;
    if (auto* p = c("popUp")) p->setVisible(false);
    auto& host = stage()->host();
    if (auto list = host.networkInterfaces())
        for (const auto& ni : *list)
            host.debug(ni.name + " active=" + (ni.active ? "true" : "false"));
    isConnectionOn();
    stage()->on(EventType::NetworkChange, "onNetwork_ChangeHandler",
                [this](Event& e) { onNetwork_ChangeHandler(e); });
    // 2. The root never advances by itself.
    stop();
    // 3. Exact-fit scaling, top-left alignment and touch points are the stage's own rules.
    // 4. Play flags.
    gametimePause = gameStatus = timeback = timedeactive = gametimeStart = false;
    // 5. Lifecycle: activation everywhere; the rest only on an ARM processor.
    stage()->on(EventType::Activate, "onResume", [this](Event& e) { onResume(e); });
    if (host.cpuArchitecture() == "ARM") {
        stage()->on(EventType::Activate, "handleActivate", [this](Event& e) { handleActivate(e); });
        stage()->on(EventType::Deactivate, "handleDeactivate",
                    [this](Event& e) { handleDeactivate(e); });
        stage()->on(EventType::KeyDown, "handleKeys", [this](Event& e) { handleKeys(e); });
    }
    // 6. Root variables.
    array.clear();
    total = static_cast<int>(items().size());
    score = timerunss = ans = valx = valy = 0;
    once = coomonboo = abcdefgh = false;
}

void Ads::armRateButton() {
    arm(c("rateBtn"), EventType::Press, "rateHandler", [this](Event& e) { rateHandler(e); });
}

void Ads::titleEntry() {
    stop();
    armRateButton();
    arm(c("play_btn"), EventType::Press, "playNow1", [this](Event& e) { playNow1(e); });
}

void Ads::playNow1(Event&) { gotoAndStop("instrcutionpage"); }

void Ads::instructionsEntry() {
    stop();
    armRateButton();
    arm(c("next_btns"), EventType::Press, "nxtpage", [this](Event& e) { nxtpage(e); });
}

void Ads::nxtpage(Event&) {
    myVar.monopen = true;
    gametimeStart = true;
    gotoAndStop("main");
}

void Ads::endEntry() {
    stop();
    armRateButton();
    stage()->showSystemPointer(true);
    gametimeStart = false;
    gameStatus = true;
    if (auto* t = c("total_txt")) t->setText(std::to_string(score));
    if (auto* b = c("again_btn")) b->setTabEnabled(false);
    if (auto* b = c("again_btn")) b->on(EventType::Press, "playNow", [this](Event& e) { playNow(e); });
}

void Ads::playNow(Event&) {
    gametimeStart = false;
    gameStatus = false;
    myVar.reset_fun();
    resetvaribl();
    gotoAndStop("playpage");
}

void Ads::resetvaribl() {
    array.clear();
    total = static_cast<int>(items().size());
    score = timerunss = ans = 0;
    once = coomonboo = abcdefgh = false;
}

void Ads::onResume(Event&) {
    timedeactive = false;
}

void Ads::handleActivate(Event&) { stage()->host().setKeepAwake(true); }

void Ads::handleDeactivate(Event&) {
    stage()->host().stopAllSounds();
    if (gametimeStart) timedeactive = true;
}

void Ads::handleKeys(Event& e) {
    // The back key is left to the system; subscribing again changes nothing.
    if (e.keyCode == rt::kKeyBack)
        stage()->on(EventType::Deactivate, "handleDeactivate",
                    [this](Event& ev) { handleDeactivate(ev); });
}

std::optional<std::string> Ads::describeField(const std::string& name) const {
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto n = [](int v) { return std::to_string(v); };
    if (name == "gametimeStart") return b(gametimeStart);
    if (name == "timedeactive") return b(timedeactive);
    if (name == "total") return n(total);
    if (name == "score") return n(score);
    if (name == "timerunss") return n(timerunss);
    if (name == "once") return b(once);
    if (name == "coomonboo") return b(coomonboo);
    if (name == "abcdefgh") return b(abcdefgh);
    if (name == "ans") return n(ans);
    if (name == "valx") return n(valx);
    if (name == "valy") return n(valy);
    if (name == "gametimePause") return b(gametimePause);
    if (name == "timeback") return b(timeback);
    if (name == "gameStatus") return b(gameStatus);
    if (name == "hasWifi") return b(hasWifi);
    if (name == "hasMobile") return b(hasMobile);
    if (name == "downPressed") return b(downPressed);
    if (name == "DragClip") return b(DragClip);
    if (name == "RequestFilled") return b(RequestFilled);
    if (name == "zoneStr") return zoneStr;
    if (name == "clock") return b(gid != 0 && stage()->scheduler().active(gid));
    if (name == "MClip") {
        auto* m = MClip.get();
        return m ? m->name() : std::string("none");
    }
    if (name == "array") return n(static_cast<int>(array.size()));
    if (name == "inputLocked") return b(inputLocked());
    return std::nullopt;
}

} // namespace game
