#include "game/contract.h"

#include "game/inventory/drop_rules.h"
#include "game/inventory/item_catalogue.h"
#include "game/inventory/scene_clips.h"
#include "game/puzzles/selector_lock.h"
#include "game/puzzles/tile_tables.h"
#include "game/rooms/closeup_catalogue.h"
#include "game/state/my_var.h"

#include "runtime/library.h"

#include <algorithm>

namespace game::contract {

namespace {

using Labels = std::vector<std::string>;

ChildNeed kid(std::string path, std::vector<FrameRef> frames, int minFrames = 1,
              Labels labels = {}) {
    return {std::move(path), std::move(frames), minFrames, std::move(labels)};
}

/// Names `prefix` + first .. `prefix` + last.
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n)
        out.push_back(prefix + std::to_string(n));
    return out;
}

void addAll(ClassNeeds& c, const std::vector<std::string>& names, FrameRef frame,
            int minFrames = 1) {
    for (const auto& n : names)
        c.children.push_back(kid(n, {frame}, minFrames));
}

// ---- the root ----------------------------------------------------------------------------------

void addLabel(Labels& ls, const char* l) {
    if (l && std::find(ls.begin(), ls.end(), l) == ls.end()) ls.push_back(l);
}

/// Where a rule leaves its target: its `then` label, or the pair's label once a pair is full.
const char* labelAfter(const DropRule& r) {
    if (r.pair != PairCheck::None) return pairSpec(r.pair).label;
    if (r.socket || r.effect == DropEffect::PlaceLight || r.effect == DropEffect::PlaceIcon)
        return nullptr;
    return r.then;
}

} // namespace

