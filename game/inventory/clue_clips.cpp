// Clue reveals, the lens close-up, the scroll openers, the clue views, the in-room views of
// close-ups and the two-look item pictures.
#include "game/inventory/item_catalogue.h"
#include "game/inventory/scene_clips.h"
#include "game/shell/ads.h"
#include "game/state/my_var.h"

#include "runtime/stage.h"

#include <initializer_list>
#include <utility>

namespace game {

using rt::Event;
using rt::EventType;

namespace {

// Calls DisabledFunc before an animation plays; the clips below pair it with unlock on a later
// frame. A jump must skip both frames or neither, or the two calls no longer match.
void lock(rt::Clip& c) {
    if (Ads* r = root(c)) r->nav.DisabledFunc();
}
void unlock(rt::Clip& c) {
    if (Ads* r = root(c)) r->nav.EnabledFunc();
}
// A child that is not there is passed over, so a look may name one that the clip lacks.
void show(rt::Clip& c, const char* name, bool v) {
    if (rt::Clip* k = c.child(name)) k->setVisible(v);
}

/// A close-up or picture that only stands still on each of its frames.
class StillFrames : public rt::Clip {
  protected:
    void construct() override {
        for (int f = 1; f <= totalFrames(); ++f)
            setFrameAction(f, [this] { stop(); });
    }
};

/// Bar items: still on their picture; a stack's count animation stops on its last frame.
class BarItem : public rt::Clip {
  protected:
    // Frames between the first and the last get no action, so a count can play through them: an
    // item of 5 frames stops on 1 and 5 only.
    void construct() override {
        setFrameAction(1, [this] { stop(); });
        if (totalFrames() > 2)
            setFrameAction(totalFrames(), [this] { stop(); });
        else if (totalFrames() == 2)
            setFrameAction(2, [this] { stop(); });
    }
};

/// Symbol51_227: the cloth slides away and shows the Tata clue.
class ClothReveal : public rt::Clip {
  protected:
    void construct() override {
        setFrameAction(1, [this] {
            stop();
            dropAreaOnly(*this);
            // With the cloth already used the clip goes straight to its end, past both the lock on
            // 2 and the unlock on 59.
            if (myVarOf(*this).cloth_hitted) gotoAndStop(60);
        });
        setFrameAction(2, [this] { lock(*this); });
        setFrameAction(59, [this] { unlock(*this); });
        setFrameAction(60, [this] {
            stop();
            myVarOf(*this).TataClue = true;
        });
    }
};

/// Symbol65_310: the tire's bubbles show the bubble clue; it returns to frame 1 every time.
class BubbleReveal : public rt::Clip {
  protected:
    void construct() override {
        setFrameAction(1, [this] {
            stop();
            dropAreaOnly(*this);
        });
        setFrameAction(2, [this] { lock(*this); });
        // The unlock must come before TireFun. Once the tire is used, TireFun starts the proxy's
        // flight home and calls DisabledFunc again until showobjects runs; in the other order
        // EnabledFunc would be called while the proxy is still flying.
        setFrameAction(182, [this] {
            unlock(*this);
            if (Ads* r = root(*this)) r->bar.TireFun();
        });
        setFrameAction(183, [this] {
            stop();
            myVarOf(*this).BubbleClue = true;
            // Going back lets the animation be played again by a later drop; the clue flag set
            // just before stays set.
            gotoAndStop(1);
        });
    }
};

/// ghkjgh_149, close-up mv6: a lens slot, then a small door over the dot clue.
class LensCloseup : public rt::Clip {
  protected:
    // Frames 3 to 7 and 9 to 15 each run between a lock and an unlock. Frames 1, 2, 8 and 16 are
    // the stops, where the flags in MyVar decide what is shown or where the clip goes next, so a
    // close-up built anew picks up where the player left it.
    void construct() override {
        setFrameAction(1, [this] { // in the room: the lens once fitted, its door once opened
            stop();
            show(*this, "lensfit", myVarOf(*this).lens_hitted);
            show(*this, "hatch", myVarOf(*this).open4);
        });
        setFrameAction(2, [this] {
            stop();
            dropAreaOnly(*this);
            if (myVarOf(*this).lens_hitted) gotoAndStop("a4");
        });
        setFrameAction(3, [this] { lock(*this); });
        setFrameAction(7, [this] { unlock(*this); });
        setFrameAction(8, [this] {
            stop();
            // A door opened earlier needs no click handler, so this returns before one is armed.
            if (myVarOf(*this).open4) {
                gotoAndStop("a6");
                return;
            }
            // The handler takes itself off under the key it was armed with, so a second click
            // cannot start the opening again. It sets open4 before the animation plays, so the
            // door counts as opened even if the clip goes away halfway.
            Ads::arm(child("open4door"), EventType::Click, "open4door", [this](Event&) {
                myVarOf(*this).open4 = true;
                if (rt::Clip* d = child("open4door")) d->off(EventType::Click, "open4door");
                gotoAndPlay("a5");
            });
        });
        setFrameAction(9, [this] { lock(*this); });
        setFrameAction(15, [this] { unlock(*this); });
        setFrameAction(16, [this] {
            stop();
            myVarOf(*this).DotClue = true;
        });
    }
};

/// The scroll openers on the examine panel.
struct OpenerSpec {
    const char* className;
    const char* door;
    bool MyVar::*flag;
    // The last frame of the opening, where the lock ends; the clue is on the frame after it.
    int unlockFrame;
    bool MyVar::*clue;
    // The id of the scroll's item in the bar, put on its frame 2 once the scroll has been read.
    int barItem;
};

// The first row, traced: a click on open1door sets open1 and plays from 2, the unlock comes on 39,
// and frame 40 stops, sets Scroll1Clue and puts bar item 3 on frame 2.
const OpenerSpec kOpeners[] = {
    {"Symbol42_67", "open1door", &MyVar::open1, 39, &MyVar::Scroll1Clue, 3},
    {"Symbol33_64", "open2door", &MyVar::open2, 29, &MyVar::Scroll2Clue, 18},
    {"Symbol45_66", "open3door", &MyVar::open3, 15, &MyVar::Scroll3Clue, 21},
};

// One class serves all rows of kOpeners. Frame 1 waits for the click on the door, or goes straight
// to the last frame when the row's flag is already set; that frame lies outside the locked
// stretch.
class ScrollOpener : public rt::Clip {
  public:
    explicit ScrollOpener(const OpenerSpec& s) : spec_(s) {}

