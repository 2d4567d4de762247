// Every figure the compositor's rules judge by (compositor.h), with the values the game ships
// with. Changing one changes what is cached and when, never what a settled picture looks like.
#pragma once

#include <cstddef>

namespace rt {

struct CompositorTunables {
    // ---- stillness -------------------------------------------------------------------------
    /// A clip is changing while its own last change is under this old ...
    double settleMs = 100;
    /// ... or its change before that is under this old (a clock ticking every second never
    /// settles); an envelope gathers what a clip covered while it kept changing this often.
    double repeatMs = 2500;

    // ---- the backdrop ----------------------------------------------------------------------
    /// Share of the stage above which a clip between two changes is looked into instead of
    /// floated whole, and above which changing siblings whose extents meet do not float as
    /// their parent (the quarter-stage rule).
    double largeShare = 0.25;
    /// Floats keep this many device pixels clear of the still items drawn after them.
    double marginPixels = 2;
    /// A backdrop that still shows the tree is checked for a better layout (clips that settled
    /// since) at most this often. A shorter wait draws the backdrop again between a close-up's
    /// opening and the next tap, for nothing when that tap changes the layout again.
    double rebuildMs = 1000;

    // ---- memos -----------------------------------------------------------------------------
    /// Memos are kept for floats whose envelope covers at most this share of the stage ...
    double memoShare = 0.25;
    /// ... at most this many states each ...
    std::size_t memoStates = 48;
    /// ... and at most this many stages' worth of pixels in all.
    double memoStages = 2;
    /// States a float remembers having seen, to memoize one the second time it comes.
    std::size_t seenStates = 64;

    // ---- kept layers -----------------------------------------------------------------------
    /// A layer is drawn again once it would be magnified more than this (text and art stay
    /// sharp); reductions keep it.
    double magnifyLimit = 1.2;
    /// One layer holds at most this many stages' worth of pixels ...
    double layerShare = 1.5;
    /// ... and all of them together this many.
    double layerStages = 3;
    /// The pictures of prepared layers kept while their clips are not layered hold at most
    /// this many bytes (4 a device pixel) in all; the least recently shown go first. One
    /// close-up's whole view at 2880x1920 takes 22 MB.
    double preparedBytes = 24.0 * (1 << 20);

    // ---- damage ----------------------------------------------------------------------------
    /// More damaged rects than this merge pairwise (the pair whose union grows least first).
    int maxDamageRects = 8;
    /// Share of the stage beyond which drawing everything is as cheap as drawing the parts:
    /// damage that covers more becomes all of it, and a backdrop that differs in more is
    /// drawn whole.
    double allShare = 0.7;
};

} // namespace rt
