// The rules every painter keeps (rt::Painter): what reaches a backend's hooks, recorded by a
// fake backend, for bad values of each kind.
#include "runtime/painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// Writes down every hook call, one line each, with the painter's alpha and depth as the hook
/// sees them; keeps cache keys (no pixels).
class RecordingPainter : public rt::Painter {
  public:
    // Tests mostly compare the whole list, so a missing call, an extra one and a wrong order all
    // fail.
    std::vector<std::string> calls;
    // When set, open() still notes the request but answers false and keeps no key.
    bool refuseCaches = false;

    // Caches, kept targets and layers share one key set, so a key opened as a layer counts here
    // too.
    bool hasCache(CacheKey key) const override { return keys_.count(key) != 0; }
    void hide() { hideAll(); }

  protected:
    void onSave() override { note("save"); }
    void onRestore() override { note("restore"); }
    // Writes only the two scales and the offset. The shear terms b and c are left out, so no
    // expected line can check them.
    void onTransform(const rt::Matrix& m) override {
        note("transform " + num(m.a) + " " + num(m.d) + " " + num(m.tx) + " " + num(m.ty));
    }
    void onAlpha(double a) override { note("alpha " + num(a)); }
    // Records the number of ops, not their points: a path from square() shows as 4.
    void onFillPath(const rt::Path& path, const rt::Paint& paint) override {
        note("fill " + std::to_string(path.ops.size()) + paintText(paint));
    }
    void onStrokePath(const rt::Path& path, const rt::Paint& paint, double width) override {
        note("stroke " + std::to_string(path.ops.size()) + " w" + num(width) + paintText(paint));
    }
    void onFillText(const std::string& line, rt::Point at, const rt::TextStyle& style) override {
        note("text '" + line + "' " + num(at.x) + "," + num(at.y) + " c" + num(style.color.r) +
             "," + num(style.color.a));
    }
    void onClipRect(const rt::Rect& r) override { note("clip " + rectText(r)); }
    void onClipRegion(const rt::Rect& r) override { note("region " + rectText(r)); }
    bool onBeginCache(CacheKey key, const rt::Rect&) override { return open("cache", key); }
    // The key is tested first, so reopening an unknown one leaves no line in the log.
    bool onReopenCache(CacheKey key) override { return keys_.count(key) && open("reopen", key); }
    void onEndCache() override { note("end"); }
    // Notes the call before looking up the key, so the log shows that the hook was reached even
    // when the answer is false. onDrawLayer does the same.
    bool onDrawCache(CacheKey key) override {
        note("drawCache " + std::to_string(key));
        return keys_.count(key) != 0;
    }
    void onDropCache(CacheKey key) override {
        note("drop " + std::to_string(key));
        keys_.erase(key);
    }
    bool onKeepTarget(CacheKey key, const rt::Rect&) override { return open("keep", key); }
    bool onBeginLayer(CacheKey key, const rt::Rect&) override { return open("layer", key); }
    bool onDrawLayer(CacheKey key, double a) override {
        note("drawLayer " + std::to_string(key) + " a" + num(a));
        return keys_.count(key) != 0;
    }

  private:
    // Uses the stream's default format of six significant digits, and the expected strings depend
    // on it: 1e-9 appears as "1e-09" and 1.0 as "1".
    static std::string num(double v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }
    static std::string rectText(const rt::Rect& r) {
        return num(r.x) + " " + num(r.y) + " " + num(r.w) + " " + num(r.h);
    }
    // A solid paint lists all four channels. Any other kind prints as "gradient" with offset:alpha
    // for each stop, so linear and radial paints look alike here and the stops' red, green and
    // blue are not seen.
    static std::string paintText(const rt::Paint& p) {
        if (p.kind == rt::Paint::Kind::Solid)
            return " solid " + num(p.color.r) + " " + num(p.color.g) + " " + num(p.color.b) + " " +
                   num(p.color.a);
        std::string s = " gradient";
        for (const rt::GradientStop& st : p.stops)
            s += " " + num(st.offset) + ":" + num(st.color.a);
        return s;
    }
    // alpha() and depth() are read while the hook runs, so the suffix also fixes when the state
    // changes. A first save shows d1, since the depth has already risen, and its restore shows d1
    // too, since the depth has not yet dropped.
    void note(const std::string& what) {
        calls.push_back(what + " [a" + num(alpha()) + " d" + std::to_string(depth()) + "]");
    }
    // Shared by every hook that starts a cache, kept target or layer. The key is stored only on
    // success, so after a refusal hasCache() does not report a key that was not there before.
    bool open(const std::string& what, CacheKey key) {
        note(what + " " + std::to_string(key));
        if (refuseCaches) return false;
        keys_.insert(key);
        return true;
    }
    std::set<CacheKey> keys_;
};

