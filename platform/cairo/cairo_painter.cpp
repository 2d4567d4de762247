#include "platform/cairo/cairo_painter.h"

#include "platform/cairo/utf8.h"

#include <algorithm>
#include <cmath>

namespace {

cairo_pattern_t* makeGradient(const rt::Paint& paint) {
    if (paint.kind == rt::Paint::Kind::Linear)
        return cairo_pattern_create_linear(paint.x0, paint.y0, paint.x1, paint.y1);
    return cairo_pattern_create_radial(paint.x0, paint.y0, paint.r0, paint.x1, paint.y1, paint.r1);
}

} // namespace

CairoPainter::CairoPainter(cairo_t* cr, CairoCaches* caches) : cr_(cr), caches_(caches) {}

// Leaves the context as the painter found it, whatever saves the drawing left open.
CairoPainter::~CairoPainter() {
    endCache(); // through CairoPainter's hook: the object is still one while this runs
    for (std::size_t i = 0; i < stack_.size(); ++i)
        cairo_restore(cr_);
}

void CairoPainter::onSave() {
    cairo_save(cr_);
    stack_.push_back(state_);
}

void CairoPainter::onRestore() {
    cairo_restore(cr_);
    state_ = stack_.back();
    stack_.pop_back();
    clips_.resize(state_.clips);
}

// Cairo refuses a matrix it cannot invert by failing the whole context; rt::Painter passes only
// invertible ones.
void CairoPainter::onTransform(const rt::Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_transform(cr_, &cm);
}

void CairoPainter::setPath(const rt::Path& path) {
    cairo_new_path(cr_);
    for (const rt::PathOp& op : path.ops) {
        switch (op.kind) {
        case rt::PathOp::Kind::Move:
            cairo_move_to(cr_, op.p[0].x, op.p[0].y);
            break;
        case rt::PathOp::Kind::Line:
            cairo_line_to(cr_, op.p[0].x, op.p[0].y);
            break;
        case rt::PathOp::Kind::Curve:
            cairo_curve_to(cr_, op.p[0].x, op.p[0].y, op.p[1].x, op.p[1].y, op.p[2].x, op.p[2].y);
            break;
        case rt::PathOp::Kind::Close:
            cairo_close_path(cr_);
            break;
        }
    }
}

bool CairoPainter::setSource(const rt::Paint& paint) {
    const double a = alpha();
    if (paint.kind == rt::Paint::Kind::Solid) {
        const rt::Color& c = paint.color;
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * a);
        return true;
    }
    cairo_pattern_t* pat = makeGradient(paint);
    for (const rt::GradientStop& s : paint.stops) {
        const rt::Color& c = s.color;
        cairo_pattern_add_color_stop_rgba(pat, s.offset, c.r, c.g, c.b, c.a * a);
    }
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    bool ok = cairo_pattern_status(pat) == CAIRO_STATUS_SUCCESS;
    if (ok) cairo_set_source(cr_, pat);
    cairo_pattern_destroy(pat);
    return ok;
}

void CairoPainter::onFillPath(const rt::Path& path, const rt::Paint& paint) {
    if (paint.kind != rt::Paint::Kind::Solid && drawInBands(path, paint, 0)) return;
    PixelBox shape, around;
    if (crossesRegion(path, 0, shape, around) &&
        drawApart(shape, around, [&] { paintPath(path, paint, 0); }))
        return;
    paintPath(path, paint, 0);
}

void CairoPainter::onStrokePath(const rt::Path& path, const rt::Paint& paint, double width) {
    if (paint.kind != rt::Paint::Kind::Solid && drawInBands(path, paint, width)) return;
    PixelBox shape, around;
    if (crossesRegion(path, width, shape, around) &&
        drawApart(shape, around, [&] { paintPath(path, paint, width); }))
        return;
    paintPath(path, paint, width);
}

void CairoPainter::paintPath(const rt::Path& path, const rt::Paint& paint, double width) {
    setPath(path);
    if (!setSource(paint)) {
        cairo_new_path(cr_);
        return;
    }
    if (width > 0) {
        cairo_set_line_width(cr_, width);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr_);
    } else {
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr_);
    }
}

