#include "platform/web/canvas_painter.h"

#include "platform/web/canvas_codes.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

// Replays a recorded frame on the target's context (web/page.js, TollivarPage.draw). Texts are
// decoded here, as the page wants them: UTF-8 with bad bytes shown as U+FFFD.
// clang-format off
EM_JS(void, tv_js_draw,
      (int target, const double* cmds, int count, const char* texts, const int* offsets,
       int textCount),
      {
          var list = [];
          var decoder = TollivarPage.utf8 || (TollivarPage.utf8 = new TextDecoder());
          for (var i = 0; i < textCount; ++i) {
              var from = texts + HEAP32[(offsets >> 2) + i];
              var to = from;
              while (HEAPU8[to] !== 0) ++to;
              list.push(decoder.decode(HEAPU8.subarray(from, to)));
          }
          TollivarPage.draw(target, HEAPF64.subarray(cmds >> 3, (cmds >> 3) + count), list);
      });
// clang-format on

namespace {

/// The command stream, one number each, then its operands. The codes' numbers are
/// canvas_codes.h's, which web/page.js reads too; what each one's operands are:
///   kBegin       sx sy clear store: (clear 1) clear to black; stage units -> target pixels;
///                store: the target whose kept canvases this frame uses, or -1
///   kSave, kRestore
///   kTransform   a b c d tx ty, concatenated (applies first)
///   kAlpha       alpha: the absolute alpha from now on
///   kPath        n, then n ops: 0 x y (move), 1 x y (line), 2 x1 y1 x2 y2 x y, 3 (close)
///   kFill        PAINT: fill the last path, non-zero
///   kStroke      width PAINT: stroke the last path, round joins and caps
///   kText        x y size bold align(0 left, 1 centre, 2 right) textIndex r g b a
///   kClip        x y w h: intersect the clip (w = h = 0: clip everything)
///   kClipPixels  x y w h apart primed: intersect the clip with whole device pixels (w = h = 0
///                too); apart 1: draw on the scratch canvas until the enclosing restore, which
///                starts as the canvas's pixels there unless primed is 0 (the first command
///                copies kept pixels over all of them)
///   kKeepBegin   KEY w h fresh layer a b c d tx ty alpha: draw into the kept canvas of w x h
///                pixels (fresh 1: made or cleared; layer 1: with an alpha channel) with that
///                transform and alpha, no clip, until kKeepEnd
///   kKeepEnd     back to the canvas drawn on before, its state as it was
///   kKeepDraw    KEY x y: copy the kept pixels with their (0, 0) at (x, y), replacing
///   kKeepTarget  KEY x y w h: keep a copy of the target's pixels there
///   kKeepDrop    KEY: free the kept canvas
///   kLayerDraw   KEY a b c d tx ty alpha smooth: draw the layer through that transform (from
///                its pixels to the canvas's), source over, smoothed when 1
///   kShow        n {x y w h}*n: the frame ends; copy those rects of the screen's frame canvas
///                onto the page's canvas (the screen only; the last command)
/// KEY is a cache key (below 2^53, so exact as a double); x y w h are whole device pixels.
enum Code {
#define TV_CANVAS_CODE(name, number) k##name = number,
    TV_CANVAS_CODES(TV_CANVAS_CODE)
#undef TV_CANVAS_CODE
};
// PAINT: 1 r g b a | 2 x0 y0 x1 y1 n {offset r g b a}*n | 3 x0 y0 r0 x1 y1 r1 n {...}*n

} // namespace

CanvasPainter::CanvasPainter(Target target, int width, int height, double sx, double sy,
                             Start start, CanvasCaches* caches, Kept kept)
    : target_(target), width_(std::max(width, 0)), height_(std::max(height, 0)), caches_(caches),
      kept_(kept) {
    if (caches_ && kept_ == Kept::Build &&
        (caches_->width() != width_ || caches_->height() != height_))
        kept_ = Kept::Forget;
    cmds_.reserve(4096);
    const bool scales = std::isfinite(sx) && sx > 0 && std::isfinite(sy) && sy > 0;
    op(kBegin);
    op(scales ? sx : 0);
    op(scales ? sy : 0);
    op(start == Start::Clear ? 1 : 0);
    op(caches_ ? caches_->store() : -1);
    if (scales)
        state_.matrix = {sx, 0, 0, sy, 0, 0};
    else
        hideAll();
}

