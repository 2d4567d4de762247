/*
 * Builds a table of the frames, labels, named children and lock spans that the game needs from its
 * clip classes, and compares a loaded library with it. Some entries are derived from the item,
 * drop rule, close-up, pickup box, lock and tile tables, so they follow those tables when they
 * change; the rest are constant rows turned into entries by classFrom. classNeeds() assembles the
 * table once, on first use. The checks then walk each child chain from class to class through the
 * library and collect lines of text instead of throwing. refusal() condenses those lines into the
 * single message given at load.
 */
#include "game/contract.h"
#include "game/contract_notation.h"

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

// Callers write the frames as a braced list such as {room, 1}, which relies on FrameRef's implicit
// constructors. There must be one frame for each dotted name in `path`; nothing is checked here,
// and a mismatch shows up later as a problem line from checkChild.
ChildNeed kid(std::string path, std::vector<FrameRef> frames, int minFrames = 1,
              Labels labels = {}) {
    return {std::move(path), std::move(frames), minFrames, std::move(labels)};
}

/// Names `prefix` + first .. `prefix` + last.
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
    // Both ends are included: ("m", 1, 3) gives m1, m2, m3. When `last` is below `first` the
    // result is empty.
    std::vector<std::string> out;
    for (int n = first; n <= last; ++n)
        out.push_back(prefix + std::to_string(n));
    return out;
}

// Every name gets the same single frame, so the names must be direct children of the class; a
// dotted path would need more frames than this supplies.
void addAll(ClassNeeds& c, const std::vector<std::string>& names, FrameRef frame,
            int minFrames = 1) {
    for (const auto& n : names)
        c.children.push_back(kid(n, {frame}, minFrames));
}

// ---- the root ----------------------------------------------------------------------------------

void addLabel(Labels& ls, const char* l) {
    // Null stands for "no label" and is skipped, so optional catalogue fields and the result of
    // labelAfter can be passed in unchecked. Duplicates are dropped because several rules may wait
    // on the same label, and a missing label would otherwise be reported several times for one
    // child.
    if (l && std::find(ls.begin(), ls.end(), l) == ls.end()) ls.push_back(l);
}

/// Where a rule leaves its target: its `then` label, or the pair's label once a pair is full.
const char* labelAfter(const DropRule& r) {
    // The pair test has to come first: a rule that belongs to a pair yields the pair's label even
    // if it also has a socket or places a light or icon. Without a pair, those three cases yield
    // nullptr, meaning that no further label is asked of the target.
    if (r.pair != PairCheck::None) return pairSpec(r.pair).label;
    if (r.socket || r.effect == DropEffect::PlaceLight || r.effect == DropEffect::PlaceIcon)
        return nullptr;
    return r.then;
}

} // namespace

