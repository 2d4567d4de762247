// rt::Painter onto a canvas 2D context, matching CairoPainter: non-zero fills, strokes with
// round joins and caps, linear and radial gradients padded at their ends, alpha as
// globalAlpha, DejaVu Sans (sans-serif where the device lacks it) with lines 1.25 * size apart.
#pragma once

#include "platform/web/canvas_caches.h"
#include "runtime/damage.h"
#include "runtime/painter.h"

#include <optional>
#include <string>
#include <vector>

/// Records one frame's drawing as a flat list of numbers and hands it to the page in one call
/// (flush), which replays it on the target canvas. Bad values never reach it (rt::Painter's
/// rules), so none reaches the canvas. The page replays a frame between a save and a restore of
/// its own, so no transform, alpha or clip of one frame reaches the next.
///
/// Kept pixels. With `caches`, the painter keeps pixels in the page's offscreen canvases, one
/// per key, in the target's device pixels (a layer: in those of the transform it was begun
/// under); `caches` knows which keys live, so hasCache needs no call to the page. Drawing into
/// one switches the replay's context to its canvas; drawCache copies its pixels back
/// (replacing, inside the current clip); drawLayer draws it through a transform, with image
/// smoothing unless that transform moves it by whole pixels.
///
/// Parts of a picture. A canvas rasterises a path that crosses its clip's edge differently from
/// the same path without the clip (it cuts the path's edges at the clip first: tens of levels
/// apart, all along the path), so what is drawn under a region goes to a scratch canvas of the
/// size of the canvas drawn on, without the region, and the region's pixels are copied onto
/// that canvas when the save around the region is restored. A region in which only kept pixels
/// are copied (a strip of the backdrop and the memos over it) is a plain clip: a copy comes out
/// the same under any clip.
class CanvasPainter : public rt::Painter {
  public:
    enum class Target {
        Screen = 0, ///< the page's canvas, drawn on its frame canvas off the page (show)
        Shot = 1,   ///< the 960x640 shot canvas
        Whole = 2,  ///< an off-page canvas of the screen's backing size (the test hook's)
    };
    enum class Start {
        Clear, ///< the target is cleared to opaque black first
        Keep,  ///< the target keeps its pixels: only what is drawn changes
    };
    /// How the painter uses `caches`.
    enum class Kept {
        Own,   ///< they are its target's: kept, drawn into, put back, layers too
        Build, ///< another target's of the same size (the whole redraw beside the screen): made
               ///< and dropped as for that target, never put on this one; no layers
        Forget ///< another target's (the shot): only what is kept is answered and what the
               ///< runtime drops is dropped
    };

    /// Starts a frame on a target of width x height device pixels: stage units are scaled by
    /// (sx, sy) to them. Build falls back to Forget when `caches` are of another size.
    CanvasPainter(Target target, int width, int height, double sx, double sy,
                  Start start = Start::Clear, CanvasCaches* caches = nullptr,
                  Kept kept = Kept::Own);
    /// Draws what was recorded and closes every save() left open (and a cache left open); then,
    /// on the screen, copies the rects given to show() from its frame canvas onto the page's.
    void flush();
    /// The screen's rects (whole device pixels) that this frame drew: the only pixels of the
    /// page's canvas that flush() changes. Nothing is ever read back from the page's canvas.
    void show(const std::vector<rt::PixelRect>& rects);
    /// Whether anything kept was made, drawn into or dropped: the record must reach the page
    /// (flush) even when nothing was drawn on the target.
    bool keptChanged() const { return keptChanged_; }

    bool hasCache(CacheKey key) const override;
    bool keepsLayers() const override { return caches_ && kept_ == Kept::Own; }

  protected:
    void onSave() override;
    void onRestore() override;
    void onTransform(const rt::Matrix& m) override;
    void onAlpha(double alpha) override;
    void onFillPath(const rt::Path& path, const rt::Paint& paint) override;
    void onStrokePath(const rt::Path& path, const rt::Paint& paint, double width) override;
    void onFillText(const std::string& line, rt::Point at, const rt::TextStyle& style) override;
    void onClipRect(const rt::Rect& r) override;
    /// Under a transform that only scales and moves, the region goes to the page in whole
    /// device pixels (the rect's corners rounded to the nearest) and is drawn apart (above); a
    /// region over the whole canvas drawn on clips nothing, as the canvas's own edges do the
    /// same. A region under a clipRect or inside another region, or under any other transform,
    /// is a plain clip.
    void onClipRegion(const rt::Rect& r) override;

    bool onBeginCache(CacheKey key, const rt::Rect& bounds) override;
    bool onReopenCache(CacheKey key) override;
    void onEndCache() override;
    bool onDrawCache(CacheKey key) override;
    void onDropCache(CacheKey key) override;
    bool onKeepTarget(CacheKey key, const rt::Rect& bounds) override;
    bool onBeginLayer(CacheKey key, const rt::Rect& bounds) override;
    bool onDrawLayer(CacheKey key, double alpha) override;

  private:
    struct State {
        rt::Matrix matrix;     ///< current units -> the device pixels of the canvas drawn on
        bool clipped = false;  ///< a clipRect or a clipRegion is in force
        long region = -1;      ///< index in cmds_ of the open region's "apart" operand, or -1
        long regionStart = -1; ///< size of cmds_ right after the open region's command
    };
    /// The kept canvas being drawn into instead of the target.
    struct Into {
        CacheKey key;
        int x, y;                 ///< its pixel (0, 0) on the target
        State state;              ///< the target's, to go back to
        std::vector<State> stack; ///< the target's
        int width, height;        ///< the target's
    };
    void op(double code) { cmds_.push_back(code); }
    void pushPath(const rt::Path& path);
    void pushPaint(const rt::Paint& paint);
    /// What is drawn from here on in the open region is drawn apart.
    void drawsPaths();
    /// The device pixels `bounds` (current units) touches, rounded out; clipped to the target
    /// when `onTarget`. False when none.
    bool devicePixels(const rt::Rect& bounds, bool onTarget, int& x, int& y, int& w, int& h) const;
    /// Makes the entry (dropping on the page what the key held when it cannot); false when the
    /// caches refuse it.
    bool make(CacheKey key, const CanvasCaches::Entry& e);
    /// Switches drawing to the kept canvas under `key` with `matrix` and `alpha` (the page's
    /// context; rt::Painter keeps its own).
    void enter(CacheKey key, const CanvasCaches::Entry& e, bool fresh, const rt::Matrix& matrix,
               double alpha);

    Target target_;
    int width_, height_; ///< the pixels of the canvas drawn on (the target's, or a kept one's)
    std::vector<double> cmds_;
    std::vector<rt::PixelRect> shown_;
    std::string texts_;            ///< NUL-terminated UTF-8 strings, back to back
    std::vector<int> textOffsets_; ///< byte offset of each string in texts_
    State state_;
    std::vector<State> stack_;
    CanvasCaches* caches_;
    Kept kept_;
    std::optional<Into> into_;
    bool keptChanged_ = false;
};
