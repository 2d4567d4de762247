#include "game/contract.h"

#include "game/inventory/scene_clips.h"
#include "game/puzzles/selector_lock.h"
#include "game/puzzles/tile_tables.h"

#include "runtime/library.h"

#include <algorithm>
#include <array>
#include <sstream>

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

/// Root labels of frames 4..9, room 1..6 (navigation.cpp).
const std::array<const char*, 6> kRoomLabels = {"main", "f1", "f2", "f3", "f4", "f5"};

/// Close-ups of each room (closeups.cpp) and the labels the root's code sends them to or
/// compares with: every close-up opens on frame 2; a solved one shows its solved label.
struct CloseupUse {
    int room, mv;
    Labels labels;
};
const std::vector<CloseupUse>& closeupUses() {
    static const std::vector<CloseupUse> uses = {
        {1, 1, {}},
        {1, 2, {"a4"}},
        {1, 3, {"a4"}},
        {1, 4, {"a4"}},
        {2, 5, {"a4"}},
        {2, 6, {"a2", "a3"}},
        {2, 7, {}},
        {2, 8, {}},
        {3, 9, {}},
        {3, 10, {"a2", "a3", "a5"}},
        {4, 11, {}},
        {4, 12, {}},
        {4, 13, {"a2", "a3", "a5", "a6", "a8"}},
        {4, 14, {}},
        {4, 23, {}},
        {5, 15, {}},
        {5, 16, {}},
        {5, 17, {}},
        {5, 18, {"a4"}},
        {6, 19, {}},
        {6, 20, {}},
        {6, 21, {}},
        {6, 22, {}},
    };
    return uses;
}

/// Close-ups whose inner box1 an item acts on (use_rules.cpp, InnerBox): box1 on the zoomed
/// frame waits on "a1" with its hit area; a used item plays it from "a2"; sockets are shown.
struct InnerBoxUse {
    int room, mv;
    Labels labels;
    std::vector<std::string> sockets;
};
const std::vector<InnerBoxUse>& innerBoxUses() {
    static const std::vector<InnerBoxUse> uses = {
        {2, 7, {"a1", "a2"}, {}},
        {2, 8, {"a1", "a2"}, {}},
        {3, 9, {"a1", "a2"}, {}},
        {4, 12, {"a1", "a2"}, {}},
        {4, 14, {"a1", "a2"}, {}},
        {4, 23, {"a1", "a2"}, {"round1", "round2"}},
        {5, 16, {"a1"}, {"light1", "light2", "light3", "light4"}},
        {5, 17, {"a1", "a2"}, {}},
        {6, 21, {"a1", "a2"}, {}},
        {6, 22, {"a1", "a2"}, {}},
    };
    return uses;
}

/// Close-ups an item acts on themselves (CloseupSelf): the hit area on the label waited on,
/// and the sockets shown there.
struct SelfUse {
    int room, mv;
    const char* waitsOn;
    std::vector<std::string> sockets;
};
const std::vector<SelfUse>& selfUses() {
    static const std::vector<SelfUse> uses = {
        {2, 6, "a2", {}},
        {3, 10, "a2", {}},
        {4, 13, "a2", {"icon1", "icon2"}},
        {4, 13, "a5", {"icon3", "icon4"}},
    };
    return uses;
}