// `closeups` is a parameter, while the items and drop rules are read from the game's own
// catalogues. Entries are appended without looking for duplicates, so two rules on the same box
// add that box twice, and a box that is missing is then reported once for each.
ClassNeeds rootNeeds(const std::vector<Closeup>& closeups) {
    ClassNeeds c{
        "Ads",
        10,
        {"playpage", "instrcutionpage", "main", "f1", "f2", "f3", "f4", "f5", "finalpages"}};
    // Frames outside the rooms: the set-up, the title, the instructions, the end screen; the
    // notice shown when no browser took a page the game opened (the hint, the rating).
    appendChildren(c.children,
                   "popUp@1 popUp@2 popUp@3 popUp@4 popUp@5 popUp@6 popUp@7 popUp@8 popUp@9 "
                   "popUp@10 play_btn@playpage next_btns@instrcutionpage pageNotice@2 "
                   "pageNotice@3 pageNotice@4 pageNotice@5 pageNotice@6 pageNotice@7 "
                   "pageNotice@8 pageNotice@9 pageNotice@10 total_txt@finalpages "
                   "again_btn@finalpages rateBtn@playpage rateBtn@instrcutionpage rateBtn@main "
                   "rateBtn@finalpages");

    // The proxy needs one frame per catalogued item, so adding an item also raises the frame count
    // asked of the class placed as "called".
    const int itemCount = static_cast<int>(items().size());
    // The panel must reach the highest examine frame in the catalogue. Starting from 1 keeps the
    // demand valid when no item asks for more: examine frames 0, 4 and 7 give 7, and all zeros
    // give 1.
    int panelFrames = 1; // the examine views
    for (const Item& it : items())
        panelFrames = std::max(panelFrames, it.examineFrame);
    // This frame of the panel is looked up once here and becomes the second step of the
    // "panel.box1" chains below.
    const int stickView = examineFrameOf(11);

    // Every room frame: the HUD, the bar, the proxy, the examine panel.
    for (int room = 1; room <= kRooms; ++room) {
        FrameRef r(roomLabel(room));
        // The HUD, each on the room's frame (`room` below): pauseGame shows pause_btn's frame 2
        // while paused; BlackTween is played from frame 2.
        const std::size_t first = c.children.size();
        appendChildren(c.children, "pannals@room timer_txt@room walk_btn@room Right_btn@room "
                                   "Left_btn@room Down_btn@room Up_btn@room pauseBg@room "
                                   "watch_vid@room videoAd@room pause_btn@room#2 "
                                   "BlackTween@room#2");
        // "room" in the text above is a placeholder and not a label of the root. Replacing the
        // whole frame list works because these paths have one name each; a dotted path added to
        // that text would lose its inner frames. The minimum frame counts from "#2" are kept.
        for (std::size_t k = first; k < c.children.size(); ++k)
            c.children[k].frames = {r};
        c.children.push_back(kid("panel", {r}, panelFrames));
        c.children.push_back(kid("called", {r}, itemCount)); // the proxy shows item N on frame N
        c.children.push_back(kid("panel.btn", {r, 1}));
        // The frames in these chains line up with the names. For "pannals.content.X.txt.stext" the
        // list {r, 1, 1, 2, 1} reads: pannals on the room's frame, content on frame 1 of pannals,
        // X on frame 1 of content, txt on frame 2 of X, stext on frame 1 of txt.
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
        // Rules aimed at a close-up or at its inner box are left to the close-up loop further
        // down, where the container path is known.
        if (r.target != DropTarget::RoomBox && r.target != DropTarget::PanelBox) continue;
        for (int room = 1; room <= kRooms; ++room) {
            std::vector<FrameRef> at = {FrameRef(roomLabel(room))};
            std::string path = "box1";
            if (r.target == DropTarget::RoomBox) {
                // A room box is asked for in the one room its rule names, whereas a panel box
                // passes through here for every room, because the panel is placed on each room's
                // frame.
                if (roomOfLabel(r.room) != room) continue;
            } else {
                // The longer path has one more name, so it needs one more frame; the two
                // assignments must stay together.
                at.push_back(stickView);
                path = "panel.box1";
            }
            Labels labels = {r.waitsOn};
            addLabel(labels, labelAfter(r));
            c.children.push_back(kid(path, at, 1, labels));
            // The same list is extended by one step for the hit area. For a room box in f2 whose
            // rule waits on a1, box1 is looked up with {f2} and box1.mchit1 with {f2, a1}. The
            // push must therefore come after the entry for the box itself.
            at.push_back(FrameRef(r.waitsOn));
            c.children.push_back(kid(path + ".mchit1", at));
        }
    }

    // Room containers and their close-ups: each opens on frame 2; a solved one shows its
    // solved label; a drop target waits on its label with its hit area and sockets.
    for (const Closeup& cu : closeups) {
        // The path has two names, the room's container and the close-up inside it, so every list
        // of frames below starts with the room's label and then frame 1 of the container.
        std::string mv = "Clip" + std::to_string(cu.room) + "." + closeupName(cu.number);
        FrameRef room(roomLabel(cu.room));
        Labels labels;
        addLabel(labels, cu.solvedLabel);
        std::vector<const DropRule*> rules;
        for (const DropRule& r : dropRules())
            if (r.closeup == cu.number) rules.push_back(&r);
        // Labels from all rules on the close-up itself are gathered before its entry is added, so
        // one entry carries the solved label, the waiting labels and the labels reached
        // afterwards.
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
        // The inner box is looked up on frame 2 of the close-up, its open frame. No inner-box rule
        // means no labels, and then no box is asked for.
        if (!boxLabels.empty()) c.children.push_back(kid(mv + ".box1", {room, 1, 2}, 1, boxLabels));
        for (const DropRule* r : rules) {
            bool inBox = r->target == DropTarget::InnerBox;
            std::string on = inBox ? mv + ".box1." : mv + ".";
            // The hit area, the socket and the refusing child all sit on the frame where the
            // target waits. On the close-up itself that is {room, 1, waitsOn} for three names;
            // inside the box it is {room, 1, 2, waitsOn} for four.
            std::vector<FrameRef> at = {room, 1};
            if (inBox) at.push_back(2);
            at.push_back(r->waitsOn);
            c.children.push_back(kid(on + "mchit1", at));
            if (r->socket) c.children.push_back(kid(on + r->socket, at));
            // The refusing child must also carry the label named by `refusedOn`, besides being
            // placed on the waiting frame.
            if (r->refusedBy) c.children.push_back(kid(on + r->refusedBy, at, 1, {r->refusedOn}));
        }
    }
    return c;
}