ClassNeeds rootNeeds(const std::vector<Closeup>& closeups) {
    ClassNeeds c{
        "Ads",
        10,
        {"playpage", "instrcutionpage", "main", "f1", "f2", "f3", "f4", "f5", "finalpages"}};
    // Frames outside the rooms: the set-up, the title, the instructions, the end screen.
    for (int f = 1; f <= 10; ++f)
        c.children.push_back(kid("popUp", {f}));
    c.children.push_back(kid("play_btn", {"playpage"}));
    c.children.push_back(kid("next_btns", {"instrcutionpage"}));
    // The notice shown when no browser took a page the game opened (the hint, the rating).
    for (int f = 2; f <= 10; ++f)
        c.children.push_back(kid("pageNotice", {f}));
    c.children.push_back(kid("total_txt", {"finalpages"}));
    c.children.push_back(kid("again_btn", {"finalpages"}));
    for (const char* f : {"playpage", "instrcutionpage", "main", "finalpages"})
        c.children.push_back(kid("rateBtn", {f}));

    const int itemCount = static_cast<int>(items().size());
    int panelFrames = 1; // the examine views
    for (const Item& it : items())
        panelFrames = std::max(panelFrames, it.examineFrame);
    const int stickView = examineFrameOf(11);

    // Every room frame: the HUD, the bar, the proxy, the examine panel.
    for (int room = 1; room <= kRooms; ++room) {
        FrameRef r(roomLabel(room));
        for (const char* n : {"pannals", "timer_txt", "walk_btn", "Right_btn", "Left_btn",
                              "Down_btn", "Up_btn", "pauseBg", "watch_vid", "videoAd"})
            c.children.push_back(kid(n, {r}));
        c.children.push_back(kid("pause_btn", {r}, 2));  // pauseGame: frame 2 while paused
        c.children.push_back(kid("BlackTween", {r}, 2)); // played from frame 2
        c.children.push_back(kid("panel", {r}, panelFrames));
        c.children.push_back(kid("called", {r}, itemCount)); // the proxy shows item N on frame N
        c.children.push_back(kid("panel.btn", {r, 1}));
        for (const Item& it : items()) {
            std::string md = barName(it.id);
            if (it.proxyPart) c.children.push_back(kid("called." + md, {r, it.id}));
            c.children.push_back(kid("pannals.content." + md, {r, 1, 1}, it.barFrames));
            if (it.holding == Holding::Stack) // the count, from the bar item's frame 2
                c.children.push_back(kid("pannals.content." + md + ".txt.stext", {r, 1, 1, 2, 1}));
        }
        for (int k = 0; k <= 5; ++k)
            c.children.push_back(kid("pannals.content.nn" + std::to_string(k), {r, 1, 1}));
    }

    // Room pickups.
    c.children.push_back(kid("icon1", {"main"}));
    c.children.push_back(kid("scroll1", {"f1"}));
    c.children.push_back(kid("icon2", {"f2"}));
    c.children.push_back(kid("icon3", {"f3"}));
    c.children.push_back(kid("hammer", {"f5"}));

    // The boxes outside close-ups that drop rules act on: the room box in its room, the box
    // on the examine panel's stick view in every room. Each waits on its label with its hit
    // area.
    for (const DropRule& r : dropRules()) {
        if (r.target != DropTarget::RoomBox && r.target != DropTarget::PanelBox) continue;
        for (int room = 1; room <= kRooms; ++room) {
            std::vector<FrameRef> at = {FrameRef(roomLabel(room))};
            std::string path = "box1";
            if (r.target == DropTarget::RoomBox) {
                if (roomOfLabel(r.room) != room) continue;
            } else {
                at.push_back(stickView);
                path = "panel.box1";
            }
            Labels labels = {r.waitsOn};
            addLabel(labels, labelAfter(r));
            c.children.push_back(kid(path, at, 1, labels));
            at.push_back(FrameRef(r.waitsOn));
            c.children.push_back(kid(path + ".mchit1", at));
        }
    }

    // Room containers and their close-ups: each opens on frame 2; a solved one shows its
    // solved label; a drop target waits on its label with its hit area and sockets.
    for (const Closeup& cu : closeups) {
        std::string mv = "Clip" + std::to_string(cu.room) + "." + closeupName(cu.number);
        FrameRef room(roomLabel(cu.room));
        Labels labels;
        addLabel(labels, cu.solvedLabel);
        std::vector<const DropRule*> rules;
        for (const DropRule& r : dropRules())
            if (r.closeup == cu.number) rules.push_back(&r);
        for (const DropRule* r : rules)
            if (r->target == DropTarget::CloseupSelf) {
                addLabel(labels, r->waitsOn);
                addLabel(labels, labelAfter(*r));
            }
        c.children.push_back(kid(mv, {room, 1}, 2, labels));
        Labels boxLabels;
        for (const DropRule* r : rules) {
            if (r->target == DropTarget::InnerBox) {
                addLabel(boxLabels, r->waitsOn);
                addLabel(boxLabels, labelAfter(*r));
            }
        }
        if (!boxLabels.empty()) c.children.push_back(kid(mv + ".box1", {room, 1, 2}, 1, boxLabels));
        for (const DropRule* r : rules) {
            bool inBox = r->target == DropTarget::InnerBox;
            std::string on = inBox ? mv + ".box1." : mv + ".";
            std::vector<FrameRef> at = {room, 1};
            if (inBox) at.push_back(2);
            at.push_back(r->waitsOn);
            c.children.push_back(kid(on + "mchit1", at));
            if (r->socket) c.children.push_back(kid(on + r->socket, at));
            if (r->refusedBy) c.children.push_back(kid(on + r->refusedBy, at, 1, {r->refusedOn}));
        }
    }
    return c;
}

