// The root: its construction, its set-up, the screens outside the rooms, the room entry, replay
// and lifecycle.
#include "game/inventory/item_catalogue.h"
#include "game/rooms/room_row.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

namespace game {

using rt::Event;
using rt::EventType;

// A clip that is not on a stage gives nullptr too, so callers check the result before using it.
Ads* root(const rt::Clip& c) {
    return c.stage() ? rt::clipAs<Ads>(c.stage()->root()) : nullptr;
}

MyVar& detachedMyVar() {
    // One record for the whole process, built on first use: what one detached clip changes, the
    // next one sees.
    static MyVar detached;
    return detached;
}

MyVar& myVarOf(const rt::Clip& c) {
    if (Ads* r = root(c)) return r->myVar;
    return detachedMyVar();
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
    // Rooms 1..6 sit on frames 4..9, so room 6 is bound to frame 3 + 6 = 9. `room` is captured by
    // value, which lets each action keep its own number after the loop ends.
    for (int room = 1; room <= 6; ++room)
        setFrameAction(3 + room, [this, room] { roomEntry(room); });
    setFrameAction(10, [this] { endEntry(); });
    services.pushSetUp();
    services.ratingSetUp();
    services.videoSetUp();
}

// Null is accepted so that callers can pass c("...") directly, even when the current frame does
// not place that child.
void Ads::arm(rt::Clip* c, EventType type, const std::string& key, rt::Handler h) {
    if (!c) return;
    c->setTabEnabled(false);
    c->setHandCursor(true);
    c->on(type, key, std::move(h));
}

// The focus order is not restored: a control that was armed once stays out of it.
void Ads::disarm(rt::Clip* c, EventType type, const std::string& key) {
    if (!c) return;
    c->setHandCursor(false);
    c->off(type, key);
}

void Ads::setUpFrame() {
    // 1. Connectivity: clear the result, hide the notice, list the interfaces, check, subscribe.
    connectivity.hasWifi = false;
    connectivity.hasMobile = false;
    if (auto* p = c("popUp")) p->setVisible(false);
    auto& host = stage()->host();
    // A platform that cannot list its interfaces gives no list, and then nothing is logged.
    if (auto list = host.networkInterfaces())
        for (const auto& ni : *list)
            host.debug(ni.name + " active=" + (ni.active ? "true" : "false"));
    // While `once` and `monopen` are both false, before play, an offline result is only recorded
    // and no notice is scheduled.
    connectivity.isConnectionOn();
    stage()->on(EventType::NetworkChange, "onNetwork_ChangeHandler",
                [this](Event& e) { connectivity.onNetwork_ChangeHandler(e); });
    // 2. The root never advances by itself.
    stop();
    // 3. Exact-fit scaling, top-left alignment and touch points are the stage's own rules.
    // 4. Play flags.
    clock.gametimePause = clock.gameStatus = clock.timeback = clock.timedeactive =
        clock.gametimeStart = false;
    // 5. Lifecycle: activation everywhere; the rest only on an ARM processor.
    stage()->on(EventType::Activate, "onResume", [this](Event& e) { onResume(e); });
    // On other processors handleDeactivate() is not subscribed here, so a deactivation neither
    // stops the sounds through it nor raises `timedeactive`.
    if (host.cpuArchitecture() == "ARM") {
        stage()->on(EventType::Activate, "handleActivate", [this](Event& e) { handleActivate(e); });
        stage()->on(EventType::Deactivate, "handleDeactivate",
                    [this](Event& e) { handleDeactivate(e); });
        stage()->on(EventType::KeyDown, "handleKeys", [this](Event& e) { handleKeys(e); });
    }
    // 6. Root variables.
    bar.array.clear();
    // Taken from the catalogue's size, so an added item is counted without a change here;
    // resetvaribl() does the same.
    bar.total = static_cast<int>(items().size());
    clock.score = clock.timerunss = bar.ans = bar.valx = bar.valy = 0;
    clock.once = bar.coomonboo = bar.abcdefgh = false;
}

rt::Clip* Ads::roomContainer(int room) const {
    return c("Clip" + std::to_string(room));
}

int Ads::roomNumber(const std::string& label) {
    return roomOfLabel(label);
}

// Room 1 first does set-up that the other rooms lack; then each room gets its navigation buttons,
// its close-ups and at most one pickup.
void Ads::roomEntry(int room) {
    stop();
    if (room == 1) {
        if (auto* w = c("watch_vid")) w->setVisible(false);
        arm(c("walk_btn"), EventType::Click, "walk_fun",
            [this](Event& e) { services.walk_fun(e); });
        services.armRateButton();
        bar.DragClip = false;
        closeupViews.downPressed = false;
        // Reached on each entry to room 1, also when the player walks back into it; `once` records
        // that the set-up has already run in this game.
        clock.coomonfunscalls();
    }
    nav.BtnVisible_Fun();
    closeupViews.BgFun(room);
    // The pickup numbers do not follow the room numbers: icon2 lies in room 3 and icon3 in room 4.
    // Room 5 offers no pickup here and falls to the default.
    switch (room) {
    case 1:
        pickups.iconPickup("icon1", myVar.icon1Num, &RoomPickups::icon1Fun);
        break;
    case 2:
        pickups.offerPickup("scroll1", myVar.scroll1Num, EventType::Click,
                            &RoomPickups::scroll1Fun);
        break;
    case 3:
        pickups.iconPickup("icon2", myVar.icon2Num, &RoomPickups::icon2Fun);
        break;
    case 4:
        pickups.iconPickup("icon3", myVar.icon3Num, &RoomPickups::icon3Fun);
        break;
    case 6:
        pickups.offerPickup("hammer", myVar.hammerNum, EventType::Click, &RoomPickups::hammerFun);
        break;
    default:
        break;
    }
}

void Ads::titleEntry() {
    stop();
    services.armRateButton();
    arm(c("play_btn"), EventType::Press, "playNow1", [this](Event& e) { playNow1(e); });
}

void Ads::playNow1(Event&) {
    gotoAndStop("instrcutionpage");
}

void Ads::instructionsEntry() {
    stop();
    services.armRateButton();
    arm(c("next_btns"), EventType::Press, "nxtpage", [this](Event& e) { nxtpage(e); });
}

// Both flags go up before the frame change, so that room 1's entry, which calls coomonfunscalls(),
// finds them set. From here on `monopen` also lets an offline check schedule its notice.
void Ads::nxtpage(Event&) {
    myVar.monopen = true;
    clock.gametimeStart = true;
    gotoAndStop("main");
}

void Ads::endEntry() {
    stop();
    services.armRateButton();
    stage()->showSystemPointer(true);
    // With `gametimeStart` down, going to the background from the end screen no longer raises
    // `timedeactive`.
    clock.gametimeStart = false;
    clock.gameStatus = true;
    if (auto* t = c("total_txt")) t->setText(std::to_string(clock.score));
    if (auto* b = c("again_btn")) b->setTabEnabled(false);
    // Attached without arm(), so the button is given no hand cursor here.
    if (auto* b = c("again_btn"))
        b->on(EventType::Press, "playNow", [this](Event& e) { playNow(e); });
}

// The root lives on through a replay, so progress is cleared by hand before the frame change: the
// record by reset_fun(), the parts' fields by resetvaribl(). A field that neither of them nor this
// method touches keeps its value into the next game.
void Ads::playNow(Event&) {
    clock.gametimeStart = false;
    clock.gameStatus = false;
    myVar.reset_fun();
    resetvaribl();
    gotoAndStop("playpage");
}

// Repeats step 6 of setUpFrame() except for `valx` and `valy`, which keep their last values. A new
// per-game counter has to be cleared in both places.
void Ads::resetvaribl() {
    bar.array.clear();
    bar.total = static_cast<int>(items().size());
    clock.score = clock.timerunss = bar.ans = 0;
    clock.once = bar.coomonboo = bar.abcdefgh = false;
}

// On ARM this shares the Activate event with handleActivate(); on other processors it is the one
// Activate handler that setUpFrame() subscribes.
void Ads::onResume(Event&) {
    clock.timedeactive = false;
}

void Ads::handleActivate(Event&) {
    stage()->host().setKeepAwake(true);
}

void Ads::handleDeactivate(Event&) {
    stage()->host().stopAllSounds();
    // Raised only during play: leaving from the title or the instructions stops the sounds but
    // does not set it.
    if (clock.gametimeStart) clock.timedeactive = true;
}

void Ads::handleKeys(Event& e) {
    // The back key is left to the system; subscribing again changes nothing.
    if (e.keyCode == rt::kKeyBack)
        stage()->on(EventType::Deactivate, "handleDeactivate",
                    [this](Event& ev) { handleDeactivate(ev); });
}

// Names are matched exactly, case included, and nullopt means an unknown name, not an empty value.
std::optional<std::string> Ads::describeField(const std::string& name) const {
    auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    auto n = [](int v) { return std::to_string(v); };
    if (name == "gametimeStart") return b(clock.gametimeStart);
    if (name == "timedeactive") return b(clock.timedeactive);
    if (name == "total") return n(bar.total);
    if (name == "score") return n(clock.score);
    if (name == "timerunss") return n(clock.timerunss);
    if (name == "once") return b(clock.once);
    if (name == "coomonboo") return b(bar.coomonboo);
    if (name == "abcdefgh") return b(bar.abcdefgh);
    if (name == "ans") return n(bar.ans);
    if (name == "valx") return n(bar.valx);
    if (name == "valy") return n(bar.valy);
    if (name == "gametimePause") return b(clock.gametimePause);
    if (name == "timeback") return b(clock.timeback);
    if (name == "gameStatus") return b(clock.gameStatus);
    if (name == "hasWifi") return b(connectivity.hasWifi);
    if (name == "hasMobile") return b(connectivity.hasMobile);
    if (name == "downPressed") return b(closeupViews.downPressed);
    if (name == "DragClip") return b(bar.DragClip);
    if (name == "RequestFilled") return b(services.RequestFilled);
    if (name == "zoneStr") return services.zoneStr;
    // A stored id may outlast its timer, so the scheduler is asked as well; an id of 0 means no
    // timer and skips the question.
    if (name == "clock") return b(clock.gid != 0 && stage()->scheduler().active(clock.gid));
    if (name == "MClip") {
        auto* m = closeupViews.MClip.get();
        return m ? m->name() : std::string("none");
    }
    // The number of entries, not their contents: three entries read "3".
    if (name == "array") return n(static_cast<int>(bar.array.size()));
    if (name == "inputLocked") return b(nav.inputLocked());
    return std::nullopt;
}

} // namespace game