// Compares the three catalogues with each other and with the record's fields; no clip library is
// involved. `items` here is the parameter and hides the function of that name, so a caller can
// pass its own tables in place of the defaults.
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
            // The checks below read the item through the pointer, so a rule with an unknown item
            // ends here with its one line.
            continue;
        }
        // An item a rule uses up leaves the bar by that rule: the catalogue counts it spent then.
        if (r.effect == DropEffect::UseUp && item->holding == Holding::Single &&
            item->spent.flag != r.used)
            out.push_back("item " + std::to_string(r.item) + " (" + item->name +
                          "): a drop rule uses it up, but the item catalogue counts it spent by "
                          "another field");
        // The remaining check compares a rule's close-up and room with the close-up catalogue,
        // which has meaning for these two targets alone. A rule without a room is reported as
        // asking for "(any)", since a close-up stands in one particular room.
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

constexpr ClassRow kShell[] = {
    {"Symbol3copy6_1", 2, "", "", ""}, // the splash plays on from frame 2
    {"_2015halloween_120", 1, "", "pause_btn@1", ""},
    {"Symbol1copy11_3", 1, "", "okBtn@1", ""},
    {"Symbol10_46", 6, "", "", ""},
    {"Symbol36copy_34", 1, "", "aa@1", ""},
    {"Symbol37_36", 26, "a3", "", "2..19"},
    {"SoundSwitch", 1, "off turnedOn", "", ""},
};

// ---- inventory scenes ----------------------------------------------------------------------

constexpr ClassRow kScenes[] = {
    // The scroll openers on the examine panel (clue_clips.cpp).
    {"Symbol42_67", 40, "", "open1door@1", "2..39"},
    {"Symbol33_64", 30, "", "open2door@1", "2..29"},
    {"Symbol45_66", 16, "", "open3door@1", "2..15"},
    {"Symbol51_227", 60, "", "mchit1@1", "2..59"},
    {"Symbol65_310", 183, "", "mchit1@1", "2..182"},
    {"ghkjgh_149", 16, "a4 a5 a6", "lensfit@1 hatch@1 mchit1@2 open4door@8", "3..7 9..15"},
    // In-room views rebuild their look from the flags on frame 1.
    {"Symbol3copy4_124", 2, "", "box@1 key1@1", ""},
    {"Symbol16copy_163", 2, "", "box@1 dropicon@1", ""},
    {"Symbol47_136", 2, "", "box2@1 key2@1 box3@1 cloth@1", ""},
    {"Symbol5_231", 2, "", "round1@1 round2@1", ""},
    {"Symbol75_281", 2, "", "light1@1 light2@1 light3@1 light4@1", ""},
    // Shut or open, with what each holds.
    {"ClothEasel", 2, "", "box@1 open@1", ""},
    {"DeskDrawer", 2, "", "box@1 open@1 screwdriver@1", ""},
    {"HighShelf", 2, "", "box@1 open@1 key3@1", ""},
    {"DotCupboard", 2, "", "box@1 open@1 scroll2@1 light1@1", ""},
    {"ChainedBox", 2, "", "box@1 open@1 stick1@1", ""},
    {"TireMachine", 2, "", "box@1 open@1", ""},
    {"j_111", 2, "", "", ""},
    {"l_113", 2, "", "", ""},
    {"gkgjk_112", 2, "", "", ""},
};