  protected:
    void construct() override {
        const int last = spec_.unlockFrame + 1;
        setFrameAction(1, [this, last] {
            stop();
            if (myVarOf(*this).*spec_.flag) {
                gotoAndStop(last);
                return;
            }
            Ads::arm(child(spec_.door), EventType::Click, "opener", [this](Event&) {
                myVarOf(*this).*spec_.flag = true;
                if (rt::Clip* d = child(spec_.door)) d->off(EventType::Click, "opener");
                gotoAndPlay(2);
            });
        });
        setFrameAction(2, [this] { lock(*this); });
        setFrameAction(spec_.unlockFrame, [this] { unlock(*this); });
        setFrameAction(last, [this] {
            stop();
            myVarOf(*this).*spec_.clue = true;
            if (Ads* r = root(*this))
                if (rt::Clip* item = r->barItem(spec_.barItem)) item->gotoAndStop(2);
        });
    }

  private:
    // Held by reference, so the spec must outlive the clip; the rows of kOpeners last as long as
    // the program.
    const OpenerSpec& spec_;
};

/// A clue view: its zoomed view is the clue, and showing it sets the clue flag for good.
class ClueView : public rt::Clip {
  public:
    explicit ClueView(bool MyVar::*clue) : clue_(clue) {}

  protected:
    void construct() override {
        setFrameAction(1, [this] {
            stop();
            // A view of one frame has no separate zoomed frame, so its only frame counts as the
            // clue. With two or more, frame 1 leaves the flag alone and frame 2 sets it.
            if (totalFrames() == 1) myVarOf(*this).*clue_ = true;
        });
        if (totalFrames() >= 2)
            setFrameAction(2, [this] {
                stop();
                myVarOf(*this).*clue_ = true;
            });
    }

  private:
    // Names a member, not one object's flag: the MyVar it applies to is looked up each time a
    // frame action runs.
    bool MyVar::*clue_;
};

/// In-room views: frame 1 draws the close-up's room picture from the flags.
class InRoomView : public rt::Clip {
  public:
    explicit InRoomView(rt::Callback<void(rt::Clip&)> look) : look_(std::move(look)) {}

  protected:
    void construct() override {
        // The look runs only from this action, so a flag that changes while the clip stands on
        // frame 1 shows once the action runs again.
        setFrameAction(1, [this] {
            stop();
            look_(*this);
        });
        setFrameAction(2, [this] { stop(); });
    }

  private:
    rt::Callback<void(rt::Clip&)> look_;
};

/// Two-look pictures: frame 2 once their flag is set.
class TwoLook : public rt::Clip {
  public:
    explicit TwoLook(bool MyVar::*flag) : flag_(flag) {}

  protected:
    void construct() override {
        setFrameAction(1, [this] {
            stop();
            if (myVarOf(*this).*flag_) gotoAndStop(2);
        });
        setFrameAction(2, [this] { stop(); });
    }