void CanvasPainter::flush() {
    endCache();
    while (depth() > 0)
        restore();
    if (target_ == Target::Screen && !shown_.empty()) {
        op(kShow);
        op(double(shown_.size()));
        for (const rt::PixelRect& r : shown_)
            cmds_.insert(cmds_.end(), {double(r.x), double(r.y), double(r.w), double(r.h)});
        shown_.clear();
    }
    tv_js_draw(int(target_), cmds_.data(), int(cmds_.size()), texts_.data(), textOffsets_.data(),
               int(textOffsets_.size()));
    cmds_.clear();
    texts_.clear();
    textOffsets_.clear();
    keptChanged_ = false;
}

void CanvasPainter::show(const std::vector<rt::PixelRect>& rects) {
    for (const rt::PixelRect& r : rects)
        if (!r.empty()) shown_.push_back(r);
}

void CanvasPainter::onSave() {
    op(kSave);
    stack_.push_back(state_);
}

void CanvasPainter::onRestore() {
    op(kRestore);
    state_ = stack_.back();
    stack_.pop_back();
}

// A canvas would ignore a non-finite transform (drawing on untransformed): rt::Painter passes
// only finite, invertible ones.
void CanvasPainter::onTransform(const rt::Matrix& m) {
    cmds_.insert(cmds_.end(), {double(kTransform), m.a, m.b, m.c, m.d, m.tx, m.ty});
    state_.matrix = state_.matrix * m;
}

void CanvasPainter::onAlpha(double alpha) {
    op(kAlpha);
    op(alpha);
}

void CanvasPainter::pushPath(const rt::Path& path) {
    op(kPath);
    op(double(path.ops.size()));
    for (const rt::PathOp& o : path.ops) {
        switch (o.kind) {
        case rt::PathOp::Kind::Move:
            cmds_.insert(cmds_.end(), {0.0, o.p[0].x, o.p[0].y});
            break;
        case rt::PathOp::Kind::Line:
            cmds_.insert(cmds_.end(), {1.0, o.p[0].x, o.p[0].y});
            break;
        case rt::PathOp::Kind::Curve:
            cmds_.insert(cmds_.end(),
                         {2.0, o.p[0].x, o.p[0].y, o.p[1].x, o.p[1].y, o.p[2].x, o.p[2].y});
            break;
        case rt::PathOp::Kind::Close:
            op(3);
            break;
        }
    }
}

void CanvasPainter::pushPaint(const rt::Paint& paint) {
    auto colour = [this](const rt::Color& c) { cmds_.insert(cmds_.end(), {c.r, c.g, c.b, c.a}); };
    if (paint.kind == rt::Paint::Kind::Solid) {
        op(1);
        colour(paint.color);
        return;
    }
    if (paint.kind == rt::Paint::Kind::Linear)
        cmds_.insert(cmds_.end(), {2.0, paint.x0, paint.y0, paint.x1, paint.y1});
    else
        cmds_.insert(cmds_.end(),
                     {3.0, paint.x0, paint.y0, paint.r0, paint.x1, paint.y1, paint.r1});
    op(double(paint.stops.size()));
    for (const rt::GradientStop& s : paint.stops) {
        op(s.offset);
        colour(s.color);
    }
}

void CanvasPainter::onFillPath(const rt::Path& path, const rt::Paint& paint) {
    pushPath(path);
    op(kFill);
    pushPaint(paint);
    drawsPaths();
}

void CanvasPainter::onStrokePath(const rt::Path& path, const rt::Paint& paint, double width) {
    pushPath(path);
    op(kStroke);
    op(width);
    pushPaint(paint);
    drawsPaths();
}

void CanvasPainter::onFillText(const std::string& line, rt::Point at, const rt::TextStyle& style) {
    const double align = style.align == rt::TextAlign::Center  ? 1
                         : style.align == rt::TextAlign::Right ? 2
                                                               : 0;
    textOffsets_.push_back(int(texts_.size()));
    texts_.append(line);
    texts_.push_back('\0');
    const rt::Color& c = style.color;
    drawsPaths();
    cmds_.insert(cmds_.end(), {double(kText), at.x, at.y, style.size, style.bold ? 1.0 : 0.0, align,
                               double(textOffsets_.size() - 1), c.r, c.g, c.b, c.a});
}

void CanvasPainter::onClipRect(const rt::Rect& r) {
    op(kClip);
    state_.clipped = true;
    cmds_.insert(cmds_.end(), {r.x, r.y, r.w, r.h}); // {}: clip everything
}

