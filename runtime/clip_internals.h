// What the runtime's own files (and white-box tests) need of a clip's inside.
#pragma once

#include "clip.h"
#include "draw_pass.h"
#include "painter.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

struct ClipInternals {
    /// A point in the clip's own units lies on its shapes or a visible descendant's.
    static bool containsLocal(const Clip& c, Point local);
    /// The flattened drawn shapes of the clip and its visible descendants, through `m`.
    static void stagePolygons(const Clip& c, const Matrix& m, std::vector<std::vector<Point>>& out);
    /// Topmost clip that may receive the pointer at a stage point, within `c` (visible).
    static Clip* pointerTarget(Clip& c, Point stagePoint);
    /// Draw the clip and its subtree.
    static void render(const Clip& c, Painter& p);
    /// Draw as `pass` says: culled, before or after a cut (compositor.h). `parent`: the parent's
    /// local-to-stage matrix; `depth`: 0 for the root.
    static void paint(const Clip& c, const Matrix& parent, PaintPass& pass, std::size_t depth);
    /// What paint() draws of a clip once its transform, alpha and clip rect are in force: its
    /// items in order (`followers`: those of its items that follow a float) and its text.
    /// `m`: the clip's local-to-stage matrix.
    static void paintContents(const Clip& c, const Matrix& m, PaintPass& pass, std::size_t depth,
                              const std::vector<int>& followers);
    /// The content of a subtree as it draws, but for the clip's own transform, alpha and
    /// visibility: equal hashes, equal pixels in the clip's own units.
    static std::uint64_t insideHash(const Clip& c);
    /// Whether the clip or a visible descendant draws text.
    static bool holdsText(const Clip& c);
    /// How many shapes and texts the clip and its visible descendants draw, counting up to
    /// `most` at most.
    static int drawings(const Clip& c, int most);
    /// Bring the draw state of a subtree up to date and add what changed on screen to the
    /// pass's damage (compositor.h); returns the stage rect the subtree now draws.
    static Rect collect(Clip& c, const CollectFrom& from, CollectPass& pass);
    /// The backdrop's layout for the tree as it stands at `rules.nowMs` (compositor.h); `root`
    /// alone on the cut path when the root itself is changing. Floats keep `rules.margin`
    /// stage units clear of the still items drawn after them.
    static Layout layout(const Clip& root, const LayoutRules& rules);
    /// Nothing the backdrop of `l` holds changed after collection `serial`, and every float
    /// is where it was and inside its envelope, or in new ground clear of what is drawn after
    /// it (its envelope grows; `grown` gets its index). The path clips must be alive.
    static bool backdropUnchanged(const Clip& root, Layout& l, std::uint64_t serial,
                                  const LayoutRules& rules, std::vector<std::size_t>& grown);
    /// The exact content of a subtree as it draws: equal hashes, equal pixels (given the same
    /// ancestors).
    static std::uint64_t stateHash(const Clip& c);
    /// Drawn bounds of a shape in its own units: the path widened by half the stroke, or for
    /// text the most its glyphs can cover.
    static Rect inkBounds(const Shape& s);
    static const Clip::DrawState& drawState(const Clip& c) { return c.draw_; }
    /// Clips of the subtree that are playing a timeline of more than one frame, pre-order.
    static void collectPlaying(Clip& c, std::vector<ClipRef>& out);
    /// The timeline of `c` advances on its own and the next frame step is number `nextStep`:
    /// how many steps, counting that one as 1, until the first whose frame entry may change
    /// anything (draw, sound, code or children); kNeverChanges when none will (stopped, one
    /// frame, or a whole lap that changes nothing). A step the clip sits out counts.
    static std::int64_t stepsToChange(const Clip& c, std::int64_t nextStep);
    static const std::int64_t kNeverChanges;
    static void setStage(Clip& c, Stage* s) { c.stage_ = s; }
    static void setIdentity(Clip& c, const ClipClass* cls, std::string name) {
        c.cls_ = cls;
        c.name_ = std::move(name);
    }
    static void construct(Clip& c) { c.construct(); }
    static void enterFrame(Clip& c, int frame, bool play) { c.enterFrame(frame, play); }
    static void destroyTree(Clip& c) { c.destroyTree(); }
    static std::vector<Clip::Listener>& listeners(Clip& c) { return c.listeners_; }

    /// Go-tos asked of a clip after it was destroyed, since the process started. The runtime
    /// refuses them (no frame changes, no action runs, no child is made); any count above 0
    /// means code kept a plain pointer to a clip past its life. Tests and the monkey player
    /// hold it at 0.
    static std::uint64_t deadClipCalls();

    /// When set, hears every child(name) lookup made while the stage dispatches (the game's
    /// code at work; a play script's paths are resolved between ticks): the clip looked into,
    /// the name, and whether a child of that name was there. Tests use it to find every name
    /// the code looks up.
    using LookupWatch = void (*)(const Clip& parent, std::string_view name, bool found);
    static LookupWatch lookupWatch;
};

} // namespace rt
