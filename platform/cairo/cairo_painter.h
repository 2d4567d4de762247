// rt::Painter over a Cairo context, shared by the desktop window and the headless PNG writer.
#pragma once

#include "platform/cairo/cairo_caches.h"
#include "runtime/painter.h"

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

/// Draws on a cairo_t it does not own. State lives in the painter object and in the context,
/// never in globals, so any number of painters may draw at once.
///
/// Bad values never reach it (rt::Painter's rules), and what Cairo itself would fail on is
/// kept from it here: invalid UTF-8 is replaced, glyphs too large for FreeType are filled as
/// outlines, a gradient Cairo refuses draws nothing. Any of these would put the context into
/// its sticky error state.
///
/// With `caches`, the painter keeps pixels there (rt::Painter's caches), as long as it draws on
/// an image surface: a cache is an image of the target's device pixels under the bounds, put
/// back by a plain copy; a layer an image in the device pixels of the transform it was begun
/// under, painted through the transform that maps those to the current ones. The caches' scratch
/// surface also makes a redraw of part of an image (clipRegion) come out as a full redraw does.
class CairoPainter : public rt::Painter {
  public:
    explicit CairoPainter(cairo_t* cr, CairoCaches* caches = nullptr);
    ~CairoPainter() override;

    bool hasCache(CacheKey key) const override;
    bool keepsLayers() const override { return caches_ != nullptr; }

  protected:
    void onSave() override;
    void onRestore() override;
    void onTransform(const rt::Matrix& m) override;
    void onFillPath(const rt::Path& path, const rt::Paint& paint) override;
    void onStrokePath(const rt::Path& path, const rt::Paint& paint, double width) override;
    void onFillText(const std::string& line, rt::Point at, const rt::TextStyle& style) override;
    void onClipRect(const rt::Rect& r) override;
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
    /// Text above this many device pixels a glyph is filled as outlines (fillTextOutlines).
    static constexpr double kMaxGlyphPx = 4096;
    /// The size at which such outlines are taken.
    static constexpr double kOutlinePx = 256;
    void fillTextOutlines(const std::string& line, rt::Point at, const rt::TextStyle& style);

    struct State {
        std::size_t clips = 0; ///< clip rects in effect (the first ones of clips_)
        int region = -1;       ///< which of them is the region, or -1
    };
    /// A clip rect as given, with the transform it was given under.
    struct ClipOp {
        cairo_matrix_t matrix;
        rt::Rect rect;
    };
    struct PixelBox {
        int x = 0, y = 0, w = 0, h = 0;
    };
    void setPath(const rt::Path& path);
    /// Sets the source for `paint` at the current alpha; false when nothing would show.
    bool setSource(const rt::Paint& paint);
    /// Sends drawing to a cache entry, the current transform moved to its pixels.
    bool enterCache(const CairoCaches::Entry& e);
    /// The target pixels `bounds` touches, rounded out and clipped to the target (unless
    /// `toTarget` is false: a layer's may lie beyond it); nullptr unless the target is an
    /// image surface.
    cairo_surface_t* devicePixels(const rt::Rect& bounds, int& x, int& y, int& w, int& h,
                                  bool toTarget = true) const;
    /// Fills (width 0) or strokes with the current source settings, now.
    void paintPath(const rt::Path& path, const rt::Paint& paint, double width);
    /// One line of text, its baseline at `at`, in the current source and font.
    void showText(const std::string& line, rt::Point at, const rt::TextStyle& style);
    /// Drawing into the target, or a reopened cache, under a region.
    bool inRegion() const;
    /// The target pixels a fill (width 0) or stroke may touch; false when none.
    bool shapePixels(const rt::Path& path, double width, PixelBox& box) const;
    /// The target columns that the clips in effect not lying along the device's axes reach;
    /// false when there are none.
    bool slantedClipColumns(int& left, int& right) const;
    /// Every edge of the path, under the current transform, is horizontal or vertical.
    bool rectilinear(const rt::Path& path) const;
    /// Whether a solid fill (width 0) or stroke must be drawn apart: the pixels it may touch,
    /// and the clip to draw it under.
    bool crossesRegion(const rt::Path& path, double width, PixelBox& shape, PixelBox& around) const;
    /// As crossesRegion, for text: only an outlined clip can make it come out otherwise.
    bool textAcrossRegion(PixelBox& shape, PixelBox& around) const;
    /// Runs `draw` on a copy of the region under the clips but the region's and the box
    /// `around`, and copies back the region's pixels under `shape`; false when it cannot.
    bool drawApart(const PixelBox& shape, const PixelBox& around,
                   const std::function<void()>& draw);
    /// A gradient fill or stroke, band by band (see kGradientRows); false when the target is
    /// not an image, and it is drawn at once.
    bool drawInBands(const rt::Path& path, const rt::Paint& paint, double width);

    cairo_t* cr_;
    State state_;
    std::vector<State> stack_;
    std::vector<ClipOp> clips_;
    PixelBox region_; ///< the region's target pixels, while state_.region >= 0
    CairoCaches* caches_;
    cairo_t* target_ = nullptr;   ///< while drawing into a cache: the target's context
    int cacheX_ = 0, cacheY_ = 0; ///< while drawing into a cache: its target position
    /// While drawing into a reopened cache: the cache is drawn on as a target is, regions too.
    bool reopened_ = false;
    bool layer_ = false; ///< drawing into a layer (its pixels are not the target's)
    State targetState_;
    std::vector<State> targetStack_;
    std::vector<ClipOp> targetClips_;
};