// The `auto` parameter accepts the constant tables whatever their length. Rows are appended in
// table order, which is also the order in which problems are later reported.
void addRows(std::vector<ClassNeeds>& all, const auto& rows) {
    for (const ClassRow& row : rows)
        all.push_back(classFrom(row));
}

/// Pickup boxes: wait on a1 (with the hit area), play from a2 under the lock, offer the pickup
/// on the last frame.
void addPickupBoxes(std::vector<ClassNeeds>& all) {
    for (const auto& def : pickupBoxes()) {
        // The clip has to run one frame past the unlocking one, where the pickup is offered. With
        // unlockFrame 14 the class needs 15 frames, the lock span is 2..14 and the pickup must be
        // placed on frame 15. An unlockFrame below 3 would give a span that problems() rejects.
        int last = def.unlockFrame + 1;
        ClassNeeds c{def.className, last, {"a1", "a2"}};
        c.children.push_back(kid("mchit1", {"a1"}));
        c.children.push_back(kid(def.pickup, {last}));
        if (std::string(def.className) == "Symbol45_277") c.children.push_back(kid("mgs", {last}));
        c.lockSpans.push_back({2, def.unlockFrame});
        all.push_back(std::move(c));
    }
}

// ---- puzzles ---------------------------------------------------------------------------

