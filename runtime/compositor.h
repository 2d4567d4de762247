// The compositor: draws the display tree onto a painter, everything or only what changed, and
// keeps what makes the second case cheap. Given the tree (its root clip), its damage and a
// painter it draws a full render, a render of one rect, or a frame of the damage. Its figures
// are CompositorTunables (compositor_tunables.h); its passes over the tree are in draw_pass.h.
//
// Concepts, in the order a frame meets them:
//  - Damage (compositor.cpp, clip_damage.cpp): the stage rects whose pixels changed since they
//    were last drawn, collected from the changes the clips recorded. A frame paints each
//    damaged rect on its own, rounded out to whole device pixels (rects that rounding made
//    overlap merge where that paints no more): damage-sized rects.
//  - Stillness (clip_layout.cpp): a clip is changing while its own last change is under
//    settleMs old, or its change before that under repeatMs old: a clock that ticks every
//    second never settles, a pickup hidden once settles after settleMs.
//  - The backdrop (compositor_backdrop.cpp): a picture the painter keeps, of the stage's black
//    and, in draw order (pre-order: a clip's items bottom first, a child's subtree in its
//    place), every item before the cut except the floated subtrees. Drawing a rect from it
//    puts its pixels back, then paints the floated subtrees and everything from the cut on,
//    culled to the rect.
//  - A float: a changing clip left out of the backdrop and painted on top, with the still
//    items drawn after it that meet its envelope (every rect it covered while changing): its
//    followers, and theirs in turn. Still means every item but those inside a clip that floats
//    or is the cut; a large clip between two changes (a room holding an open close-up) is not
//    floated whole but looked into, so its own items and its still children are still, and
//    follow a float drawn before it (the room's fire under the close-up). Painting them after
//    the backdrop then does what painting them in their place does: nothing left in the
//    backdrop is drawn over their pixels. A float that moves beyond its envelope takes the new
//    ground if nothing there is drawn after it, else it voids the backdrop. Changing siblings
//    whose extents meet float as their parent, unless it covers more than largeShare of the
//    stage (a screen whose parts move apart).
//  - The cut: the first changing clip that cannot float (an ancestor's text meets it; the root
//    itself, and then nothing is kept); none: the backdrop holds the rest.
//  - Memos (compositor_memos.cpp): a float that keeps coming back to states it had (a looping
//    flame) keeps the finished picture of its envelope per state, copied from the target at
//    the end of a frame and put back by a copy. A state is the subtree's exact content
//    (transforms, alpha, visibility, keyframes, text) and place among its siblings; it is
//    memoized the second time it is seen (the first, for a looping timeline). Damage from
//    anything outside the subtree that meets the envelope voids its memos.
//  - Kept layers (compositor_layers.cpp): a clip whose whole subtree a frame paints, and that
//    moves (it or an ancestor changed transform in this collection) or floats, while its inside
//    (ClipInternals::insideHash: everything but its own transform and alpha) is the one the
//    collection before saw, is drawn once into a layer in the device pixels of its transform
//    (at its own size if it is smaller), and composited from then on: copied when it moved by
//    whole pixels, filtered when it moved, turned or shrank, drawn again when it would grow
//    past magnifyLimit or show what the layer does not hold. Text is hinted at its size, so a
//    layer with text only moves, by whole pixels. Faded, a layer stands for one shape only (a
//    group faded whole is not its shapes faded one by one). A float that loops in place keeps
//    memos instead.
//  - Prepared layers (compositor_prepared.cpp): the clips the game names as reachable with one
//    tap (prepare()) keep their layers' pictures when they settle or their inside changes,
//    one per timeline frame of the clip, within preparedBytes (least recently shown go first).
//    A named clip whose inside comes back to a kept picture's is composited from it at once,
//    and one whose inside is new is drawn into its layer in that frame, not painted directly
//    first; inside another clip's layer (a room floated under the fade) it is composited from
//    its picture too. A picture whose clip shows that frame with another inside, leaves the
//    tree or is no longer named is voided.
//  - Approximate rects: the rects a layer showed (approximateRects()), within a filter's blur
//    of the reference. They are damage again, drawn directly, at the first frame the clip
//    neither moves nor floats with other damage around it; no memo is taken of them meanwhile.
//
// Every pixel the backdrop, the floats and the memos give comes out of the same operations in
// the same order as in a full redraw, so the picture is the same to the bit; the layers are
// the one exception, bounded in time. The reference is render(painter) over black with each
// fill's alpha the product of its ancestors' (no group opacity). The backdrop is drawn on a
// surface in the target's own pixels, and so is its redraw of the rects where it differs. The
// painter makes a rect come out as the full redraw does (Painter::clipRegion): Cairo puts clip
// rects on whole device pixels, draws gradients in fixed bands of rows, and draws apart, on a
// scratch copy under a clip of every column it reaches, each shape that a rect's side would
// cut (its outline is split where the side crosses it, at rounded points) and each stroke
// across a rect's top or bottom. The test of the whole scheme is differential:
// tests/game/damage_pictures_test.cpp and the window differential (tests/drawdiff/: the
// walkthrough and random games with waits that let every kept picture form, compared after
// every step in ./test), which compare the approximate rects block by block (8x8 means within
// 40 levels) and the rest to the bit; every wait ends exact. Each rule alone is tested on
// small trees in tests/runtime/compositor_rules_test.cpp.
#pragma once