// The region is copied onto the canvas drawn on through the clips in force around it: were
// there any, their soft edges would apply twice (once on the scratch canvas, once in the
// copy), so there it stays a plain clip; the runtime sets a region first, on the bare target.
// Whether it is drawn apart is known only once something other than a copy is drawn in it
// (drawsPaths), which sets its "apart" operand then.
void CanvasPainter::onClipRegion(const rt::Rect& r) {
    const rt::Matrix& m = state_.matrix;
    if (m.b != 0 || m.c != 0) {
        onClipRect(r);
        return;
    }
    const rt::Rect d = m.applyBounds(r);
    double l = std::round(d.x), t = std::round(d.y);
    double w = std::round(d.right()) - l, h = std::round(d.bottom()) - t;
    if (!(w > 0 && h > 0) || !std::isfinite(l + t + w + h)) l = t = w = h = 0;
    const bool whole = w > 0 && l <= 0 && t <= 0 && l + w >= width_ && t + h >= height_;
    if (whole && !state_.clipped) return;
    op(kClipPixels);
    cmds_.insert(cmds_.end(), {l, t, w, h, 0.0, 1.0});
    if (!state_.clipped && w > 0) {
        state_.region = long(cmds_.size()) - 2;
        state_.regionStart = long(cmds_.size());
    }
    state_.clipped = true;
}

void CanvasPainter::drawsPaths() {
    if (state_.region >= 0) cmds_[std::size_t(state_.region)] = 1;
}

// ---- kept pixels ---------------------------------------------------------------------------

bool CanvasPainter::devicePixels(const rt::Rect& bounds, bool onTarget, int& x, int& y, int& w,
                                 int& h) const {
    const rt::Rect d = state_.matrix.applyBounds(bounds);
    // A rounding error off a pixel line must not add a row of pixels.
    double l = std::floor(d.x + 1e-6), t = std::floor(d.y + 1e-6);
    double r = std::ceil(d.right() - 1e-6), b = std::ceil(d.bottom() - 1e-6);
    if (onTarget) {
        l = std::clamp(l, 0.0, double(width_)), r = std::clamp(r, 0.0, double(width_));
        t = std::clamp(t, 0.0, double(height_)), b = std::clamp(b, 0.0, double(height_));
    }
    const double lim = CanvasCaches::kMaxSide;
    if (!std::isfinite(l + t + r + b) || !(r > l && b > t) || r - l > lim || b - t > lim ||
        std::abs(l) > 1e6 || std::abs(t) > 1e6)
        return false;
    x = int(l), y = int(t), w = int(r - l), h = int(b - t);
    return true;
}

bool CanvasPainter::make(CacheKey key, const CanvasCaches::Entry& e) {
    const bool had = caches_->find(key) != nullptr;
    if (caches_->make(key, e)) return true;
    if (had) {
        cmds_.insert(cmds_.end(), {double(kKeepDrop), double(key)});
        keptChanged_ = true;
    }
    return false;
}

void CanvasPainter::enter(CacheKey key, const CanvasCaches::Entry& e, bool fresh,
                          const rt::Matrix& matrix, double alpha) {
    cmds_.insert(cmds_.end(), {double(kKeepBegin), double(key), double(e.w), double(e.h),
                               fresh ? 1.0 : 0.0, e.layer ? 1.0 : 0.0, matrix.a, matrix.b, matrix.c,
                               matrix.d, matrix.tx, matrix.ty, alpha});
    keptChanged_ = true;
    into_ = Into{key, e.x, e.y, state_, std::move(stack_), width_, height_};
    stack_.clear();
    state_ = State{};
    state_.matrix = matrix;
    width_ = e.w;
    height_ = e.h;
}

bool CanvasPainter::onBeginCache(CacheKey key, const rt::Rect& bounds) {
    if (!caches_ || kept_ == Kept::Forget) return false;
    CanvasCaches::Entry e;
    if (!devicePixels(bounds, true, e.x, e.y, e.w, e.h) || !make(key, e)) return false;
    const rt::Matrix shift{1, 0, 0, 1, -double(e.x), -double(e.y)};
    enter(key, e, true, shift * state_.matrix, alpha());
    return true;
}

bool CanvasPainter::onReopenCache(CacheKey key) {
    if (!caches_ || kept_ == Kept::Forget) return false;
    const CanvasCaches::Entry* e = caches_->find(key);
    if (!e || e->layer) return false;
    const rt::Matrix shift{1, 0, 0, 1, -double(e->x), -double(e->y)};
    enter(key, *e, false, shift * state_.matrix, alpha());
    return true;
}