// Three corners and a close: four ops, which is the 4 in the expected "fill 4" and "stroke 4"
// lines. The close comes last, and one test relies on that to reach it through ops.back().
rt::Path square() {
    rt::Path p;
    p.moveTo({0, 0});
    p.lineTo({10, 0});
    p.lineTo({10, 10});
    p.close();
    return p;
}

const rt::Paint kWhite = rt::Paint::solid({1, 1, 1, 1});

// Size 10 makes the line step 12.5, the figure behind the y values in the text test.
rt::TextStyle textStyle() {
    rt::TextStyle s;
    s.size = 10;
    s.color = {1, 1, 1, 1};
    return s;
}

// A valid gradient from which the paint test makes bad ones. Both stops are opaque, so it shows as
// "0:1 1:1".
rt::Paint linear() {
    rt::Paint p;
    p.kind = rt::Paint::Kind::Linear;
    p.x0 = 0, p.x1 = 10;
    p.stops = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}};
    return p;
}

/// Draws one of each kind of drawing: what the backend gets shows whether the state hides it.
void drawOneOfEach(rt::Painter& p) {
    // The order matters: the tests that list all calls expect fill, stroke, text and clip in this
    // sequence.
    p.fillPath(square(), kWhite);
    p.strokePath(square(), kWhite, 2);
    p.fillText("t", {1, 2}, textStyle());
    p.clipRect({0, 0, 5, 5});
}

// rfind with position 0 matches only at the start of a line, so "alpha" counts the alpha hook and
// not other text further along. The comparison adds 1 or 0.
int countStarting(const std::vector<std::string>& calls, const std::string& prefix) {
    int n = 0;
    for (const std::string& c : calls)
        n += c.rfind(prefix, 0) == 0;
    return n;
}

