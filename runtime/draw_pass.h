// The passes drawing makes over the display tree: collecting what changed on screen, laying
// out the backdrop cache, and painting (everything, the backdrop, or what goes on top of it).
//
// Stillness. A clip is changing while its own last change is under kSettleMs old, or its
// change before that under kRepeatMs old: a clock that ticks every second never settles, a
// pickup hidden once settles after kSettleMs.
//
// The backdrop is a picture the painter keeps: the stage's black and, in draw order
// (pre-order: a clip's items bottom first, a child's subtree in its place), every item before
// the cut except the floated subtrees. Drawing a rect from it puts its pixels back, then paints
// the floated subtrees and everything from the cut on, culled to the rect.
//  - A changing clip floats: it is left out of the backdrop and painted on top, with the still
//    items drawn after it that meet its envelope (every rect it covered while changing), its
//    followers, and theirs in turn. Still means every item but those inside a clip that floats
//    or is the cut; a large clip between two changes (a room holding an open close-up) is not
//    floated whole but looked into, so its own items and its still children are still, and
//    follow a float drawn before it (the room's fire under the close-up). Painting them after the
//    backdrop then does what painting them in their place does: nothing left in the backdrop is
//    drawn over their pixels. A float that moves beyond its envelope takes the new ground if
//    nothing there is drawn after it, else it voids the backdrop. Changing siblings whose extents
//    meet float as their parent, unless it covers more than a quarter of the stage (a screen whose
//    parts move apart).
//  - The cut is the first changing clip that cannot float; none: the backdrop holds the rest.
// Every pixel the backdrop, the floats and the memos give comes out of the same operations in
// the same order as in a full redraw, so the picture is the same to the bit. The reference is
// render(painter) over black with each fill's alpha the product of its ancestors' (no group
// opacity), and the test of the whole scheme is differential: tests/game/damage_pictures_test.cpp
// and the window differential (tests/drawdiff/: the walkthrough and random games with waits
// that let every kept picture form, compared after every step in ./test, at sampled steps by
// hand with a seed).
//
// Layers (stage_layers.cpp) are the one exception, and are bounded in time. A clip whose
// whole subtree a frame paints, and that moves (it or an ancestor changed transform in this
// collection) or floats, while its inside (ClipInternals::insideHash: everything but its own
// transform and alpha) is the one the collection before saw, is drawn once into a layer in the
// device pixels of its transform (at its own size if it is smaller), and composited from then
// on: copied when it moved by whole pixels, filtered when it moved, turned or shrank, drawn
// again when it would grow past kMagnifyLimit or show what the layer does not hold. Text is
// hinted at its size, so a layer with text only moves, by whole pixels. Faded, a layer stands
// for one shape only (a group faded whole is not its shapes faded one by one). A float that
// loops in place keeps memos instead. The rects a layer showed (Stage::approximateRects) are
// within a filter's blur of the reference, and are damage again, drawn directly, at the first
// frame the clip neither moves nor floats with other damage around it; no memo is taken of
// them meanwhile. The differential tests compare those rects block by block (8x8 means within
// 40 levels), the rest to the bit, and every wait ends exact.
//
// A frame paints each damaged rect on its own, rounded out to whole device pixels (rects that
// rounding made overlap merge where that paints no more), and so does the backdrop's redraw of
// the rects where it differs. The backdrop is drawn on a surface in the target's own pixels.
// The painter makes a rect come out as the full redraw does (Painter::clipRegion): Cairo puts
// clip rects on whole device pixels, draws gradients in fixed bands of rows, and draws apart,
// on a scratch copy under a clip of every column it reaches, each shape that a rect's side
// would cut (its outline is split where the side crosses it, at rounded points) and each
// stroke across a rect's top or bottom.
//
// A floated subtree that keeps coming back to states it had (a looping flame) keeps the
// finished picture of its envelope per state: the memo, copied from the target at the end of a
// frame and put back by a copy. A state is the subtree's exact content (transforms, alpha,
// visibility, keyframes, text) and place among its siblings; it is memoized the second time it
// is seen. Damage from anything outside the subtree that meets the envelope voids its memos.
#pragma once

#include "clip.h"
#include "clip_ref.h"
#include "damage.h"
#include "painter.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace rt {

inline constexpr double kSettleMs = 100;
inline constexpr double kRepeatMs = 2500;

/// Where a collection enters a clip: what lies above it in the tree.
struct CollectFrom {
    Matrix parent; ///< the parent's local-to-stage matrix
    Rect bound;    ///< the stage rect the ancestors' clip rects leave (the stage at the root)
    bool shown;    ///< every ancestor visible and not transparent
    bool redo;     ///< an ancestor moved: recompute everything below, its damage covers it
};

struct CollectPass {
    /// A stage rect changed on screen because of a change of this clip (or below it).
    std::function<void(const Rect&, const Clip&)> damage;
    std::uint64_t serial; ///< this collection's number (the first is 1)
    double nowMs;
    bool changed = false; ///< out: the subtree just collected had a change
};

/// The clips from the root down to one clip; `path.back()` is that clip.
using ClipPath = std::vector<const Clip*>;

