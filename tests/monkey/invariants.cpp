/*
 * Compares the game's live state with rules that must hold at any moment, and reports the first
 * one broken as a sentence. Each observe call runs a chain of checks on the root Ads object; a
 * failing check stores its message through fail and stops the chain. Some checks look only at the
 * present state, while the progress, clock and lock checks compare it with values kept from the
 * previous call, so the order in which those values are read and refreshed matters. Calls where
 * only time passed skip the bar, held-item and close-up checks.
 */
#include "invariants.h"

#include "game/contract.h"
#include "game/inventory/item_catalogue.h"
#include "game/rooms/closeup_catalogue.h"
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
    // Just one of the two member pointers is set; the null one tells readers which kind of field
    // this is.
    bool MyVar::*flag;
    int MyVar::*number;
};

// Built once, from the game's own field lists, so a field added there is tracked unless it is
// named in the exclusions. The order is fixed, and lastProgress_ is indexed in step with it.
const std::vector<ProgressField>& progressFields() {
    static const std::vector<ProgressField> fields = [] {
        // Fields that go back and forth in play: the hint panel's answers, the offline state,
        // the frame to come back to, the stack counts (checked against the pieces instead).
        const std::set<std::string> notProgress = {"yes_Clicked",  "no_Clicked", "screenDismiss",
                                                   "Hint_clicked", "monopen",    "monVal",
                                                   "cframe",       "IconCount",  "LightCount"};
        std::vector<ProgressField> v;
// The field's name serves both as text, for the exclusion lookup and the messages, and as the
// member to point at.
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

// One condition is enough to hold the clock, and a clock that has not started counts as held.
bool clockHeld(const game::Ads& ads) {
    return !ads.clock.gametimeStart || ads.clock.timeback || ads.clock.timedeactive ||
           ads.clock.gametimePause || ads.myVar.monVal || ads.myVar.Hint_clicked;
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
    // The starting values are taken here so that the first observe has something to compare with.
    // The dead-call count is likewise a baseline: only calls beyond it are reported.
    lastNow_ = stage.now();
    if (auto* ads = stage.rootAs<game::Ads>()) {
        for (const auto& f : progressFields())
            lastProgress_.push_back(f.flag ? ads->myVar.*f.flag : ads->myVar.*f.number);
        lastLabel_ = ads->currentLabel();
        lastTimerunss_ = ads->clock.timerunss;
        lastHeld_ = clockHeld(*ads);
    }
}

// Returns false every time, so a check can record its message and leave in one statement.
bool Invariants::fail(std::string what) {
    failure_ = std::move(what);
    return false;
}

bool Invariants::observe(bool timeOnly) {
    // The elapsed time must be taken before lastNow_ is overwritten; checkLock adds it up.
    double dt = stage_.now() - lastNow_;
    lastNow_ = stage_.now();
    std::uint64_t dead = rt::ClipInternals::deadClipCalls();
    if (dead != deadCallsAtStart_)
        return fail("a destroyed clip was sent to a frame " +
                    std::to_string(dead - deadCallsAtStart_) + " time(s)");
    auto* ads = stage_.rootAs<game::Ads>();
    if (!ads) return fail("the root is not the game's Ads");
    // checkProgress must come before checkClock: it compares timerunss with lastTimerunss_, which
    // checkClock then overwrites. The other way round, a fall in the clock would never be seen.
    bool ok = checkProgress(*ads) && checkClock(*ads, timeOnly) && checkLock(*ads, dt) &&
              checkStacks(*ads);
    if (ok) ok = checkGuard(*ads);
    if (ok && !timeOnly) ok = checkBar(*ads) && checkHeld(*ads) && checkCloseups(*ads);
    // Refreshed only after checkProgress has used the old label to recognise a replay.
    lastLabel_ = ads->currentLabel();
    return ok;
}

bool Invariants::checkGuard(game::Ads& ads) {
    // The guard is on from a press on a bar item until its drag ends, and through the tire's
    // bubbles (a clip playing a span that holds the input lock) after the tire's drop and its
    // cool-down; a release in the cool-down ends a drag too.
    if (ads.bar.coomonboo && !ads.bar.abcdefgh && !stage_.pointerIsDown() && !lockOwnerRunning(ads))
        return fail("the press guard is on with no finger down, no cool-down and no locking "
                    "clip playing (" +
                    itemName(ads.bar.anothermov.get()) + " was pressed last)");
    return true;
}

bool Invariants::checkBar(game::Ads& ads) {
    rt::Clip* bar = ads.c("pannals");
    rt::Clip* content = bar ? bar->child("content") : nullptr;
    if (!content) return true; // not in a room: no bar
    const auto& array = ads.bar.array;
    // This pass rejects destroyed clips first, so the later loops can use the array's clips
    // without testing them for null.
    for (size_t k = 0; k < array.size(); ++k) {
        rt::Clip* item = array[k].get();
        if (!item) return fail("bar slot " + std::to_string(k) + " holds a destroyed clip");
        // Two different clips that share a name count as a duplicate too. Each slot is compared
        // only with those before it, so a repeat in slots 0 and 2 is found at k = 2, j = 0.
        for (size_t j = 0; j < k; ++j)
            if (array[j].get() == item || itemName(array[j].get()) == item->name())
                return fail(item->name() + " is in the bar twice (slots " + std::to_string(j) +
                            " and " + std::to_string(k) + ")");
    }
    // Anchors end at nn5, so a seventh item is reported here as an overfull bar and not below as a
    // missing nn6.
    if (array.size() > kSlots)
        return fail("the bar holds " + std::to_string(array.size()) + " items; it has " +
                    std::to_string(kSlots) + " slots");
    // Items may be on their way to a slot while any tween runs, so position and visibility are
    // judged only when none does.
    bool settled = !stage_.tweens().anyRunning();
    bool pressing = ads.bar.coomonboo;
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
    // Now the reverse: every catalogue item must have a clip, and those outside the bar order must
    // not be seen standing in the bar.
    for (const game::Item& it : game::items()) {
        rt::Clip* item = ads.barItem(it.id);
        if (!item) return fail("no bar item " + game::barName(it.id));
        bool inBar = std::any_of(array.begin(), array.end(),
                                 [item](const rt::ClipRef& r) { return r.get() == item; });
        if (inBar) continue;
        rt::Rect b = item->boundsOnStage();
        // Only the horizontal extent is compared. An item spanning x 80..120 overlaps 0..92 and
        // fails; one starting exactly at 92 passes, as does a hidden item or one with empty
        // bounds.
        if (!b.empty() && b.right() > kBarLeft && b.x < kBarRight && item->visible())
            return fail(item->name() + " is not in the bar order but stands in the bar at x " +
                        num(b.x) + ".." + num(b.right()));
    }
    return true;
}

bool Invariants::checkHeld(game::Ads& ads) {
    if (!ads.c("pannals")) return true;
    const MyVar& v = ads.myVar;
    // The null test on `item` keeps a missing clip from matching an empty reference in the array.
    auto inBar = [&ads](int id) {
        rt::Clip* item = ads.barItem(id);
        return std::any_of(ads.bar.array.begin(), ads.bar.array.end(),
                           [item](const rt::ClipRef& r) { return item && r.get() == item; });
    };
    // Works in both directions: a held item missing from the bar fails, and so does a bar item
    // that is not held.
    auto check = [&](int id, bool held) {
        if (held == inBar(id)) return true;
        return fail("md" + std::to_string(id) +
                    (held ? " is held but not in the bar" : " is in the bar but not held"));
    };
    // A single item is in the bar exactly while taken and not yet spent; a stack while it
    // holds a piece.
    for (const game::Item& it : game::items()) {
        // For a single item, taken = 1 with the spent condition unset means it must be in the bar;
        // once that condition is set it must be gone.
        bool held = it.holding == game::Holding::Stack ? game::piecesHeld(v, it) >= 1
                                                       : v.*it.taken == 1 && !it.spent.isSet(v);
        if (!check(it.id, held)) return false;
    }
    return true;
}

bool Invariants::checkStacks(game::Ads& ads) {
    rt::Clip* proxy = ads.bar.proxy();
    // The release handler under this key is the sign that a drag is still open.
    bool dragOpen = stage_.hasHandler(rt::EventType::Release, "hitfunscheck");
    for (const game::Item& s : game::items()) {
        if (s.holding != game::Holding::Stack) continue;
        int count = ads.myVar.*s.count;
        int held = game::piecesHeld(ads.myVar, s);
        std::string name = std::string(s.family) + "s";
        if (count < 0 || count > game::kStackPieces)
            return fail(name + " count is " + std::to_string(count) + ", outside 0.." +
                        std::to_string(game::kStackPieces));
        // The proxy's id says which stack the dragged piece came from, so only that stack's count
        // is lowered. With 3 pieces held and one in hand the count must be 2, while the other
        // stack must match in full.
        bool inHand = dragOpen && proxy && static_cast<int>(proxy->value("id")) == s.id;
        int want = inHand ? held - 1 : held;
        if (count != want)
            return fail(name + " count is " + std::to_string(count) + " with " +
                        std::to_string(held) + " piece(s) held" + (inHand ? ", one in hand" : ""));
    }
    return true;
}

bool Invariants::lockOwnerRunning(rt::Clip& root) const {
    // Caches the lookup per class name across calls and instances. A null result is stored as
    // well, so a class without needs is looked up only once.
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
        // Spans are half-open: with first 10 and last 20, frames 10 to 19 hold the lock and frame
        // 20 no longer does.
        for (const auto& s : it->second->lockSpans)
            if (c->currentFrame() >= s.first && c->currentFrame() < s.last) return true;
    }
    return false;
}

bool Invariants::checkLock(game::Ads& ads, double dt) {
    // Any one legitimate reason restarts the count, so separate short waits never add up to a
    // failure.
    if (!ads.nav.inputLocked() || stage_.tweens().anyRunning() || lockOwnerRunning(ads)) {
        lockIdleMs_ = 0;
        return true;
    }
    // Adds virtual time since the previous call. In steps of 40 ms, the 25th reaches 1000 and
    // still passes; the 26th makes 1040 and fails.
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
        // A flag reads as 0 or 1 here, so one comparison covers both flags and counters.
        int now = f.flag ? ads.myVar.*f.flag : ads.myVar.*f.number;
        if (f.number && (now < 0 || now > 1))
            return fail(std::string(f.name) + " is " + std::to_string(now) + ", not 0 or 1");
        if (now < lastProgress_[k] && !replayed)
            return fail(std::string(f.name) + " went back from " +
                        std::to_string(lastProgress_[k]) + " to " + std::to_string(now) +
                        " within a game");
        // Stored on a replay too, which makes the reset values the baseline for the new game.
        lastProgress_[k] = now;
    }
    if (ads.clock.timerunss < lastTimerunss_ && !replayed)
        return fail("timerunss went back from " + std::to_string(lastTimerunss_) + " to " +
                    std::to_string(ads.clock.timerunss) + " within a game");
    return true;
}

