// The passes the compositor (compositor.h, where the concepts are) makes over the display
// tree: collecting what changed on screen, laying out the backdrop, and painting (everything,
// the backdrop, or what goes on top of it). The clips' side of them is in clip_damage.cpp,
// clip_layout.cpp and clip_tree.cpp.
#pragma once

#include "clip.h"
#include "painter.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace rt {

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
    double repeatMs;      ///< an envelope gathers what the clip covered while changing this often
    bool changed = false; ///< out: the subtree just collected had a change
};

/// What the layout walks judge a clip by (CompositorTunables for the figures).
struct LayoutRules {
    double nowMs;
    double margin;    ///< floats keep this many stage units clear of what is drawn after them
    double settleMs;  ///< changing while its last change is under this old
    double repeatMs;  ///< ... or the change before that under this old
    double largeArea; ///< square stage units above which a clip counts as large
};

/// The clips from the root down to one clip; `path.back()` is that clip.
using ClipPath = std::vector<const Clip*>;

/// What the backdrop holds (compositor.h). An empty `cut` path: no cut.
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

} // namespace rt