void addLocks(std::vector<ClassNeeds>& all) {
    // Each lock's entry is derived from its spec, so a changed frame, target or reward there
    // changes what is asked of the content without an edit here.
    for (const auto& def : lockSpecs()) {
        ClassNeeds c{def.className, def.openedFrame};
        if (def.hasDoor) {
            c.labels.push_back("a2");
            c.children.push_back(kid("door1", {1}));
        }
        FrameRef at(def.selectorFrame);
        // Child names count from 1 while `targets` is indexed from 0, hence the n - 1: the first
        // target belongs to c1 and d1.
        for (size_t n = 1; n <= def.targets.size(); ++n) {
            const auto& accepted = def.targets[n - 1];
            std::string num = std::to_string(n);
            if (def.wheels) {
                // For a wheel lock the accepted values are labels: each cN must have a1 as well as
                // all of its accepted positions. The matching dN only has to be placed.
                Labels labels = {"a1"};
                labels.insert(labels.end(), accepted.begin(), accepted.end());
                c.children.push_back(kid("c" + num, {at}, 1, labels));
                c.children.push_back(kid("d" + num, {at}));
            } else {
                // Without wheels the accepted values are frame numbers held as text, and dN must
                // be long enough to reach the highest: "3" and "7" ask for 7 frames. std::stoi
                // throws on text that does not start with a number, so labels must not be used in
                // such a spec.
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

// In the children column "@" gives the frames, one per dotted name, "#" the least number of frames
// and ":" the labels asked of the child's class. So "teach@3#2:press,lift" means teach on frame 3,
// with at least 2 frames and both labels, and "teach.finger@3,press" finds finger on teach's frame
// press.
constexpr ClassRow kPuzzles[] = {
    {"Symbol41_234", 3, "a2 a3", "round1@1 round2@1 mchit1@1 c1@2 c2@2 magnet@2 tire@3 light2@3",
     ""},
    {"Symbol67_38", 9, "a3", "c1@2 c2@2 c3@2 c4@2 c5@2 icon4@9", "3..8"},
    {"Symbol27copy3_170", 10, "a3 a4 a5",
     "dropicon@1 dropicon@2 mchit1@2 dot_mc@3 mdot@3 maze_mc@3 Endpoint@3 ball@3 "
     "hit1@3 hit2@3 hit3@3 hit4@3 hit5@3 hit6@3 dot_mc.dd@3,1 "
     "hit5.dd@3,1 hit6.dd@3,1 " // the hazard's body, where it has one
     "wh1@3:a1,a2 wh2@3:a1,a2 wh3@3:a1,a2,a3 "
     "ball1@3#2 " // the finish plays from frame 2
     // The first run's demonstration: plays from frame 2; the finger pressed from "press" to
     // "lift".
     "teach@3#2:press,lift teach.finger@3,press round2@10",
     "4..9"},
    {"Symbol80_230", 84, "a3",
     // A slot shows digit button dN on frame N.
     "c1@2#11 c2@2#11 c3@2#11 c4@2#11 c5@2#11 "
     "d2@2 d3@2 d4@2 d5@2 d6@2 d7@2 d8@2 d9@2 d10@2 d11@2 wrongbtn@2 okbtn@2",
     "3..83"},
};

void addPuzzles(std::vector<ClassNeeds>& all) {
    // A lamp is switched on to frame 2.
    all.push_back(classFrom(
        {"Symbol76_286", 2, "", "mchit1@1 light1@1#2 light2@1#2 light3@1#2 light4@1#2", ""}));

    // This class starts as a row but cannot be finished as one, because the number of its tiles
    // and buttons comes from the tile tables. Those children are added to the entry before it is
    // moved into the list.
    ClassNeeds board = classFrom({"Symbol6copy4_203", 25, "a3 a4 a5 a6 a7 a8",
                                  "look@1#4 " // the in-room stages
                                  "p1@1 p2@1 icon1@2 icon2@2 mchit1@2 icon3@5 icon4@5 mchit1@5",
                                  "7..24"});
    // The first board's pieces are looked up on frame 3 and the second's on frame 6. Both boards
    // use names counted from m1 and d1, so the frame is what tells the two sets apart.
    addAll(board, numbered("m", 1, tiles::board1().tiles), 3, 2); // faces 1 and 2
    addAll(board, numbered("d", 1, tiles::board1().buttons()), 3);
    addAll(board, numbered("m", 1, tiles::board2().tiles), 6, 2);
    addAll(board, numbered("d", 1, tiles::board2().buttons()), 6);
    appendChildren(board.children, "light3@25 light4@25");
    all.push_back(std::move(board));

    addRows(all, kPuzzles);
}

// ---- player services ---------------------------------------------------------------------

constexpr ClassRow kServices[] = {
    {"Symbol2copy17_117", 1, "", "vid_Btn@1 vidNo_Btn@1", ""},
    {"morebg_7copy_8", 1, "", "b1@1 b2@1 b3@1 b4@1 yes@1 no@1 rateBtn@1", ""},
    {"river_77", 1, "", "content@1 Up_Arr@1 Down_Arr@1", ""},
    {"HintVideoCard", 1, "", "close_btn@1", ""},
    {"PageNotice", 1, "", "address@1 ok_btn@1", ""},
};

} // namespace

// The table is filled by the first call and then shared, so references and pointers into it stay
// valid while the program runs. The functions that fill it must not call classNeeds() or needsOf()
// themselves, since that would enter the initialisation a second time.
const std::vector<ClassNeeds>& classNeeds() {
    static const std::vector<ClassNeeds> all = [] {
        std::vector<ClassNeeds> v;
        // The root goes in first, and the order of the calls after it decides which problem
        // refusal() quotes when several classes are incomplete.
        v.push_back(rootNeeds(closeups()));
        addRows(v, kShell);
        addPickupBoxes(v);
        addRows(v, kScenes);
        addLocks(v);
        addPuzzles(v);
        addRows(v, kServices);
        return v;
    }();
    return all;
}

// A linear search that returns the first entry with this name, so a second entry for the same
// class would be checked by problems() but not found here.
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
    // A label takes precedence over the number, and frameOf gives 0 for a label the class does not
    // have. Handling that case first lets the message name the missing label; otherwise it would
    // fall through to the range check and be reported as a frame out of range.
    int n = f.label.empty() ? f.number : cls.frameOf(f.label);
    if (!f.label.empty() && n == 0) {
        out.push_back(who + ": " + cls.name + " has no label " + f.label);
        return 0;
    }
    // Frames count from 1. This also catches a reference whose number was left at 0, and the 0
    // returned can serve as the failure value because no valid frame has it.
    if (n < 1 || n > cls.frameCount) {
        out.push_back(who + ": " + cls.name + " has no " + describe(f) + " (it has " +
                      std::to_string(cls.frameCount) + " frames)");
        return 0;
    }
    return n;
}

/// The instance named `name` that a layer of `cls` places on `frame`, or nullptr.
const rt::Placement* placedOn(const rt::ClipClass& cls, const std::string& name, int frame) {
    // A layer may have no keyframe at this frame, or one that places no instance, so both are
    // tested before the name is read. The first matching layer wins, and the pointer refers into
    // the library's own class.
    for (const auto& layer : cls.layers) {
        const rt::Keyframe* k = layer.at(frame);
        if (k && k->instance && k->instance->name == name) return &*k->instance;
    }
    return nullptr;
}

// Used both for the class of an entry and for the class at the end of a child chain. It does not
// stop at the first lack, so a class that is too short and misses two labels gives three lines.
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
        // Without a further dot, find returns npos and min turns it into the path's length, so the
        // last name runs to the end. For "a.b" the start moves from 0 to 2 and then to 4, past the
        // end, and the loop stops with "a" and "b".
        const std::size_t dot = std::min(need.path.find('.', from), need.path.size());
        names.push_back(need.path.substr(from, dot - from));
        from = dot + 1;
    }
    std::string who = top.name + ": child " + need.path;
    // A mismatch is a mistake in the table and not in the content. It must be caught before the
    // walk, which indexes `frames` by the position of the name.
    if (names.size() != need.frames.size()) {
        out.push_back(who + ": the declaration gives " + std::to_string(need.frames.size()) +
                      " frames for " + std::to_string(names.size()) + " names");
        return;
    }
    // `cls` is the class in which the next name is looked up: it starts at the entry's class and
    // moves to the child's class after each step. For panel.btn with {main, 1}, panel is sought on
    // the root's frame main, then btn on frame 1 of panel's class.
    const rt::ClipClass* cls = &top;
    for (size_t k = 0; k < names.size(); ++k) {
        int frame = resolveFrame(*cls, need.frames[k], who, out);
        // A broken link ends the walk, as the later names have no class to be looked up in. One
        // child therefore gives at most one line about its chain.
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
    // Here `cls` is the class of the last name, so the frame count and labels are asked of that
    // class alone and not of the clips passed on the way.
    checkShape(*cls, need.minFrames, need.labels, who, out);
}

} // namespace