#include "clip.h"
#include "clip_ref.h"
#include "compositor_tunables.h"
#include "damage.h"
#include "draw_pass.h"
#include "painter.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace rt {

class Compositor {
  public:
    /// Draws a tree laid out on `stage` (stage units, at the origin).
    explicit Compositor(const Rect& stage, const CompositorTunables& tunables = {});

    const CompositorTunables& tunables() const { return t_; }

    // ---- damage --------------------------------------------------------------------------
    /// A rect changed on screen at `nowMs` because of `source` (a clip that left the tree
    /// gives its rect so); voids the memos it meets from outside.
    void addDamage(const Rect& r, const Clip& source, double nowMs);
    /// The next damage is everything.
    void markDirty() { damage_.addAll(); }
    /// Collects the tree's changes and hands out the damage since the last take (empty when
    /// nothing changed); the layers of clips that settled are given up and their rects join it.
    Damage takeDamage(Clip* root, double nowMs);
    /// Whether takeDamage() would give anything.
    bool needsRedraw(Clip* root, double nowMs);

    // ---- drawing -------------------------------------------------------------------------
    /// Draws the whole tree, directly; clears the damage. The target is not cleared first.
    void render(Clip* root, double nowMs, Painter& p);
    /// Draws the stage's black and every item that meets `clip` (whole device pixels),
    /// clipped to it, onto what the painter kept; keeps the damage.
    void render(Clip* root, double nowMs, Painter& p, const Rect& clip);
    /// A frame: takes the damage and draws each rect of it, rounded out to whole device
    /// pixels (stage units scaled by sx, sy onto a target of w x h pixels); the pixel rects.
    std::vector<PixelRect> drawDamage(Clip* root, double nowMs, Painter& p, double sx, double sy,
                                      int w, int h);
    /// Stage rects where the picture drawn last came from kept layers (see above).
    std::vector<Rect> approximateRects() const;
    /// The screen shows a layer's picture: a frame soon draws it directly.
    bool showsLayers() const;

    // ---- prepared layers -----------------------------------------------------------------
    /// The clips the player can reach with one tap (a room's close-ups), replacing those named
    /// before: their layers are kept for their next showing (compositor_prepared.cpp).
    void prepare(std::vector<ClipRef> clips);