TEST(PainterRules, ADegenerateTransformHidesEverythingUntilItsRestore) {
    const double nan = std::nan(""), inf = INFINITY;
    const struct {
        const char* name;
        // A matrix is degenerate when it cannot be inverted or holds a value that is not finite.
        // For the collinear row the determinant is 1 * 4 - 2 * 2 = 0: both axes fall on one line,
        // though no entry is zero.
        rt::Matrix m;
    } cases[] = {
        {"zero scale", {0, 0, 0, 0, 10, 10}},     {"zero x scale", {0, 0, 0, 1, 0, 0}},
        {"collinear axes", {1, 2, 2, 4, 0, 0}},   {"NaN scale", {nan, 0, 0, 1, 0, 0}},
        {"infinite scale", {inf, 0, 0, 1, 0, 0}}, {"NaN shear", {1, nan, 0, 1, 0, 0}},
        {"NaN offset", {1, 0, 0, 1, nan, 0}},     {"infinite offset", {1, 0, 0, 1, 0, -inf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPainter p;
        // Hiding belongs to the saved level. Without this save the restore below would have
        // nothing to bring back.
        p.save();
        p.transform(c.m);
        EXPECT_TRUE(p.hidden());
        p.transform({1, 0, 0, 1, 5, 5}); // a good one after it does not bring it back
        drawOneOfEach(p);
        p.clipRegion({0, 0, 5, 5});
        EXPECT_FALSE(p.beginCache(1, {0, 0, 5, 5}));
        EXPECT_FALSE(p.beginLayer(2, {0, 0, 5, 5}));
        EXPECT_FALSE(p.keepTarget(3, {0, 0, 5, 5}));
        p.restore();
        EXPECT_FALSE(p.hidden());
        drawOneOfEach(p);
        // Between save and restore nothing is logged, neither of the two transforms nor a drawing.
        // The save and restore still get through, so the backend's own state stack stays paired.
        // The second round of drawing shows that the state is whole again.
        EXPECT_EQ(p.calls, (std::vector<std::string>{
                               "save [a1 d1]", "restore [a1 d1]", "fill 4 solid 1 1 1 1 [a1 d0]",
                               "stroke 4 w2 solid 1 1 1 1 [a1 d0]", "text 't' 1,2 c1,1 [a1 d0]",
                               "clip 0 0 5 5 [a1 d0]"}));
    }
}

TEST(PainterRules, GoodTransformsPassAsGiven) {
    RecordingPainter p;
    p.transform({2, 0, 0, 3, 4, 5});
    // The determinant is -1e-9, so a check with a coarse tolerance, or one that asks for a
    // positive value, would wrongly hide this.
    p.transform({-1, 0, 0, 1e-9, 0, 0}); // mirrored and tiny, but invertible
    EXPECT_FALSE(p.hidden());
    // The hook gets each matrix by itself, not the product with the one before: the second line
    // has -1, not -2. Combining them is left to the backend.
    EXPECT_EQ(p.calls, (std::vector<std::string>{"transform 2 3 4 5 [a1 d0]",
                                                 "transform -1 1e-09 0 0 [a1 d0]"}));
}

TEST(PainterRules, AlphaIsClampedMultipliedAndSavedWithTheState) {
    const double nan = std::nan("");
    const struct {
        double factor;
        double product; ///< of 0.5 and the clamped factor
    } cases[] = {{-1, 0}, {2, 0.5}, {nan, 0}, {INFINITY, 0}, {-INFINITY, 0}, {0.5, 0.25}, {1, 0.5}};
    // An infinite factor counts as 0, like NaN, while a finite 2 is clamped to 1: 0.5 * 1 stays
    // 0.5. The outer 0.5 makes the two outcomes differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.factor);
        RecordingPainter p;
        p.multiplyAlpha(0.5);
        p.save();
        p.multiplyAlpha(c.factor);
        EXPECT_EQ(p.alpha(), c.product);
        p.fillPath(square(), kWhite);
        p.fillText("t", {0, 0}, textStyle());
        // No layer 9 was ever kept, but the recorder notes the call before it looks up the key, so
        // the line still shows whether the painter passed the draw on.
        p.drawLayer(9, 1);
        const int drawn = countStarting(p.calls, "fill") + countStarting(p.calls, "text") +
                          countStarting(p.calls, "drawLayer");
        EXPECT_EQ(drawn, c.product > 0 ? 3 : 0);
        // Only a change of the product reaches the backend.
        EXPECT_EQ(countStarting(p.calls, "alpha"), c.product != 0.5 ? 2 : 1);
        p.restore();
        EXPECT_EQ(p.alpha(), 0.5);
    }
}

TEST(PainterRules, PathsWithAPointNotFiniteAreDroppedWhole) {
    const double nan = std::nan(""), inf = INFINITY;
    const struct {
        const char* name;
        // Says which point to spoil: op counts through the path built below (0 move, 1 and 2
        // lines, 3 curve) and point picks the slot in that op. A curve has slots 0 and 1 for its
        // controls and 2 for its end.
        int op, point;
        double x, y;
    } cases[] = {
        {"NaN move x", 0, 0, nan, 0},          {"infinite line y", 1, 0, 0, inf},
        {"-inf line x", 2, 0, -inf, 0},        {"NaN curve control", 3, 0, nan, 1},
        {"inf curve control 2", 3, 1, 1, inf}, {"NaN curve end", 3, 2, 0, nan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rt::Path path;
        path.moveTo({0, 0});
        path.lineTo({10, 0});
        path.lineTo({10, 10});
        path.curveTo({5, 5}, {2, 8}, {0, 10});
        path.close();
        // One bad point in an otherwise good path, so the drop can have no other cause.
        path.ops[std::size_t(c.op)].p[c.point] = {c.x, c.y};
        RecordingPainter p;
        p.fillPath(path, kWhite);
        p.strokePath(path, kWhite, 1);
        // Not even the good ops before the bad one may arrive, since a partial outline would be a
        // different shape.
        EXPECT_TRUE(p.calls.empty());
    }
    // A close has no point: what its unused slots hold does not matter.
    rt::Path closed = square();
    closed.ops.back().p[0] = {nan, nan};
    RecordingPainter p;
    p.fillPath(closed, kWhite);
    EXPECT_EQ(p.calls, (std::vector<std::string>{"fill 4 solid 1 1 1 1 [a1 d0]"}));
}

TEST(PainterRules, PaintsThatShowNothingDrawNothingAndColoursAreClamped) {
    const double nan = std::nan("");
    auto solid = [](rt::Color c) { return rt::Paint::solid(c); };
    // Starts from a valid gradient and changes one thing, so each row tests a single fault.
    auto withLinear = [](const std::function<void(rt::Paint&)>& change) {
        rt::Paint p = linear();
        change(p);
        return p;
    };
    // Only the radii vary. A single stop is enough for a gradient to be drawn, as the last row
    // shows.
    auto radial = [](double r0, double r1) {
        rt::Paint p;
        p.kind = rt::Paint::Kind::Radial;
        p.r0 = r0, p.r1 = r1;
        p.stops = {{0, {1, 1, 1, 1}}};
        return p;
    };
    const struct {
        const char* name;
        rt::Paint paint;
        // Bad geometry and bad colours are treated differently. A NaN end point or a negative
        // radius drops the paint, but a channel or stop offset is clamped to 0..1, with NaN taken
        // as 0: {2, -1, NaN, 3} arrives as 1 0 0 1.
        const char* seen; ///< what the backend gets, or "" for nothing
    } cases[] = {
        {"none", rt::Paint{}, ""},
        {"transparent", solid({1, 1, 1, 0}), ""},
        {"negative alpha", solid({1, 1, 1, -1}), ""},
        {"NaN alpha", solid({1, 1, 1, nan}), ""},
        {"no stops", withLinear([](rt::Paint& p) { p.stops.clear(); }), ""},
        {"NaN end", withLinear([nan](rt::Paint& p) { p.x1 = nan; }), ""},
        {"infinite start", withLinear([](rt::Paint& p) { p.y0 = INFINITY; }), ""},
        {"negative radius", radial(-1, 5), ""},
        {"negative outer radius", radial(0, -5), ""},
        {"channels out of range", solid({2, -1, nan, 3}), " solid 1 0 0 1"},
        {"stops out of range", withLinear([nan](rt::Paint& p) {
             p.stops = {rt::GradientStop{-1, {1, 0, 0, 2}}, rt::GradientStop{nan, {0, 0, 1, -1}}};
         }),
         " gradient 0:1 0:0"},
        {"clean gradient", linear(), " gradient 0:1 1:1"},
        {"good radial", radial(0, 5), " gradient 0:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPainter p;
        p.fillPath(square(), c.paint);
        p.strokePath(square(), c.paint, 1);
        if (!*c.seen) {
            EXPECT_TRUE(p.calls.empty());
            continue;
        }
        EXPECT_EQ(p.calls,
                  (std::vector<std::string>{std::string("fill 4") + c.seen + " [a1 d0]",
                                            std::string("stroke 4 w1") + c.seen + " [a1 d0]"}));
    }
}

TEST(PainterRules, StrokesNeedAWidthAboveZeroAndEmptyPathsDrawNothing) {
    // NaN is in the list because it fails every comparison: a test written as "width <= 0" would
    // let it through.
    for (double width : {0.0, -1.0, double(std::nan("")), double(INFINITY)}) {
        SCOPED_TRACE(width);
        RecordingPainter p;
        p.strokePath(square(), kWhite, width);
        EXPECT_TRUE(p.calls.empty());
    }
    RecordingPainter p;
    p.fillPath(rt::Path{}, kWhite);
    p.strokePath(rt::Path{}, kWhite, 1);
    EXPECT_TRUE(p.calls.empty());
}

TEST(PainterRules, TextGoesLineByLineAndBadTextIsDropped) {
    const double nan = std::nan("");
    rt::TextStyle good = textStyle();
    rt::TextStyle zero = good, nanSize = good, clear = good, bright = good;
    zero.size = 0;
    nanSize.size = nan;
    clear.color.a = 0;
    // Red 3 and alpha 7 are both clamped to 1, which gives the "c1,1" in the expected line.
    bright.color = {3, 0, 0, 7};
    const struct {
        const char* name;
        std::string text;
        rt::Point at;
        rt::TextStyle style;
        std::vector<std::string> seen;
    } cases[] = {
        {"empty", "", {0, 0}, good, {}},
        {"NaN x", "a", {nan, 0}, good, {}},
        {"infinite y", "a", {0, INFINITY}, good, {}},
        {"zero size", "a", {0, 0}, zero, {}},
        {"NaN size", "a", {0, 0}, nanSize, {}},
        {"transparent", "a", {0, 0}, clear, {}},
        {"colour clamped", "a", {0, 0}, bright, {"text 'a' 0,0 c1,1 [a1 d0]"}},
        // Lines 1.25 * size apart; an empty line keeps its place, a '\r' before '\n' goes, a
        // NUL ends its line.
        {"lines",
         std::string("one\r\n\ntw\0o\nthree", 16),
         {5, 20},
         good,
         {"text 'one' 5,20 c1,1 [a1 d0]", "text 'tw' 5,45 c1,1 [a1 d0]",
          "text 'three' 5,57.5 c1,1 [a1 d0]"}},
        {"only newlines", "\n\n", {0, 0}, good, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPainter p;
        p.fillText(c.text, c.at, c.style);
        EXPECT_EQ(p.calls, c.seen);
    }
}

TEST(PainterRules, ClipRectsThatAreEmptyOrNotFiniteClipEverything) {
    const double nan = std::nan("");
    const struct {
        const char* name;
        rt::Rect r;
    } bad[] = {
        {"zero width", {1, 2, 0, 4}},
        {"negative height", {1, 2, 3, -4}},
        {"NaN x", {nan, 2, 3, 4}},
        {"infinite width", {1, 2, INFINITY, 4}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        RecordingPainter p;
        // A bad rect may not simply be dropped like a bad path: without the clip, later drawing
        // would show everywhere. It is passed on as an empty rect instead.
        p.clipRect(c.r);
        p.clipRegion(c.r); // a plain clip of nothing: there is no part of a picture to redraw
        EXPECT_EQ(p.calls,
                  (std::vector<std::string>{"clip 0 0 0 0 [a1 d0]", "clip 0 0 0 0 [a1 d0]"}));
    }
    // With a good rect the two calls reach different hooks, "clip" and "region", so the equal
    // lines above come from the bad input alone.
    RecordingPainter p;
    p.clipRect({1, 2, 3, 4});
    p.clipRegion({1, 2, 3, 4});
    EXPECT_EQ(p.calls,
              (std::vector<std::string>{"clip 1 2 3 4 [a1 d0]", "region 1 2 3 4 [a1 d0]"}));
}

TEST(PainterRules, RestoresMatchSavesAndUnmatchedOnesAreIgnored) {
    RecordingPainter p;
    p.restore(); // nothing saved
    p.save();
    p.multiplyAlpha(0.5);
    p.save();
    // Hides the level of the second save, at depth 2. The restore that ends this level, and not
    // the inner one, must show things again.
    p.transform({0, 0, 0, 0, 0, 0});
    p.save(); // saves inside a hidden level still pair up
    p.restore();
    EXPECT_TRUE(p.hidden());
    p.restore();
    EXPECT_FALSE(p.hidden());
    // Back at the first saved level, where the factor 0.5 was set before the second save.
    EXPECT_EQ(p.alpha(), 0.5);
    p.restore();
    EXPECT_EQ(p.alpha(), 1);
    p.restore(); // one too many
    p.restore();
    EXPECT_EQ(p.depth(), 0u);
    // Three saves and three restores. The three unmatched restores and the degenerate transform
    // reach no hook, so a backend's own stack cannot run below its start.
    EXPECT_EQ(p.calls,
              (std::vector<std::string>{"save [a1 d1]", "alpha 0.5 [a0.5 d1]", "save [a0.5 d2]",
                                        "save [a0.5 d3]", "restore [a0.5 d3]", "restore [a0.5 d2]",
                                        "restore [a0.5 d1]"}));
}

TEST(PainterRules, CachesAndLayersNeverNestAndAreNeverDrawnIntoThemselves) {
    RecordingPainter p;
    p.multiplyAlpha(0.5);
    p.save();
    EXPECT_TRUE(p.beginCache(1, {0, 0, 10, 10}));
    EXPECT_EQ(p.depth(), 0u);  // the cache's own state: its saves start afresh
    EXPECT_EQ(p.alpha(), 0.5); // with the target's alpha
    // While one target is open, every request to open another is refused before its hook runs:
    // none of these four appears in the log.
    EXPECT_FALSE(p.beginCache(2, {0, 0, 10, 10}));
    EXPECT_FALSE(p.reopenCache(1));
    EXPECT_FALSE(p.beginLayer(3, {0, 0, 10, 10}));
    EXPECT_FALSE(p.keepTarget(4, {0, 0, 10, 10}));
    EXPECT_FALSE(p.drawCache(1)); // into itself
    p.dropCache(1);               // not while drawing into it
    p.save();
    p.multiplyAlpha(0.5);
    // The save made inside the cache was never restored, and endCache() discards it without a
    // restore hook: the log goes straight from "alpha 0.25" to "end". A backend must therefore
    // drop such levels itself in onEndCache().
    p.endCache(); // closes the cache's saves: the target's state comes back
    EXPECT_EQ(p.depth(), 1u);
    EXPECT_EQ(p.alpha(), 0.5);
    p.endCache(); // none open

    EXPECT_TRUE(p.beginLayer(5, {0, 0, 10, 10}));
    EXPECT_EQ(p.alpha(), 1);      // a layer starts opaque
    EXPECT_FALSE(p.drawCache(1)); // a cache is the target's pixels, not a layer's
    EXPECT_FALSE(p.drawLayer(5, 1));
    p.endCache();
    EXPECT_TRUE(p.drawCache(1));
    // Alpha 2 is clamped to 1 and multiplied by the current 0.5, so the hook receives 0.5 and need
    // not apply the painter's alpha again.
    EXPECT_TRUE(p.drawLayer(5, 2)); // alpha clamped to 1, times the current 0.5
    p.restore();
    // The opening hooks run before the state is swapped, so "cache 1" and "layer 5" show the
    // target's a0.5 d1. The "end" lines run before it is swapped back and show the state inside:
    // a0.25 d1 for the cache, a1 d0 for the layer.
    EXPECT_EQ(p.calls,
              (std::vector<std::string>{
                  "alpha 0.5 [a0.5 d0]", "save [a0.5 d1]", "cache 1 [a0.5 d1]", "save [a0.5 d1]",
                  "alpha 0.25 [a0.25 d1]", "end [a0.25 d1]", "layer 5 [a0.5 d1]", "end [a1 d0]",
                  "drawCache 1 [a0.5 d1]", "drawLayer 5 a0.5 [a0.5 d1]", "restore [a0.5 d1]"}));
}

TEST(PainterRules, KeptPixelsAreRefusedForBadBoundsAndHiddenLayersAreNotDrawn) {
    const double nan = std::nan("");
    for (const rt::Rect& bad :
         {rt::Rect{0, 0, 0, 5}, rt::Rect{nan, 0, 5, 5}, rt::Rect{0, 0, INFINITY, 5}}) {
        RecordingPainter p;
        // Bounds are checked before the backend is asked, so an infinite or empty size never
        // reaches code that would allocate pixels for it.
        EXPECT_FALSE(p.beginCache(1, bad));
        EXPECT_FALSE(p.beginLayer(2, bad));
        EXPECT_FALSE(p.keepTarget(3, bad));
        EXPECT_TRUE(p.calls.empty());
    }
    RecordingPainter p;
    ASSERT_TRUE(p.beginLayer(7, {0, 0, 5, 5}));
    p.endCache();
    p.calls.clear();
    p.save();
    p.transform({0, 0, 0, 0, 0, 0});
    // The result tells whether the layer is kept, not whether it was drawn. Were it false here, a
    // caller could take the layer for lost and build it again while it is hidden.
    EXPECT_TRUE(p.drawLayer(7, 1));  // kept, but nothing to draw
    EXPECT_FALSE(p.drawLayer(8, 1)); // nothing kept
    p.restore();
    EXPECT_TRUE(p.drawLayer(7, 0)); // transparent: the same
    EXPECT_EQ(countStarting(p.calls, "drawLayer"), 0);
    // A backend that refuses leaves the state on the target.
    p.refuseCaches = true;
    EXPECT_FALSE(p.beginCache(9, {0, 0, 5, 5}));
    // The refused beginCache() opened nothing, so this call has nothing to close and no "end" may
    // reach the backend.
    p.endCache();
    EXPECT_EQ(countStarting(p.calls, "end"), 0);
}

TEST(PainterRules, ABackendHiddenFromTheStartDrawsNothingAtAll) {
    RecordingPainter p;
    p.hide();
    p.save();
    p.restore();
    p.restore();
    drawOneOfEach(p);
    // hideAll() is not tied to a saved level: neither the matched restore nor the extra one lifts
    // it, unlike the hiding by a degenerate transform. Saves and restores still pass through in
    // pairs.
    EXPECT_TRUE(p.hidden());
    EXPECT_EQ(p.calls, (std::vector<std::string>{"save [a1 d1]", "restore [a1 d1]"}));
}

} // namespace