std::vector<std::string> problems(const rt::Library& lib, const ClassNeeds& needs) {
    std::vector<std::string> out;
    const rt::ClipClass* cls = lib.find(needs.className);
    // Without the class nothing else can be checked, so this one line stands in for all its
    // frames, labels and children.
    if (!cls) return {needs.className + ": no such clip class in the library"};
    checkShape(*cls, needs.minFrames, needs.labels, needs.className, out);
    // A span must cover at least two frames, because the lock is taken on the first and given back
    // on the last: 2..2 is reported, as is 2..40 in a class of 39 frames.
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
    // `first` is filled once, while `count` is still 0, and `count` goes on adding up the lines of
    // all entries. Catalogue problems are counted first, so they take precedence over anything the
    // content lacks.
    std::string first;
    auto faults = catalogueProblems(closeups()); // a fault of the code, not of the content
    size_t count = faults.size();
    if (count > 0) first = "tollivar: the game's catalogues: " + faults.front();
    for (const auto& needs : classNeeds()) {
        auto lines = problems(lib, needs);
        if (lines.empty()) continue;
        if (count == 0) {
            // The class is looked up again for the name of its file. If the class itself is what
            // is missing there is no file to name, and the message starts with "content:" instead.
            const rt::ClipClass* cls = lib.find(needs.className);
            first =
                cls ? cls->file + ": class " + lines.front() : "content: class " + lines.front();
        }
        count += lines.size();
    }
    if (count == 0) return std::nullopt;
    // The quoted problem is not counted again: three problems in all give "(and 2 more)", and a
    // single one gets no suffix.
    if (count > 1) first += " (and " + std::to_string(count - 1) + " more)";
    return first;
}

} // namespace game::contract
