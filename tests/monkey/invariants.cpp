#include "invariants.h"

#include "game/contract.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/clip_internals.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace monkey {

using game::MyVar;

namespace {

/// The bar's wood, in stage units (content/MAP.md): an item not in the bar order must lie
/// wholly outside it.
constexpr double kBarLeft = 0, kBarRight = 92;
constexpr int kSlots = 6; // anchors nn0..nn5

/// A field that only moves one way within a game: a taken counter (0 or 1) or a flag.
struct ProgressField {
    const char* name;
    const bool* flag;
    const int* number;
};

const std::vector<ProgressField>& progressFields() {
    static const std::vector<ProgressField> fields = [] {
        // Fields that go back and forth in play: the hint panel's answers, the offline state,
        // the frame to come back to, the stack counts (checked against the pieces instead).
        const std::set<std::string> notProgress = {"yes_Clicked",  "no_Clicked", "screenDismiss",
                                                   "Hint_clicked", "monopen",    "monVal",
                                                   "cframe",       "IconCount",  "LightCount"};
        std::vector<ProgressField> v;
#define TV_BOOL(n)                                                                                 \
    if (!notProgress.count(#n)) v.push_back({#n, &MyVar::n, nullptr});
#define TV_INT(n, d)                                                                               \
    if (!notProgress.count(#n)) v.push_back({#n, nullptr, &MyVar::n});
        TV_MYVAR_BOOLS(TV_BOOL)
        TV_MYVAR_INTS(TV_INT)
#undef TV_BOOL
#undef TV_INT
        return v;
    }();
    return fields;
}

/// A single item of the bar: in it exactly while taken and not yet spent.
struct SingleItem {
    int id;
    const int* taken;
    const bool* spent; ///< used on its target, or taken out by the close-up it served
};

const std::vector<SingleItem>& singleItems() {
    using M = MyVar;
    static const std::vector<SingleItem> items = {
        {2, &M::round1Num, &M::round1_hitted},
        {3, &M::scroll1Num, &M::Puzz2Done},
        {4, &M::wheelpaperNum, &M::WheelDone},
        {5, &M::hacksawbladeNum, &M::hacksawblade_hitted},
        {6, &M::hammerNum, &M::hammer_hitted},
        {7, &M::key1Num, &M::key1_hitted},
        {8, &M::screwdriverNum, &M::screwdriver_hitted},
        {9, &M::dropiconNum, &M::dropicon_hitted},
        {10, &M::key2Num, &M::key2_hitted},
        {12, &M::round2Num, &M::round2_hitted},
        {13, &M::magnetNum, &M::magnet_hitted},
        {14, &M::magnetstickNum, &M::magnetstick_hitted},
        {15, &M::key3Num, &M::key3_hitted},
        {16, &M::clothNum, &M::cloth_hitted},
        {17, &M::lensNum, &M::lens_hitted},
        {18, &M::scroll2Num, &M::Scroll2Done},
        {20, &M::tireNum, &M::BubbleDone},
        {21, &M::scroll3Num, &M::Scroll3Done},
    };
    return items;
}

/// The stick (item 11) is spent when the magnet stick is made of it.
bool stickSpent() {
    return MyVar::magnetstickNum == 1;
}

struct Stack {
    int id;
    const char* family; ///< "icon" or "light": <family>N Num taken, <family>N _hitted placed
    const int* count;
};
const Stack kStacks[] = {{1, "icon", &MyVar::IconCount}, {19, "light", &MyVar::LightCount}};

int piecesHeld(const Stack& s) {
    int held = 0;
    for (int n = 1; n <= 4; ++n) {
        std::string base = s.family + std::to_string(n);
        held += MyVar::number(base + "Num") - (MyVar::flag(base + "_hitted") ? 1 : 0);
    }
    return held;
}

bool clockHeld(const game::Ads& ads) {
    return !ads.gametimeStart || ads.timeback || ads.timedeactive || ads.gametimePause ||
           MyVar::monVal || MyVar::Hint_clicked;
}

std::string itemName(const rt::Clip* c) {
    return c ? c->name() : std::string("(gone)");
}

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    return b;
}

} // namespace

Invariants::Invariants(rt::Stage& stage)
    : stage_(stage), deadCallsAtStart_(rt::ClipInternals::deadClipCalls()) {
    lastNow_ = stage.now();
    for (const auto& f : progressFields())
        lastProgress_.push_back(f.flag ? *f.flag : *f.number);
    if (auto* ads = stage.rootAs<game::Ads>()) {
        lastLabel_ = ads->currentLabel();
        lastTimerunss_ = ads->timerunss;
        lastHeld_ = clockHeld(*ads);
    }
}

bool Invariants::fail(std::string what) {
    failure_ = std::move(what);
    return false;
}

bool Invariants::observe(bool timeOnly) {
    double dt = stage_.now() - lastNow_;
    lastNow_ = stage_.now();
    std::uint64_t dead = rt::ClipInternals::deadClipCalls();
    if (dead != deadCallsAtStart_)
        return fail("a destroyed clip was sent to a frame " +
                    std::to_string(dead - deadCallsAtStart_) + " time(s)");
    auto* ads = stage_.rootAs<game::Ads>();
    if (!ads) return fail("the root is not the game's Ads");
    bool ok = checkProgress(*ads) && checkClock(*ads, timeOnly) && checkLock(*ads, dt) &&
              checkStacks(*ads);
    if (ok) ok = checkGuard(*ads);
    if (ok && !timeOnly) ok = checkBar(*ads) && checkHeld(*ads);
    lastLabel_ = ads->currentLabel();
    return ok;
}

bool Invariants::checkGuard(game::Ads& ads) {
    // The guard is on from a press on a bar item until its drag ends, and through the tire's
    // bubbles (a clip playing a span that holds the input lock) after the tire's drop and its
    // cool-down; a release in the cool-down ends a drag too.
    if (ads.coomonboo && !ads.abcdefgh && !stage_.pointerIsDown() && !lockOwnerRunning(ads))
        return fail("the press guard is on with no finger down, no cool-down and no locking "
                    "clip playing (" +
                    itemName(ads.anothermov.get()) + " was pressed last)");
    return true;
}

bool Invariants::checkBar(game::Ads& ads) {
    rt::Clip* bar = ads.c("pannals");
    rt::Clip* content = bar ? bar->child("content") : nullptr;
    if (!content) return true; // not in a room: no bar
    const auto& array = ads.array;
    for (size_t k = 0; k < array.size(); ++k) {
        rt::Clip* item = array[k].get();
        if (!item) return fail("bar slot " + std::to_string(k) + " holds a destroyed clip");
        for (size_t j = 0; j < k; ++j)
            if (array[j].get() == item || itemName(array[j].get()) == item->name())
                return fail(item->name() + " is in the bar twice (slots " + std::to_string(j) +
                            " and " + std::to_string(k) + ")");
    }
    if (array.size() > kSlots)
        return fail("the bar holds " + std::to_string(array.size()) + " items; it has " +
                    std::to_string(kSlots) + " slots");
    bool settled = !stage_.tweens().anyRunning();
    bool pressing = ads.coomonboo;
    for (size_t k = 0; k < array.size(); ++k) {
        rt::Clip* item = array[k].get();
        rt::Clip* anchor = content->child("nn" + std::to_string(k));
        if (!anchor) return fail("no anchor nn" + std::to_string(k));
        if (settled &&
            (std::abs(item->x() - anchor->x()) > 0.01 || std::abs(item->y() - anchor->y()) > 0.01))
            return fail(item->name() + " is bar slot " + std::to_string(k) + " but stands at (" +
                        num(item->x()) + ", " + num(item->y()) + "), its anchor at (" +
                        num(anchor->x()) + ", " + num(anchor->y()) + ")");
        if (settled && !pressing && !item->visible())
            return fail(item->name() + " is bar slot " + std::to_string(k) +
                        " but hidden, with no press under way");
    }
    for (int id = 1; id <= 21; ++id) {
        rt::Clip* item = ads.barItem(id);
        if (!item) return fail("no bar item md" + std::to_string(id));
        bool inBar = std::any_of(array.begin(), array.end(),
                                 [item](const rt::ClipRef& r) { return r.get() == item; });
        if (inBar) continue;
        rt::Rect b = item->boundsOnStage();
        if (!b.empty() && b.right() > kBarLeft && b.x < kBarRight && item->visible())
            return fail(item->name() + " is not in the bar order but stands in the bar at x " +
                        num(b.x) + ".." + num(b.right()));
    }
    return true;
}

bool Invariants::checkHeld(game::Ads& ads) {
    if (!ads.c("pannals")) return true;
    auto inBar = [&ads](int id) {
        rt::Clip* item = ads.barItem(id);
        return std::any_of(ads.array.begin(), ads.array.end(),
                           [item](const rt::ClipRef& r) { return item && r.get() == item; });
    };
    auto check = [&](int id, bool held) {
        if (held == inBar(id)) return true;
        return fail("md" + std::to_string(id) +
                    (held ? " is held but not in the bar" : " is in the bar but not held"));
    };
    for (const auto& s : singleItems())
        if (!check(s.id, *s.taken == 1 && !*s.spent)) return false;
    if (!check(11, MyVar::stick1Num == 1 && !stickSpent())) return false;
    for (const auto& s : kStacks)
        if (!check(s.id, piecesHeld(s) >= 1)) return false;
    return true;
}

bool Invariants::checkStacks(game::Ads& ads) {
    rt::Clip* proxy = ads.proxy();
    bool dragOpen = stage_.hasHandler(rt::EventType::Release, "hitfunscheck");
    for (const auto& s : kStacks) {
        int count = *s.count;
        int held = piecesHeld(s);
        std::string name = std::string(s.family) + "s";
        if (count < 0 || count > 4)
            return fail(name + " count is " + std::to_string(count) + ", outside 0..4");
        bool inHand = dragOpen && proxy && static_cast<int>(proxy->value("id")) == s.id;
        int want = inHand ? held - 1 : held;
        if (count != want)
            return fail(name + " count is " + std::to_string(count) + " with " +
                        std::to_string(held) + " piece(s) held" + (inHand ? ", one in hand" : ""));
    }
    return true;
}

bool Invariants::lockOwnerRunning(rt::Clip& root) const {
    static std::unordered_map<std::string, const game::contract::ClassNeeds*> spans;
    std::vector<rt::ClipRef> playing;
    rt::ClipInternals::collectPlaying(root, playing);
    for (auto& r : playing) {
        rt::Clip* c = r.get();
        if (!c) continue;
        const std::string& cls = c->clipClass().name;
        auto it = spans.find(cls);
        if (it == spans.end()) it = spans.emplace(cls, game::contract::needsOf(cls)).first;
        if (!it->second) continue;
        for (const auto& s : it->second->lockSpans)
            if (c->currentFrame() >= s.first && c->currentFrame() < s.last) return true;
    }
    return false;
}

bool Invariants::checkLock(game::Ads& ads, double dt) {
    if (!ads.inputLocked() || stage_.tweens().anyRunning() || lockOwnerRunning(ads)) {
        lockIdleMs_ = 0;
        return true;
    }
    lockIdleMs_ += dt;
    if (lockIdleMs_ > kLockIdleLimitMs)
        return fail("the input lock has been on for " + num(lockIdleMs_) +
                    " ms with no tween running and no locking clip playing (root at " +
                    ads.currentLabel() + ")");
    return true;
}

bool Invariants::checkProgress(game::Ads& ads) {
    // The replay (again_btn on the end screen) resets every field and the clock.
    bool replayed = lastLabel_ == "finalpages" && ads.currentLabel() != "finalpages";
    const auto& fields = progressFields();
    for (size_t k = 0; k < fields.size(); ++k) {
        const auto& f = fields[k];
        int now = f.flag ? *f.flag : *f.number;
        if (f.number && (now < 0 || now > 1))
            return fail(std::string(f.name) + " is " + std::to_string(now) + ", not 0 or 1");
        if (now < lastProgress_[k] && !replayed)
            return fail(std::string(f.name) + " went back from " +
                        std::to_string(lastProgress_[k]) + " to " + std::to_string(now) +
                        " within a game");
        lastProgress_[k] = now;
    }
    if (ads.timerunss < lastTimerunss_ && !replayed)
        return fail("timerunss went back from " + std::to_string(lastTimerunss_) + " to " +
                    std::to_string(ads.timerunss) + " within a game");
    return true;
}

bool Invariants::checkClock(game::Ads& ads, bool timeOnly) {
    bool held = clockHeld(ads);
    bool ok = true;
    if (timeOnly && held && lastHeld_ && ads.timerunss != lastTimerunss_)
        ok = fail("the clock counted from " + std::to_string(lastTimerunss_) + " to " +
                  std::to_string(ads.timerunss) + " while held (gametimeStart " +
                  (ads.gametimeStart ? "true" : "false") + ", timeback " +
                  (ads.timeback ? "true" : "false") + ", timedeactive " +
                  (ads.timedeactive ? "true" : "false") + ", paused " +
                  (ads.gametimePause ? "true" : "false") + ", offline " +
                  (MyVar::monVal ? "true" : "false") + ", hint " +
                  (MyVar::Hint_clicked ? "true" : "false") + ")");
    lastHeld_ = held;
    lastTimerunss_ = ads.timerunss;
    return ok;
}

} // namespace monkey