void CairoPainter::onFillText(const std::string& line, rt::Point at, const rt::TextStyle& style) {
    PixelBox shape, around;
    if (textAcrossRegion(shape, around) &&
        drawApart(shape, around, [&] { showText(line, at, style); }))
        return;
    showText(line, at, style);
}

void CairoPainter::showText(const std::string& line, rt::Point at, const rt::TextStyle& style) {
    if (!setSource(rt::Paint::solid(style.color))) return;
    cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           style.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    const std::string text = sanitizeUtf8(line);
    // FreeType takes glyphs of at most 65535 device pixels and fails the whole context beyond;
    // text that large (a word in a clip scaled a thousandfold) is filled as outlines.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    const double devicePx = style.size * std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
    if (!(devicePx <= kMaxGlyphPx)) {
        fillTextOutlines(text, at, style);
        return;
    }
    cairo_set_font_size(cr_, style.size);
    double x = at.x;
    if (style.align != rt::TextAlign::Left) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, text.c_str(), &ext);
        x -= style.align == rt::TextAlign::Center ? ext.x_advance / 2 : ext.x_advance;
    }
    cairo_move_to(cr_, x, at.y);
    cairo_show_text(cr_, text.c_str());
    cairo_new_path(cr_);
}

// The line's outlines at kOutlinePx under the identity, where FreeType takes them, then scaled
// to `style.size` in the painter's own units and filled.
void CairoPainter::fillTextOutlines(const std::string& line, rt::Point at,
                                    const rt::TextStyle& style) {
    const double k = style.size / kOutlinePx;
    cairo_save(cr_);
    cairo_identity_matrix(cr_);
    cairo_set_font_size(cr_, kOutlinePx);
    cairo_font_options_t* plain = cairo_font_options_create();
    cairo_font_options_set_hint_style(plain, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(plain, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, plain);
    cairo_font_options_destroy(plain);
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, line.c_str(), &ext);
    cairo_new_path(cr_);
    cairo_move_to(cr_, 0, 0);
    cairo_text_path(cr_, line.c_str());
    cairo_path_t* outlines = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_restore(cr_);
    double x = at.x;
    if (style.align != rt::TextAlign::Left)
        x -= (style.align == rt::TextAlign::Center ? ext.x_advance / 2 : ext.x_advance) * k;
    cairo_save(cr_);
    cairo_translate(cr_, x, at.y);
    cairo_scale(cr_, k, k);
    cairo_append_path(cr_, outlines);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_path_destroy(outlines);
    cairo_new_path(cr_);
}

void CairoPainter::onClipRect(const rt::Rect& r) {
    cairo_new_path(cr_);
    ClipOp op;
    cairo_get_matrix(cr_, &op.matrix);
    op.rect = r; // empty ({}): nothing inside it shows
    // An axis-aligned clip is snapped to whole device pixels: Cairo blends a clip's partial
    // pixels with what is drawn under it one way when the clip is all it has, another when a
    // region's pixel box comes with it, so a clip edge across a pixel would differ between a
    // full redraw and a redraw of part of the picture.
    if (op.matrix.xy == 0 && op.matrix.yx == 0 && !op.rect.empty()) {
        double x0 = op.rect.x, y0 = op.rect.y, x1 = op.rect.right(), y1 = op.rect.bottom();
        cairo_user_to_device(cr_, &x0, &y0);
        cairo_user_to_device(cr_, &x1, &y1);
        const double l = std::round(std::min(x0, x1)), rr = std::round(std::max(x0, x1));
        const double t = std::round(std::min(y0, y1)), b = std::round(std::max(y0, y1));
        cairo_matrix_init_identity(&op.matrix);
        op.rect = rr > l && b > t ? rt::Rect{l, t, rr - l, b - t} : rt::Rect{};
        cairo_save(cr_);
        cairo_identity_matrix(cr_);
        cairo_rectangle(cr_, op.rect.x, op.rect.y, op.rect.w, op.rect.h);
        cairo_restore(cr_);
    } else {
        cairo_rectangle(cr_, op.rect.x, op.rect.y, op.rect.w, op.rect.h);
    }
    cairo_clip(cr_);
    clips_.push_back(op);
    state_.clips = clips_.size();
}