/// What the backdrop holds (see above). An empty `cut` path: no cut.
struct Layout {
    struct Float {
        ClipPath path;
        Rect envelope; ///< the stage rect the clip must stay within
        /// Items drawn after the clip that meet its extent and go on top in their places:
        /// {level, index} is item `index` of path[level] (after path[level + 1]). They keep
        /// to the extent, or the backdrop is void.
        std::vector<std::pair<int, int>> followers;
        Rect extent; ///< the envelope and the followers' rects
        bool operator==(const Float& o) const { return path == o.path && followers == o.followers; }
    };
    ClipPath cut;
    std::vector<Float> floats; ///< in draw order, none inside another, all before the cut

    bool sameClips(const Layout& o) const { return cut == o.cut && floats == o.floats; }
};

/// What a paint walk draws. Full: every item. Backdrop: the items before the layout's cut,
/// without the floated subtrees. Top: the floated subtrees (each through `floatHook` first,
/// which may draw it otherwise and return true) and every item from the cut on. `cull`
/// (a stage rect) skips items whose drawn bounds miss it; Only: just the subtree of `only`.
struct PaintPass {
    enum class Mode { Full, Backdrop, Top, Only };
    Painter& painter;
    Mode mode = Mode::Full;
    const Layout* layout = nullptr;
    const Rect* cull = nullptr;
    const ClipPath* only = nullptr;
    std::function<bool(const Clip&)> floatHook;
    /// Offered every clip (not the root) whose whole subtree the pass paints, before it is
    /// painted, with its parent's local-to-stage matrix: true when it drew the subtree otherwise
    /// (from its layer).
    std::function<bool(const Clip&, const Matrix&)> layerHook;

    bool drawing = false; ///< Top: the cut was reached; Only: inside the subtree
    int inFloat = 0;      ///< Top: depth inside a floated subtree being painted
    bool stopped = false; ///< nothing more is painted
};

/// A moving clip's layer (stage_layers.cpp): its subtree's picture, drawn in the clip's own
/// units under `drawnAt`, and composited under the clip's transform of each frame.
struct KeptLayer {
    ClipRef clip;
    std::uint64_t inside = 0; ///< the clip's insideHash as of collection `insideSerial`
    std::uint64_t insideSerial = 0;
    std::uint64_t insideSince = 0; ///< the first collection that saw `inside`
    Painter::CacheKey key = 0;     ///< the painter's layer (0: none yet)
    bool drawn = false;            ///< the painter holds a picture of `drawnInside`
    std::uint64_t drawnInside = 0;
    std::uint64_t drawnSerial = 0; ///< the collection it was last drawn in
    Matrix drawnAt;                ///< the clip's local-to-stage matrix it was drawn under
    Rect bounds;                   ///< what the picture holds, in the clip's own units
    bool text = false;             ///< it holds text: it may only move, by whole device pixels
    double pixels = 0;             ///< device pixels it holds
    /// Stage rects shown from the layer since the clip was last painted directly there: within
    /// a filter's blur of the exact picture, and drawn directly once the clip settles.
    Rect approx;
};

/// The stage's backdrop, memos and layers (stage_draw.cpp, stage_layers.cpp).
struct Backdrop {
    /// A key no stage has used: painter cache keys differ between stages, so stages may share
    /// a painter's caches.
    static Painter::CacheKey newKey();

    struct Memo {
        std::uint64_t state;
        Painter::CacheKey key;
        double pixels; ///< device pixels it holds
    };
    struct FloatMemos {
        bool allowed = false;    ///< small enough
        std::uint64_t state = 0; ///< the float's state hash at `stateSerial`
        std::uint64_t stateSerial = 0;
        bool captureDue = false;         ///< the state was seen before: keep it this frame
        std::vector<std::uint64_t> seen; ///< recent states, oldest first
        std::vector<Memo> kept;
        double disturbedMs = -1e300; ///< the last time a change from outside met the envelope
    };

    Painter::CacheKey key = 0;
    bool built = false;
    Layout layout;
    std::vector<ClipRef> refs; ///< the layout's path clips, checked alive before use
    std::uint64_t serial = 0;  ///< the collection it shows
    double builtMs = -1e300;
    double earlierBuildMs = -1e300; ///< the build before the last
    double checkedMs = -1e300;      ///< last time a better layout was looked for and not found
    double margin = 2;              ///< two device pixels, in stage units
    std::vector<FloatMemos> memos;  ///< per float of the layout
    double memoPixels = 0;          ///< device pixels the memos hold
    std::vector<Painter::CacheKey> voided; ///< memo keys to drop with the next painter
    /// Damage since the backdrop was drawn, but for changes inside a float (the backdrop
    /// leaves those out): where the tree it shows may have changed since.
    DamageAccumulator sinceBuild;
    std::unordered_map<const Clip*, KeptLayer> layers;
    double layerPixels = 0; ///< device pixels the layers hold
    /// Where layers showed that are given up while drawing: damage for the next frame (a full
    /// render() between frames takes the damage, not this).
    std::vector<Rect> exactDue;
    /// The time of a frame that draws what still floats' layers showed: it paints them.
    double settledMs = -1e300;
    double sx = 0, sy = 0;     ///< the target's device pixels per stage unit (0: not known)
    int width = 0, height = 0; ///< the target's size in device pixels
};

} // namespace rt