std::vector<std::string> catalogueProblems(const std::vector<Closeup>& closeups,
                                           const std::vector<Item>& items,
                                           const std::vector<DropRule>& rules) {
    std::vector<std::string> out;
    for (const Closeup& cu : closeups) {
        std::string who = closeupName(cu.number);
        if (!MyVar::hasField(doneFlagName(cu.number)))
            out.push_back(who + ": the game-state record has no field " + doneFlagName(cu.number));
        if (cu.room < 1 || cu.room > kRooms)
            out.push_back(who + ": room " + std::to_string(cu.room) + " is not one of 1.." +
                          std::to_string(kRooms));
    }
    for (const DropRule& r : rules) {
        auto it = std::find_if(items.begin(), items.end(),
                               [&r](const Item& x) { return x.id == r.item; });
        const Item* item = it == items.end() ? nullptr : &*it;
        if (!item) {
            out.push_back("a drop rule names item " + std::to_string(r.item) +
                          ", not in the item catalogue");
            continue;
        }
        // An item a rule uses up leaves the bar by that rule: the catalogue counts it spent then.
        if (r.effect == DropEffect::UseUp && item->holding == Holding::Single &&
            item->spent.flag != r.used)
            out.push_back("item " + std::to_string(r.item) + " (" + item->name +
                          "): a drop rule uses it up, but the item catalogue counts it spent by "
                          "another field");
        if (r.target != DropTarget::InnerBox && r.target != DropTarget::CloseupSelf) continue;
        auto cu = std::find_if(closeups.begin(), closeups.end(),
                               [&r](const Closeup& x) { return x.number == r.closeup; });
        if (cu == closeups.end())
            out.push_back("a drop rule for item " + std::to_string(r.item) + " names " +
                          closeupName(r.closeup) + ", not in the close-up catalogue");
        else if (!r.room || roomOfLabel(r.room) != cu->room)
            out.push_back("a drop rule for item " + std::to_string(r.item) + " on " +
                          closeupName(r.closeup) + " asks for room " + (r.room ? r.room : "(any)") +
                          ", but the close-up stands in " + roomLabel(cu->room));
    }
    return out;
}