  private:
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
    /// A moving clip's layer: its subtree's picture, drawn in the clip's own units under
    /// `drawnAt`, and composited under the clip's transform of each frame.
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
        bool text = false;             ///< it holds text: it may only move, by whole pixels
        double pixels = 0;             ///< device pixels it holds
        int drawnFrame = 0;            ///< the clip's timeline frame it was drawn at
        /// Stage rects shown from the layer since the clip was last painted directly there:
        /// within a filter's blur of the exact picture, and drawn directly once it settles.
        Rect approx;
    };

    /// A key no compositor has used: painter cache keys differ between compositors, so
    /// stages may share a painter's caches.
    static Painter::CacheKey newKey();

    // compositor.cpp
    /// Brings every clip's draw state up to date, adding to damage_.
    void collect();
    LayoutRules layoutRules() const;
    /// The device pixels of the target that stage rects touch, merged where that draws no more.
    std::vector<PixelRect> pixelRectsOf(const std::vector<Rect>& rects, double sx, double sy, int w,
                                        int h) const;

    // compositor_backdrop.cpp
    /// Makes the backdrop fit the tree as it now stands, if the painter keeps caches; false
    /// when there is none to draw from.
    bool readyBackdrop(Painter& p);
    void buildBackdrop(Painter& p, Layout layout);
    /// Draws again only the rects where the backdrop for `layout` differs from the one kept;
    /// false (nothing drawn) when those are most of the stage or cannot be known.
    bool redrawBackdropParts(Painter& p, Layout& layout);
    void dropBackdrop(Painter& p);
    /// The kept backdrop now shows `layout` as of this collection, with these memos.
    void adoptLayout(Layout layout, std::vector<FloatMemos> memos);

    // compositor_memos.cpp
    /// The memos of the floats of `layout` that the kept layout has too, with the same
    /// envelope: they are pictures of the stage, not of the backdrop.
    std::vector<FloatMemos> carryMemos(const Layout& layout);
    bool memoAllowed(const Rect& envelope) const;
    /// The floats' states for this collection, and which of them to memoize.
    void readyMemos(Painter& p);
    /// At the end of a frame: keeps the finished pictures of the states due.
    void captureMemos(Painter& p);
    /// The memo of the float `f`'s state, if one is kept (0: none).
    Painter::CacheKey memoOf(const Clip& f, const Painter& p) const;
    bool inMemoFloat(const Clip& c) const;

    // compositor_layers.cpp
    /// Paints `c` (its parent's local-to-stage matrix `parent`) from its layer, drawing the
    /// layer first when it has none that fits; false when `c` is to be painted directly.
    bool drawFromLayer(Painter& p, const Clip& c, const Matrix& parent);
    /// Draws the picture of `c` that `l` keeps; false when the painter keeps none.
    bool drawLayerPicture(Painter& p, const Clip& c, const Matrix& parent, KeptLayer& l);
    bool movesNow(const Clip& c) const;
    bool floatsNow(const Clip& c) const;
    bool openingNow(const Clip& c) const;
    /// Composites a named clip inside another layer's picture from the picture kept of its
    /// inside now; false when there is none that fits.
    bool drawKeptPicture(Painter& p, const Clip& c, const Matrix& parent);
    bool placeLayer(const KeptLayer& l, const Matrix& parent, const Matrix& local,
                    const Rect& shown, Matrix& placed) const;
    /// The layers of clips that settled (or went) are given up, and where the screen shows
    /// them is damage, to be drawn directly.
    void settleLayers();
    void dropLayers(Painter& p);
    /// The screen shows a layer that meets `r` (approximateRects()).
    bool layeredNear(const Rect& r) const;

    // compositor_prepared.cpp
    /// A layer's picture kept for a named clip while it is not layered.
    struct PreparedLayer {
        KeptLayer layer;                 ///< as it was when it was put aside (approx empty)
        double usedMs = 0;               ///< last shown or drawn
        std::uint64_t checkedSerial = 0; ///< the collection its clip's inside was last checked in
    };
    bool named(const Clip& c) const;
    /// Puts the picture `l` holds aside for its clip's next showing, if the clip is named and
    /// the picture fits; true when it was (l no longer holds it).
    bool keepPrepared(KeptLayer& l);
    /// Gives `l` the kept picture of `c` with the inside `l.inside`, if there is one.
    bool adoptPrepared(const Clip& c, KeptLayer& l);
    /// Voids the pictures whose clips left the tree or are no longer named, then the least
    /// recently shown until they fit preparedBytes.
    void trimPrepared();
    void voidPrepared(std::size_t i);

    const CompositorTunables t_;
    const Rect stage_;
    const double stageArea_;

    // The call being served: the tree and its time.
    Clip* root_ = nullptr;
    double nowMs_ = 0;

    DamageAccumulator damage_;
    std::uint64_t collections_ = 0;

    // The backdrop.
    Painter::CacheKey key_ = 0;
    bool built_ = false;
    Layout layout_;
    std::vector<ClipRef> refs_; ///< the layout's path clips, checked alive before use
    std::uint64_t serial_ = 0;  ///< the collection it shows
    double builtMs_ = -1e300;
    double earlierBuildMs_ = -1e300; ///< the build before the last
    double checkedMs_ = -1e300;      ///< last time a better layout was looked for and not found
    /// Damage since the backdrop was drawn, but for changes inside a float (the backdrop
    /// leaves those out): where the tree it shows may have changed since.
    DamageAccumulator sinceBuild_;

    // The memos, per float of the layout.
    std::vector<FloatMemos> memos_;
    double memoPixels_ = 0;                 ///< device pixels the memos hold
    std::vector<Painter::CacheKey> voided_; ///< memo and layer keys to drop with the next painter

    // The kept layers.
    std::unordered_map<const Clip*, KeptLayer> layers_;
    double layerPixels_ = 0; ///< device pixels the layers hold
    /// Where layers showed that are given up while drawing: damage for the next frame (a full
    /// render() between frames takes the damage, not this).
    std::vector<Rect> exactDue_;
    /// The time of a frame that draws what still floats' layers showed: it paints them.
    double settledMs_ = -1e300;

    // The prepared layers.
    std::vector<ClipRef> named_;
    std::vector<PreparedLayer> prepared_;
    double preparedBytes_ = 0;

    // The target, as of the last frame.
    double margin_ = 2;          ///< marginPixels, in stage units
    double sx_ = 0, sy_ = 0;     ///< the target's device pixels per stage unit (0: not known)
    int width_ = 0, height_ = 0; ///< the target's size in device pixels
};

} // namespace rt