bool Invariants::checkClock(game::Ads& ads, bool timeOnly) {
    bool held = clockHeld(ads);
    bool ok = true;
    // The hold must be seen at both ends of the step. If it began or ended in between, the clock
    // may rightly have counted for part of it.
    if (timeOnly && held && lastHeld_ && ads.clock.timerunss != lastTimerunss_)
        ok = fail("the clock counted from " + std::to_string(lastTimerunss_) + " to " +
                  std::to_string(ads.clock.timerunss) + " while held (gametimeStart " +
                  (ads.clock.gametimeStart ? "true" : "false") + ", timeback " +
                  (ads.clock.timeback ? "true" : "false") + ", timedeactive " +
                  (ads.clock.timedeactive ? "true" : "false") + ", paused " +
                  (ads.clock.gametimePause ? "true" : "false") + ", offline " +
                  (ads.myVar.monVal ? "true" : "false") + ", hint " +
                  (ads.myVar.Hint_clicked ? "true" : "false") + ")");
    // Both values are refreshed whatever the outcome and also on calls with input, so the next
    // comparison covers just one step; this is why a failure is kept in `ok` instead of returning
    // at once.
    lastHeld_ = held;
    lastTimerunss_ = ads.clock.timerunss;
    return ok;
}

bool Invariants::checkCloseups(game::Ads& ads) {
    int room = game::Ads::roomNumber(ads.currentLabel());
    // A room number of 0 means the label is no room, and the check then passes.
    rt::Clip* box = room ? ads.roomContainer(room) : nullptr;
    if (!box) return true; // not in a room
    const std::string key = "bg" + std::to_string(room) + "_fun";
    for (rt::Clip* mv : box->children()) {
        // A click handler under the room's own key, such as "bg3_fun" for room 3, is what marks a
        // child as armed; children without it are passed over.
        if (!mv->hasHandler(rt::EventType::Click, key)) continue;
        const auto here = game::closeupsOf(room);
        // Clips carry no catalogue number here, so the match is made on the name derived from each
        // entry's number.
        auto it = std::find_if(here.begin(), here.end(), [mv](const game::Closeup* c) {
            return game::closeupName(c->number) == mv->name();
        });
        if (it == here.end())
            return fail(mv->name() + " is armed in room " + ads.currentLabel() +
                        " but is no close-up of that room in the catalogue");
        if (ads.myVar.flag(game::doneFlagName((*it)->number)))
            return fail(mv->name() + " is armed though " + game::doneFlagName((*it)->number) +
                        " is set");
    }
    return true;
}

} // namespace monkey