namespace {

// ---- the shell -------------------------------------------------------------------------------

void addShell(std::vector<ClassNeeds>& all) {
    all.push_back({"Symbol3copy6_1", 2}); // the splash plays on from frame 2
    all.push_back({"_2015halloween_120", 1, {}, {kid("pause_btn", {1})}});
    all.push_back({"Symbol1copy11_3", 1, {}, {kid("okBtn", {1})}});
    all.push_back({"Symbol10_46", 6});
    all.push_back({"Symbol36copy_34", 1, {}, {kid("aa", {1})}});
    all.push_back({"Symbol37_36", 26, {"a3"}, {}, {{2, 19}}});
    all.push_back({"SoundSwitch", 1, {"off", "turnedOn"}});
}

// ---- inventory scenes
// ----------------------------------------------------------------------------

void addScenes(std::vector<ClassNeeds>& all) {
    // Pickup boxes: wait on a1 (with the hit area), play from a2 under the lock, offer the pickup
    // on the last frame.
    for (const auto& def : pickupBoxes()) {
        int last = def.unlockFrame + 1;
        ClassNeeds c{def.className, last, {"a1", "a2"}};
        c.children.push_back(kid("mchit1", {"a1"}));
        c.children.push_back(kid(def.pickup, {last}));
        if (std::string(def.className) == "Symbol45_277") c.children.push_back(kid("mgs", {last}));
        c.lockSpans.push_back({2, def.unlockFrame});
        all.push_back(std::move(c));
    }
    // The scroll openers on the examine panel (clue_clips.cpp).
    struct Opener {
        const char* cls;
        const char* door;
        int unlock;
    };
    for (const Opener& o :
         {Opener{"Symbol42_67", "open1door", 39}, Opener{"Symbol33_64", "open2door", 29},
          Opener{"Symbol45_66", "open3door", 15}})
        all.push_back({o.cls, o.unlock + 1, {}, {kid(o.door, {1})}, {{2, o.unlock}}});
    all.push_back({"Symbol51_227", 60, {}, {kid("mchit1", {1})}, {{2, 59}}});
    all.push_back({"Symbol65_310", 183, {}, {kid("mchit1", {1})}, {{2, 182}}});
    all.push_back(
        {"ghkjgh_149",
         16,
         {"a4", "a5", "a6"},
         {kid("lensfit", {1}), kid("hatch", {1}), kid("mchit1", {2}), kid("open4door", {8})},
         {{3, 7}, {9, 15}}});
    // In-room views rebuild their look from the flags on frame 1.
    all.push_back({"Symbol3copy4_124", 2, {}, {kid("box", {1}), kid("key1", {1})}});
    all.push_back({"Symbol16copy_163", 2, {}, {kid("box", {1}), kid("dropicon", {1})}});
    all.push_back({"Symbol47_136",
                   2,
                   {},
                   {kid("box2", {1}), kid("key2", {1}), kid("box3", {1}), kid("cloth", {1})}});
    all.push_back({"Symbol5_231", 2, {}, {kid("round1", {1}), kid("round2", {1})}});
    ClassNeeds lamps{"Symbol75_281", 2};
    addAll(lamps, numbered("light", 1, 4), 1);
    all.push_back(std::move(lamps));
    struct ShutOrOpen {
        const char* cls;
        std::vector<const char*> rewards;
    };
    for (const ShutOrOpen& v :
         {ShutOrOpen{"ClothEasel", {}}, ShutOrOpen{"DeskDrawer", {"screwdriver"}},
          ShutOrOpen{"HighShelf", {"key3"}}, ShutOrOpen{"DotCupboard", {"scroll2", "light1"}},
          ShutOrOpen{"ChainedBox", {"stick1"}}, ShutOrOpen{"TireMachine", {}}}) {
        ClassNeeds c{v.cls, 2, {}, {kid("box", {1}), kid("open", {1})}};
        for (const char* r : v.rewards)
            c.children.push_back(kid(r, {1}));
        all.push_back(std::move(c));
    }
    for (const char* cls : {"j_111", "l_113", "gkgjk_112"})
        all.push_back({cls, 2});
}

// ---- puzzles
// -------------------------------------------------------------------------------------

void addLocks(std::vector<ClassNeeds>& all) {
    for (const auto& def : lockSpecs()) {
        ClassNeeds c{def.className, def.openedFrame};
        if (def.hasDoor) {
            c.labels.push_back("a2");
            c.children.push_back(kid("door1", {1}));
        }
        FrameRef at(def.selectorFrame);
        for (size_t n = 1; n <= def.targets.size(); ++n) {
            const auto& accepted = def.targets[n - 1];
            std::string num = std::to_string(n);
            if (def.wheels) {
                Labels labels = {"a1"};
                labels.insert(labels.end(), accepted.begin(), accepted.end());
                c.children.push_back(kid("c" + num, {at}, 1, labels));
                c.children.push_back(kid("d" + num, {at}));
            } else {
                int most = 1;
                for (const auto& f : accepted)
                    most = std::max(most, std::stoi(f));
                c.children.push_back(kid("d" + num, {at}, most));
            }
        }
        for (const auto& rw : def.rewards)
            c.children.push_back(kid(rw.pickup, {def.openedFrame}));
        c.lockSpans.push_back({def.revealFrame, def.inputBackFrame});
        all.push_back(std::move(c));
    }
}

void addPuzzles(std::vector<ClassNeeds>& all) {
    ClassNeeds holder{"Symbol76_286", 2, {}, {kid("mchit1", {1})}};
    addAll(holder, numbered("light", 1, 4), 1, 2); // a lamp is switched on to frame 2
    all.push_back(std::move(holder));

    ClassNeeds board{"Symbol6copy4_203", 25, {"a3", "a4", "a5", "a6", "a7", "a8"}};
    board.children.push_back(kid("look", {1}, 4)); // the in-room stages
    addAll(board, {"p1", "p2"}, 1);
    addAll(board, {"icon1", "icon2", "mchit1"}, 2);
    addAll(board, {"icon3", "icon4", "mchit1"}, 5);
    addAll(board, numbered("m", 1, tiles::board1().tiles), 3, 2); // faces 1 and 2
    addAll(board, numbered("d", 1, tiles::board1().buttons()), 3);
    addAll(board, numbered("m", 1, tiles::board2().tiles), 6, 2);
    addAll(board, numbered("d", 1, tiles::board2().buttons()), 6);
    addAll(board, {"light3", "light4"}, 25);
    board.lockSpans.push_back({7, 24});
    all.push_back(std::move(board));

    all.push_back({"Symbol41_234",
                   3,
                   {"a2", "a3"},
                   {kid("round1", {1}), kid("round2", {1}), kid("mchit1", {1}), kid("c1", {2}),
                    kid("c2", {2}), kid("magnet", {2}), kid("tire", {3}), kid("light2", {3})}});

    ClassNeeds bubbles{"Symbol67_38", 9, {"a3"}};
    addAll(bubbles, numbered("c", 1, 5), 2);
    bubbles.children.push_back(kid("icon4", {9}));
    bubbles.lockSpans.push_back({3, 8});
    all.push_back(std::move(bubbles));

    ClassNeeds maze{"Symbol27copy3_170", 10, {"a3", "a4", "a5"}};
    addAll(maze, {"dropicon"}, 1);
    addAll(maze, {"dropicon", "mchit1"}, 2);
    addAll(maze, {"dot_mc", "mdot", "maze_mc", "Endpoint", "ball"}, 3);
    addAll(maze, numbered("hit", 1, 6), 3);
    maze.children.push_back(kid("dot_mc.dd", {3, 1}));
    for (const char* hazard : {"hit5.dd", "hit6.dd"}) // the hazard's body, where it has one
        maze.children.push_back(kid(hazard, {3, 1}));
    maze.children.push_back(kid("wh1", {3}, 1, {"a1", "a2"}));
    maze.children.push_back(kid("wh2", {3}, 1, {"a1", "a2"}));
    maze.children.push_back(kid("wh3", {3}, 1, {"a1", "a2", "a3"}));
    maze.children.push_back(kid("ball1", {3}, 2)); // the finish plays from frame 2
    // The first run's demonstration: plays from frame 2; the finger pressed from "press" to
    // "lift".
    maze.children.push_back(kid("teach", {3}, 2, {"press", "lift"}));
    maze.children.push_back(kid("teach.finger", {3, "press"}));
    maze.children.push_back(kid("round2", {10}));
    maze.lockSpans.push_back({4, 9});
    all.push_back(std::move(maze));

    ClassNeeds exit{"Symbol80_230", 84, {"a3"}};
    addAll(exit, numbered("c", 1, 5), 2, 11); // a slot shows digit button dN on frame N
    addAll(exit, numbered("d", 2, 11), 2);
    addAll(exit, {"wrongbtn", "okbtn"}, 2);
    exit.lockSpans.push_back({3, 83});
    all.push_back(std::move(exit));
}

// ---- player services
// -------------------------------------------------------------------------------

void addServices(std::vector<ClassNeeds>& all) {
    all.push_back({"Symbol2copy17_117", 1, {}, {kid("vid_Btn", {1}), kid("vidNo_Btn", {1})}});
    ClassNeeds more{"morebg_7copy_8", 1};
    addAll(more, {"b1", "b2", "b3", "b4", "yes", "no", "rateBtn"}, 1);
    all.push_back(std::move(more));
    all.push_back(
        {"river_77", 1, {}, {kid("content", {1}), kid("Up_Arr", {1}), kid("Down_Arr", {1})}});
    all.push_back({"HintVideoCard", 1, {}, {kid("close_btn", {1})}});
    all.push_back({"PageNotice", 1, {}, {kid("address", {1}), kid("ok_btn", {1})}});
}

} // namespace