  private:
    bool MyVar::*flag_;
};

// The content is hidden only when the object is open and its counter is 1; otherwise its
// visibility is left as it was. So opened with `taken` 0 hides just the cover, and opened with 1
// hides both.
void coverOrContent(rt::Clip& c, bool opened, const char* cover, const char* content, int taken) {
    show(c, cover, !opened);
    if (opened && taken == 1) show(c, content, false);
}

/// The shut look "box" until the object is opened, then its open look "open" with each reward
/// still in it (taken counter 0).
void shutOrOpen(rt::Clip& c, bool opened,
                std::initializer_list<std::pair<const char*, int>> rewards = {}) {
    show(c, "box", !opened);
    show(c, "open", opened);
    // Unlike coverOrContent, this sets each reward both ways, so one hidden while the object was
    // shut appears when the look runs after the opening.
    for (const auto& [name, taken] : rewards)
        show(c, name, opened && taken == 0);
}

} // namespace

void registerSceneClips(rt::ClipFactory& f) {
    // The maker keeps a reference to the entry and runs later, so the entries of pickupBoxes()
    // must stay alive as long as the factory can build clips.
    for (const auto& def : pickupBoxes())
        f.addMaker(def.className, [&def] { return std::make_shared<PickupBox>(def); });
    for (const auto& def : kOpeners)
        f.addMaker(def.className, [&def] { return std::make_shared<ScrollOpener>(def); });
    f.add<ClothReveal>("Symbol51_227");
    f.add<BubbleReveal>("Symbol65_310");
    f.add<LensCloseup>("ghkjgh_149");
    struct {
        const char* cls;
        bool MyVar::*clue;
    } views[] = {{"Symbol32_31", &MyVar::WheelClue},
                 {"Symbol20_293", &MyVar::NumberClue},
                 {"Symbol26_275", &MyVar::LetterClue},
                 {"Symbol1_59", &MyVar::WheelPaperClue}};
    for (auto v : views) {
        // The makers outlive the local `views` array, so each one captures its own copy of the
        // member pointer.
        bool MyVar::*clue = v.clue;
        f.addMaker(v.cls, [clue] { return std::make_shared<ClueView>(clue); });
    }
    // `look` is captured by value because the makers run after this function has returned; `f` may
    // be a reference, as inRoom itself is used only here.
    auto inRoom = [&f](const char* cls, rt::Callback<void(rt::Clip&)> look) {
        f.addMaker(cls, [look] { return std::make_shared<InRoomView>(look); });
    };
    inRoom("Symbol3copy4_124", [](rt::Clip& c) {
        const MyVar& v = myVarOf(c);
        coverOrContent(c, v.hammer_hitted, "box", "key1", v.key1Num);
    });
    inRoom("Symbol16copy_163", [](rt::Clip& c) {
        const MyVar& v = myVarOf(c);
        coverOrContent(c, v.screwdriver_hitted, "box", "dropicon", v.dropiconNum);
    });
    // Two independent compartments in one picture: ColorDone uncovers key2, and key3_hitted
    // uncovers the cloth.
    inRoom("Symbol47_136", [](rt::Clip& c) {
        const MyVar& v = myVarOf(c);
        coverOrContent(c, v.ColorDone, "box2", "key2", v.key2Num);
        coverOrContent(c, v.key3_hitted, "box3", "cloth", v.clothNum);
    });
    inRoom("Symbol5_231", [](rt::Clip& c) {
        const MyVar& v = myVarOf(c);
        show(c, "round1", v.round1_hitted);
        show(c, "round2", v.round2_hitted);
    });
    inRoom("Symbol75_281", [](rt::Clip& c) {
        const MyVar& v = myVarOf(c);
        // Child and flag are both found by a built name, here light1 with light1_hitted up to
        // light4 with light4_hitted, so renaming either breaks the link without a compile error.
        for (int n = 1; n <= 4; ++n)
            show(c, ("light" + std::to_string(n)).c_str(),
                 v.flag("light" + std::to_string(n) + "_hitted"));
    });
    inRoom("ClothEasel", [](rt::Clip& c) { shutOrOpen(c, myVarOf(c).cloth_hitted); });
    inRoom("DeskDrawer", [](rt::Clip& c) {
        shutOrOpen(c, myVarOf(c).key1_hitted, {{"screwdriver", myVarOf(c).screwdriverNum}});
    });
    inRoom("HighShelf", [](rt::Clip& c) {
        shutOrOpen(c, myVarOf(c).magnetstick_hitted, {{"key3", myVarOf(c).key3Num}});
    });
    // Each reward follows its own counter: with DotDone set, scroll2Num 1 and light1Num 0, only
    // light1 is still shown.
    inRoom("DotCupboard", [](rt::Clip& c) {
        shutOrOpen(c, myVarOf(c).DotDone,
                   {{"scroll2", myVarOf(c).scroll2Num}, {"light1", myVarOf(c).light1Num}});
    });
    inRoom("ChainedBox", [](rt::Clip& c) {
        shutOrOpen(c, myVarOf(c).hacksawblade_hitted, {{"stick1", myVarOf(c).stick1Num}});
    });
    inRoom("TireMachine", [](rt::Clip& c) { shutOrOpen(c, myVarOf(c).tire_hitted); });
    f.addMaker("j_111", [] { return std::make_shared<TwoLook>(&MyVar::open1); });
    f.addMaker("l_113", [] { return std::make_shared<TwoLook>(&MyVar::open2); });
    f.addMaker("gkgjk_112", [] { return std::make_shared<TwoLook>(&MyVar::magnet_hitted); });
    for (const char* cls : {"DragProxy", "ExaminePanel", "PauseBtn"})
        f.add<StillFrames>(cls);
    // The class names start with a capital, Md1 to Md21, while barName gives the clip's own name
    // as "md" + id.
    for (const Item& it : items())
        f.add<BarItem>("Md" + std::to_string(it.id));
}

} // namespace game