ClassNeeds rootNeeds() {
    ClassNeeds c{
        "Ads",
        10,
        {"playpage", "instrcutionpage", "main", "f1", "f2", "f3", "f4", "f5", "finalpages"}};
    // Frames outside the rooms: the set-up, the title, the instructions, the end screen.
    for (int f = 1; f <= 10; ++f)
        c.children.push_back(kid("popUp", {f}));
    c.children.push_back(kid("play_btn", {"playpage"}));
    c.children.push_back(kid("next_btns", {"instrcutionpage"}));
    c.children.push_back(kid("total_txt", {"finalpages"}));
    c.children.push_back(kid("again_btn", {"finalpages"}));
    for (const char* f : {"playpage", "instrcutionpage", "main", "finalpages"})
        c.children.push_back(kid("rateBtn", {f}));

    // Every room frame: the HUD, the bar, the proxy, the examine panel.
    for (const char* room : kRoomLabels) {
        FrameRef r(room);
        for (const char* n : {"pannals", "timer_txt", "walk_btn", "Right_btn", "Left_btn",
                              "Down_btn", "Up_btn", "pauseBg", "watch_vid", "videoAd"})
            c.children.push_back(kid(n, {r}));
        c.children.push_back(kid("pause_btn", {r}, 2));  // pauseGame: frame 2 while paused
        c.children.push_back(kid("BlackTween", {r}, 2)); // played from frame 2
        c.children.push_back(kid("panel", {r}, 6));      // examine views on frames 2..6
        c.children.push_back(kid("called", {r}, 21));    // the proxy shows item N on frame N
        c.children.push_back(kid("called.md1", {r, 1}));
        c.children.push_back(kid("called.md19", {r, 19}));
        c.children.push_back(kid("called.md20", {r, 20}));
        c.children.push_back(kid("panel.btn", {r, 1}));
        c.children.push_back(kid("panel.box1", {r, 3}, 1, {"a1", "a2"}));
        c.children.push_back(kid("panel.box1.mchit1", {r, 3, "a1"}));
        for (int id = 1; id <= 21; ++id) {
            // Clue items show their read look on frame 2; a stack counts from frame 2.
            bool twoLooks = id == 1 || id == 3 || id == 11 || id == 18 || id == 19 || id == 21;
            c.children.push_back(
                kid("pannals.content.md" + std::to_string(id), {r, 1, 1}, twoLooks ? 2 : 1));
        }
        for (int k = 0; k <= 5; ++k)
            c.children.push_back(kid("pannals.content.nn" + std::to_string(k), {r, 1, 1}));
        for (const char* stack : {"md1", "md19"})
            c.children.push_back(
                kid(std::string("pannals.content.") + stack + ".txt.stext", {r, 1, 1, 2, 1}));
    }

    // Room pickups and the room box of f2.
    c.children.push_back(kid("icon1", {"main"}));
    c.children.push_back(kid("scroll1", {"f1"}));
    c.children.push_back(kid("icon2", {"f2"}));
    c.children.push_back(kid("icon3", {"f3"}));
    c.children.push_back(kid("hammer", {"f5"}));
    c.children.push_back(kid("box1", {"f2"}, 1, {"a1", "a2"}));
    c.children.push_back(kid("box1.mchit1", {"f2", "a1"}));

    // Room containers and their close-ups.
    auto mvPath = [](int room, int mv) {
        return "Clip" + std::to_string(room) + ".mv" + std::to_string(mv);
    };
    for (const auto& u : closeupUses())
        c.children.push_back(kid(mvPath(u.room, u.mv), {kRoomLabels[u.room - 1], 1}, 2, u.labels));
    for (const auto& u : innerBoxUses()) {
        std::string box = mvPath(u.room, u.mv) + ".box1";
        FrameRef room(kRoomLabels[u.room - 1]);
        c.children.push_back(kid(box, {room, 1, 2}, 1, u.labels));
        c.children.push_back(kid(box + ".mchit1", {room, 1, 2, "a1"}));
        for (const auto& s : u.sockets)
            c.children.push_back(kid(box + "." + s, {room, 1, 2, "a1"}));
    }
    // The key3 box refuses its key while the colour lock inside it stands open ("a2").
    c.children.push_back(kid("Clip2.mv8.box1.objectClk", {"f1", 1, 2, "a1"}, 1, {"a2"}));
    for (const auto& u : selfUses()) {
        std::string mv = mvPath(u.room, u.mv);
        FrameRef room(kRoomLabels[u.room - 1]);
        c.children.push_back(kid(mv + ".mchit1", {room, 1, u.waitsOn}));
        for (const auto& s : u.sockets)
            c.children.push_back(kid(mv + "." + s, {room, 1, u.waitsOn}));
    }
    return c;
}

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
    all.push_back({"ghkjgh_149",
                   16,
                   {"a4", "a5", "a6"},
                   {kid("lensfit", {1}), kid("hatch", {1}), kid("mchit1", {2}),
                    kid("open4door", {8})},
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
        for (const char* r : v.rewards) c.children.push_back(kid(r, {1}));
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
    maze.children.push_back(kid("wh1", {3}, 1, {"a1", "a2"}));
    maze.children.push_back(kid("wh2", {3}, 1, {"a1", "a2"}));
    maze.children.push_back(kid("wh3", {3}, 1, {"a1", "a2", "a3"}));
    maze.children.push_back(kid("ball1", {3}, 2)); // the finish plays from frame 2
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
}

} // namespace

const std::vector<ClassNeeds>& classNeeds() {
    static const std::vector<ClassNeeds> all = [] {
        std::vector<ClassNeeds> v;
        v.push_back(rootNeeds());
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
    std::vector<std::string> names;
    std::stringstream ss(need.path);
    for (std::string n; std::getline(ss, n, '.');)
        names.push_back(n);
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
    std::vector<std::string> out;
    for (const auto& needs : classNeeds()) {
        auto more = problems(lib, needs);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

} // namespace game::contract