const std::vector<ClassNeeds>& classNeeds() {
    static const std::vector<ClassNeeds> all = [] {
        std::vector<ClassNeeds> v;
        v.push_back(rootNeeds(closeups()));
        addShell(v);
        addScenes(v);
        addLocks(v);
        addPuzzles(v);
        addServices(v);
        return v;
    }();
    return all;
}

const ClassNeeds* needsOf(const std::string& className) {
    for (const auto& c : classNeeds())
        if (c.className == className) return &c;
    return nullptr;
}

namespace {

std::string describe(const FrameRef& f) {
    return f.label.empty() ? "frame " + std::to_string(f.number) : "frame " + f.label;
}

/// The frame `f` names in `cls`, or 0 (with the reason added to `out`).
int resolveFrame(const rt::ClipClass& cls, const FrameRef& f, const std::string& who,
                 std::vector<std::string>& out) {
    int n = f.label.empty() ? f.number : cls.frameOf(f.label);
    if (!f.label.empty() && n == 0) {
        out.push_back(who + ": " + cls.name + " has no label " + f.label);
        return 0;
    }
    if (n < 1 || n > cls.frameCount) {
        out.push_back(who + ": " + cls.name + " has no " + describe(f) + " (it has " +
                      std::to_string(cls.frameCount) + " frames)");
        return 0;
    }
    return n;
}

/// The instance named `name` that a layer of `cls` places on `frame`, or nullptr.
const rt::Placement* placedOn(const rt::ClipClass& cls, const std::string& name, int frame) {
    for (const auto& layer : cls.layers) {
        const rt::Keyframe* k = layer.at(frame);
        if (k && k->instance && k->instance->name == name) return &*k->instance;
    }
    return nullptr;
}

void checkShape(const rt::ClipClass& cls, int minFrames, const std::vector<std::string>& labels,
                const std::string& who, std::vector<std::string>& out) {
    if (cls.frameCount < minFrames)
        out.push_back(who + ": " + cls.name + " has " + std::to_string(cls.frameCount) +
                      " frames; at least " + std::to_string(minFrames) + " are needed");
    for (const auto& l : labels)
        if (cls.frameOf(l) == 0) out.push_back(who + ": " + cls.name + " has no label " + l);
}

void checkChild(const rt::Library& lib, const rt::ClipClass& top, const ChildNeed& need,
                std::vector<std::string>& out) {
    // The names between dots; a dot at the end opens no name.
    std::vector<std::string> names;
    for (std::size_t from = 0; from < need.path.size();) {
        const std::size_t dot = std::min(need.path.find('.', from), need.path.size());
        names.push_back(need.path.substr(from, dot - from));
        from = dot + 1;
    }
    std::string who = top.name + ": child " + need.path;
    if (names.size() != need.frames.size()) {
        out.push_back(who + ": the declaration gives " + std::to_string(need.frames.size()) +
                      " frames for " + std::to_string(names.size()) + " names");
        return;
    }
    const rt::ClipClass* cls = &top;
    for (size_t k = 0; k < names.size(); ++k) {
        int frame = resolveFrame(*cls, need.frames[k], who, out);
        if (frame == 0) return;
        const rt::Placement* p = placedOn(*cls, names[k], frame);
        if (!p) {
            out.push_back(who + ": " + cls->name + " places no " + names[k] + " on " +
                          describe(need.frames[k]));
            return;
        }
        cls = lib.find(p->className);
        if (!cls) {
            out.push_back(who + ": " + names[k] + " is of class " + p->className +
                          ", which the library lacks");
            return;
        }
    }
    checkShape(*cls, need.minFrames, need.labels, who, out);
}

} // namespace