void CanvasPainter::onEndCache() {
    if (!into_) return;
    op(kKeepEnd);
    state_ = into_->state;
    stack_ = std::move(into_->stack);
    width_ = into_->width;
    height_ = into_->height;
    into_.reset();
}

bool CanvasPainter::hasCache(CacheKey key) const {
    return caches_ && caches_->find(key);
}

bool CanvasPainter::onDrawCache(CacheKey key) {
    const CanvasCaches::Entry* e = caches_ ? caches_->find(key) : nullptr;
    if (!e || e->layer) return false;
    if (kept_ != Kept::Own && !into_) return false; // this target's picture is drawn whole
    const int x = e->x - (into_ ? into_->x : 0), y = e->y - (into_ ? into_->y : 0);
    // First in a region and over all of it (a strip of the backdrop), the copy makes every
    // pixel of the region: a scratch for it need not start from the canvas's.
    if (state_.region >= 0 && long(cmds_.size()) == state_.regionStart) {
        const double* r = &cmds_[std::size_t(state_.region) - 4];
        if (x <= r[0] && y <= r[1] && x + e->w >= r[0] + r[2] && y + e->h >= r[1] + r[3])
            cmds_[std::size_t(state_.region) + 1] = 0;
    }
    cmds_.insert(cmds_.end(), {double(kKeepDraw), double(key), double(x), double(y)});
    return true;
}

void CanvasPainter::onDropCache(CacheKey key) {
    if (!caches_ || !caches_->find(key)) return;
    caches_->drop(key);
    cmds_.insert(cmds_.end(), {double(kKeepDrop), double(key)});
    keptChanged_ = true;
}

bool CanvasPainter::onKeepTarget(CacheKey key, const rt::Rect& bounds) {
    if (!caches_ || kept_ != Kept::Own) return false;
    CanvasCaches::Entry e;
    if (!devicePixels(bounds, true, e.x, e.y, e.w, e.h) || !make(key, e)) return false;
    cmds_.insert(cmds_.end(), {double(kKeepTarget), double(key), double(e.x), double(e.y),
                               double(e.w), double(e.h)});
    keptChanged_ = true;
    return true;
}

bool CanvasPainter::onBeginLayer(CacheKey key, const rt::Rect& bounds) {
    if (!caches_ || kept_ != Kept::Own) return false;
    CanvasCaches::Entry e;
    e.layer = true;
    e.drawn = state_.matrix;
    if (!devicePixels(bounds, false, e.x, e.y, e.w, e.h) || !make(key, e)) return false;
    const rt::Matrix shift{1, 0, 0, 1, -double(e.x), -double(e.y)};
    enter(key, e, true, shift * e.drawn, 1);
    return true;
}

// At the layer's begin, a point u of current units went to its pixel drawn(u) - (x, y); now u
// goes to matrix(u) on the canvas drawn on. So its pixel q goes to
// matrix * inverse(drawn) * translate(x, y) applied to q.
bool CanvasPainter::onDrawLayer(CacheKey key, double a) {
    const CanvasCaches::Entry* e = caches_ ? caches_->find(key) : nullptr;
    if (!e || !e->layer || kept_ != Kept::Own) return false;
    rt::Matrix m =
        state_.matrix * e->drawn.inverted() * rt::Matrix{1, 0, 0, 1, double(e->x), double(e->y)};
    const double v[] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    if (!std::all_of(std::begin(v), std::end(v), [](double d) { return std::isfinite(d); }))
        return true;
    constexpr double kEps = 1e-9, kPixelEps = 1e-6;
    const bool whole = std::abs(m.a - 1) < kEps && std::abs(m.b) < kEps && std::abs(m.c) < kEps &&
                       std::abs(m.d - 1) < kEps && std::abs(m.tx - std::round(m.tx)) < kPixelEps &&
                       std::abs(m.ty - std::round(m.ty)) < kPixelEps;
    if (whole)
        m = {1, 0, 0, 1, std::round(m.tx), std::round(m.ty)};
    else
        drawsPaths(); // filtered: its edges are cut by a clip as a path's are
    cmds_.insert(cmds_.end(), {double(kLayerDraw), double(key), m.a, m.b, m.c, m.d, m.tx, m.ty, a,
                               whole ? 0.0 : 1.0});
    return true;
}