std::vector<std::string> problems(const rt::Library& lib, const ClassNeeds& needs) {
    std::vector<std::string> out;
    const rt::ClipClass* cls = lib.find(needs.className);
    if (!cls) return {needs.className + ": no such clip class in the library"};
    checkShape(*cls, needs.minFrames, needs.labels, needs.className, out);
    for (const auto& span : needs.lockSpans)
        if (span.first < 1 || span.first >= span.last || span.last > cls->frameCount)
            out.push_back(needs.className + ": lock span " + std::to_string(span.first) + ".." +
                          std::to_string(span.last) + " does not lie within its " +
                          std::to_string(cls->frameCount) + " frames");
    for (const auto& child : needs.children)
        checkChild(lib, *cls, child, out);
    return out;
}

std::vector<std::string> problems(const rt::Library& lib) {
    std::vector<std::string> out = catalogueProblems(closeups());
    for (const auto& needs : classNeeds()) {
        auto more = problems(lib, needs);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::optional<std::string> refusal(const rt::Library& lib) {
    std::string first;
    auto faults = catalogueProblems(closeups()); // a fault of the code, not of the content
    size_t count = faults.size();
    if (count > 0) first = "tollivar: the game's catalogues: " + faults.front();
    for (const auto& needs : classNeeds()) {
        auto lines = problems(lib, needs);
        if (lines.empty()) continue;
        if (count == 0) {
            const rt::ClipClass* cls = lib.find(needs.className);
            first =
                cls ? cls->file + ": class " + lines.front() : "content: class " + lines.front();
        }
        count += lines.size();
    }
    if (count == 0) return std::nullopt;
    if (count > 1) first += " (and " + std::to_string(count - 1) + " more)";
    return first;
}

} // namespace game::contract
