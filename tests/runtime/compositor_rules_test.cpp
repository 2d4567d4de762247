// The compositor's rules one by one, on a small tree, through a painter that keeps caches and
// layers without pixels and records what each frame puts where. The pictures themselves are
// compared with full redraws in the Cairo, game and window differential tests; here it is which
// rule drew what.
#include "runtime/painter.h"
#include "tests/runtime/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

/// What one frame did, in order: "target:RRGGBB", "cache:RRGGBB", "layer:RRGGBB" (a fill and
/// where it went, text as "text"), "draw:backdrop", "draw:memo", "draw:layer", "keep:memo",
/// "begin:layer", "drop"; and "approx" when the stage had approximate rects after the frame.
using Record = std::vector<std::string>;

class RecordingPainter : public rt::Painter {
  public:
    explicit RecordingPainter(bool layers) : layers_(layers) {}
    Record frame;

    bool hasCache(CacheKey key) const override { return kinds_.count(key) != 0; }
    bool keepsLayers() const override { return layers_; }

  protected:
    void onSave() override {}
    void onRestore() override {}
    void onTransform(const rt::Matrix&) override {}
    void onFillPath(const rt::Path&, const rt::Paint& paint) override { fill(hex(paint)); }
    void onStrokePath(const rt::Path&, const rt::Paint& paint, double) override {
        fill(hex(paint));
    }
    void onFillText(const std::string&, rt::Point, const rt::TextStyle&) override { fill("text"); }
    void onClipRect(const rt::Rect&) override {}

    bool onBeginCache(CacheKey key, const rt::Rect&) override { return open(key, "backdrop"); }
    bool onReopenCache(CacheKey key) override {
        return kinds_.count(key) && open(key, kinds_[key]);
    }
    void onEndCache() override { into_.clear(); }
    bool onDrawCache(CacheKey key) override {
        if (!kinds_.count(key)) return false;
        frame.push_back("draw:" + kinds_[key]);
        return true;
    }
    void onDropCache(CacheKey key) override {
        if (kinds_.erase(key)) frame.push_back("drop");
    }
    bool onKeepTarget(CacheKey key, const rt::Rect&) override {
        kinds_[key] = "memo";
        frame.push_back("keep:memo");
        return true;
    }
    bool onBeginLayer(CacheKey key, const rt::Rect&) override {
        frame.push_back("begin:layer");
        return open(key, "layer");
    }
    bool onDrawLayer(CacheKey key, double) override {
        if (!kinds_.count(key)) return false;
        frame.push_back("draw:layer");
        return true;
    }

  private:
    static std::string hex(const rt::Paint& p) {
        char s[8];
        std::snprintf(s, sizeof s, "%02x%02x%02x", int(p.color.r * 255 + 0.5),
                      int(p.color.g * 255 + 0.5), int(p.color.b * 255 + 0.5));
        return s;
    }
    void fill(const std::string& what) {
        if (what == "000000") return; // the stage's black
        frame.push_back((into_.empty()      ? std::string("target")
                         : into_ == "layer" ? "layer"
                                            : "cache") +
                        ":" + what);
    }
    bool open(CacheKey key, const std::string& kind) {
        kinds_[key] = kind;
        into_ = kind;
        return true;
    }
    bool layers_;
    std::map<CacheKey, std::string> kinds_;
    std::string into_;
};

// Draw order: the ground, `below` (red) under `mover` (blue), `above` (green) over the mover's
// corner, the `flame` (orange, two frames of different shapes) under `cover` (yellow), the
// `slider` (magenta, two shapes) and `dot` (cyan, one shape) alone, `far` (white) alone, then
// three close-ups, `view`, `other` and `boxed` in `box`: frame 1 a small brown square (`other`
// hidden until used), frame 2 a dark blue view over most of the stage, each with a pink `knob`.
const char* kTree = R"({ "classes": {
  "Tree": { "layers": [ { "keys": [ { "frame": 1, "instance": { "name": "ground", "class": "Ground" } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "below", "class": "Red", "x": 190, "y": 90 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "mover", "class": "Blue", "x": 200, "y": 100 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "above", "class": "Green", "x": 230, "y": 130 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "flame", "class": "Flame", "x": 500, "y": 300 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "cover", "class": "Yellow", "x": 520, "y": 320 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "slider", "class": "Pair", "x": 600, "y": 100 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "dot", "class": "Cyan", "x": 100, "y": 450 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "far", "class": "White", "x": 850, "y": 550 } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "view", "class": "View" } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "other", "class": "View" } } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "box", "class": "Box" } } ] } ] },
  "Box": { "layers": [ { "keys": [ { "frame": 1, "instance": { "name": "boxed", "class": "View" } } ] } ] },
  "View": { "frames": 2, "layers": [
    { "keys": [ { "frame": 1, "shapes": [ { "rect": [300, 500, 30, 30], "fill": "#804000" } ] },
      { "frame": 2, "shapes": [ { "rect": [20, 20, 900, 560], "fill": "#004080" } ] } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "knob", "class": "Knob", "x": 400, "y": 300 } } ] } ] },
  "Knob": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 20, 20], "fill": "#ff0080" } ] } ] } ] },
  "Ground": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#202020" } ] } ] } ] },
  "Red": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#ff0000" } ] } ] } ] },
  "Blue": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#0000ff" } ] } ] } ] },
  "Green": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#00ff00" } ] } ] } ] },
  "Yellow": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#ffff00" } ] } ] } ] },
  "Cyan": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#00ffff" } ] } ] } ] },
  "White": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#ffffff" } ] } ] } ] },
  "Pair": { "layers": [ { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#ff00ff" },
    { "rect": [10, 10, 20, 20], "fill": "#800080" } ] } ] } ] },
  "Flame": { "frames": 2, "layers": [ { "keys": [
    { "frame": 1, "shapes": [ { "rect": [0, 0, 40, 40], "fill": "#ff8000" } ] },
    { "frame": 2, "shapes": [ { "rect": [0, 5, 40, 35], "fill": "#ff8000" } ] } ] } ] }
} })";

struct Tree {
    rt::test::StageFixture fx{kTree};
    rt::Clip* root = nullptr;
    rt::Clip* operator[](const char* name) const { return root->child(name); }
};

/// Which frames of the measured run an expectation looks at.
constexpr int kEvery = -1; ///< all of them together
constexpr int kLast = -2;

struct Expect {
    int frame; ///< an index into the measured frames, kEvery or kLast
    std::string event;
    int least, most; ///< how many times the event comes in those frames
};

constexpr int kMany = 1 << 20;

struct Rule {
    const char* name;
    bool layers; ///< the painter keeps layers
    int frames;  ///< measured frames
    /// Changes the tree before measured frame `i` is drawn.
    std::function<void(Tree&, int i)> drive;
    std::vector<Expect> expect;
};

/// A frame step: the tree changed by `drive`, then a frame's time, then the damage drawn.
void step(Tree& t, RecordingPainter& p, double sx) {
    p.frame.clear();
    t.fx.stage->advance(t.fx.stage->msToNextFrame());
    t.fx.stage->drawDamage(p, sx, sx, int(960 * sx), int(640 * sx));
    if (!t.fx.stage->approximateRects().empty()) p.frame.push_back("approx");
}

int countIn(const Record& r, const std::string& e) {
    return int(std::count(r.begin(), r.end(), e));
}

const Rule kRules[] = {
    {"a still clip under a changing one comes from the backdrop, not painted",
     false,
     10,
     [](Tree& t, int i) { t["mover"]->setX(201 + i); },
     {{kEvery, "target:ff0000", 0, 0}, {kEvery, "draw:backdrop", 10, kMany}}},
    {"a changing clip floats: painted on top every frame, never into the backdrop",
     false,
     10,
     [](Tree& t, int i) { t["mover"]->setX(201 + i); },
     {{kEvery, "target:0000ff", 10, 10},
      {kEvery, "cache:0000ff", 0, 0},
      {kEvery, "cache:ff0000", 1, kMany}}},
    {"a still clip drawn after a float and meeting it follows it on top",
     false,
     10,
     [](Tree& t, int i) { t["mover"]->setX(201 + i); },
     {{kEvery, "target:00ff00", 10, 10},
      {kEvery, "cache:00ff00", 0, 0},
      {kEvery, "target:ffffff", 0, 0}}},
    {"the root changing is the cut: nothing is kept, everything is painted",
     false,
     4,
     [](Tree& t, int i) { t.root->setX(1 + i % 2); },
     {{kEvery, "draw:backdrop", 0, 0},
      {kLast, "target:ff0000", 1, 1},
      {kLast, "target:ffffff", 1, 1}}},
    {"a clip that settled goes back into the backdrop once, while other frames are drawn",
     false,
     150,
     [](Tree& t, int i) {
         if (i < 3) t["mover"]->setX(201 + i);
         t["flame"]->gotoAndStop(2 - i % 2);
     },
     {{kEvery, "target:0000ff", 3, 3},
      {kEvery, "cache:0000ff", 1, 1},
      {kLast, "target:00ff00", 0, 0}}},
    {"a state is memoized the second time it is seen, then copied, not painted",
     false,
     6,
     [](Tree& t, int i) { t["flame"]->gotoAndStop(2 - i % 2); },
     {{0, "keep:memo", 0, 0},
      {1, "keep:memo", 0, 0},
      {2, "keep:memo", 1, 1},
      {2, "target:ff8000", 1, 1},
      {4, "draw:memo", 1, 1},
      {4, "target:ff8000", 0, 0},
      {5, "draw:memo", 1, 1}}},
    {"damage from outside the float that meets it voids its memos",
     false,
     7,
     [](Tree& t, int i) {
         t["flame"]->gotoAndStop(2 - i % 2);
         if (i == 6) t["cover"]->setAlpha(0.5);
     },
     {{5, "draw:memo", 1, 1},
      {6, "drop", 2, kMany},
      {6, "draw:memo", 0, 0},
      {6, "target:ff8000", 1, 1}}},
    {"a clip moving with its inside unchanged is drawn into a layer once, then composited",
     true,
     8,
     [](Tree& t, int i) { t["slider"]->setX(603.5 + 3.5 * i); },
     {{0, "target:ff00ff", 1, 1},
      {1, "begin:layer", 1, 1},
      {kEvery, "begin:layer", 1, 1},
      {kEvery, "layer:ff00ff", 1, 1},
      {kEvery, "draw:layer", 7, 7},
      {7, "target:ff00ff", 0, 0},
      {7, "approx", 1, 1}}},
    {"a layered clip that stops is painted directly once, then not at all",
     true,
     11,
     [](Tree& t, int i) {
         if (i < 8) t["slider"]->setX(603.5 + 3.5 * i);
     },
     {{8, "target:ff00ff", 1, 1},
      {8, "target:800080", 1, 1},
      {8, "draw:layer", 0, 0},
      {8, "approx", 0, 0},
      {9, "target:ff00ff", 0, 0},
      {10, "target:ff00ff", 0, 0}}},
    {"a clip whose inside changes every frame is painted, never layered",
     true,
     8,
     [](Tree& t, int i) {
         t["flame"]->setX(503.5 + 3.5 * i);
         t["flame"]->gotoAndStop(2 - i % 2);
     },
     {{kEvery, "begin:layer", 0, 0}, {kEvery, "target:ff8000", 8, 8}, {kEvery, "approx", 0, 0}}},
    {"faded, a layer stands for one shape only: two shapes are painted",
     true,
     8,
     [](Tree& t, int i) {
         t["slider"]->setAlpha(0.5);
         t["slider"]->setX(603.5 + 3.5 * i);
     },
     {{kEvery, "begin:layer", 0, 0}, {kEvery, "target:ff00ff", 8, 8}}},
    {"faded, one shape is layered",
     true,
     8,
     [](Tree& t, int i) {
         t["dot"]->setAlpha(0.5);
         t["dot"]->setX(103.5 + 3.5 * i);
     },
     {{kEvery, "begin:layer", 1, 1}, {7, "target:00ffff", 0, 0}, {7, "draw:layer", 1, 1}}},
    // A close-up named as reachable opens (frame 2) at 0, closes at 10 and opens again at 20:
    // its view is drawn into a layer once, at the first opening, and is exact once at rest.
    {"a named clip's new view is layered at once, and shown again from its kept picture",
     true,
     30,
     [](Tree& t, int i) {
         if (i == 0) t.fx.stage->prepareAhead({t["view"]->ref()});
         if (i == 0 || i == 20) t["view"]->gotoAndStop(2);
         if (i == 10) t["view"]->gotoAndStop(1);
     },
     {{0, "target:004080", 0, 0},
      {0, "layer:004080", 1, 1},
      {0, "draw:layer", 1, 1},
      {kEvery, "layer:004080", 1, 1},
      {20, "draw:layer", 1, kMany},
      {20, "begin:layer", 0, 0},
      {20, "target:004080", 0, 0},
      {kLast, "approx", 0, 0}}},
    {"a clip not named is painted directly when its view is new",
     true,
     4,
     [](Tree& t, int i) {
         if (i == 0) t["view"]->gotoAndStop(2);
     },
     {{0, "target:004080", 1, 1}, {kEvery, "layer:004080", 0, 0}}},
    // Each view holds 2700x1680 device pixels, 18 MB: the bound keeps one. `view` opens and
    // closes, then `other`; `view` opened again is drawn anew, its picture gone.
    {"prepared pictures beyond the bound go, the least recently shown first",
     true,
     40,
     [](Tree& t, int i) {
         if (i == 0) {
             t["other"]->setVisible(true);
             t.fx.stage->prepareAhead({t["view"]->ref(), t["other"]->ref()});
         }
         if (i == 0) t["view"]->gotoAndStop(2);
         if (i == 10) t["view"]->gotoAndStop(1);
         if (i == 15) t["other"]->gotoAndStop(2);
         if (i == 25) t["other"]->gotoAndStop(1);
         if (i == 30) t["view"]->gotoAndStop(2);
     },
     {{kEvery, "layer:004080", 3, 3}, {30, "layer:004080", 1, 1}, {30, "begin:layer", 1, 1}}},
    // `boxed` opens, closes, and opens again while its `box` slides: the box's layer takes the
    // view from its kept picture, and the view's art is drawn once in all.
    {"inside another clip's layer, a named clip comes from its kept picture",
     true,
     30,
     [](Tree& t, int i) {
         rt::Clip* boxed = t["box"]->child("boxed");
         if (i == 0) t.fx.stage->prepareAhead({boxed->ref()});
         if (i == 0 || i == 20) boxed->gotoAndStop(2);
         if (i == 10) boxed->gotoAndStop(1);
         if (i >= 20 && i < 26) t["box"]->setX(2 * (i - 19));
     },
     {{kEvery, "layer:004080", 1, 1}, {kEvery, "target:004080", 0, 2}}},
    // The knob turns while the close-up is closed: the kept picture of its view no longer
    // stands for it, and is voided; the view is drawn again when it opens.
    {"a prepared picture is voided when its clip's inside changes",
     true,
     30,
     [](Tree& t, int i) {
         if (i == 0) t.fx.stage->prepareAhead({t["view"]->ref()});
         if (i == 0) t["view"]->gotoAndStop(2);
         if (i == 10) t["view"]->gotoAndStop(1);
         if (i == 15) t["view"]->child("knob")->setX(410);
         if (i == 20) t["view"]->gotoAndStop(2);
     },
     {{kEvery, "layer:004080", 2, 2},
      {15, "drop", 1, kMany},
      {20, "layer:004080", 1, 1},
      {20, "layer:ff0080", 1, 1},
      {kLast, "approx", 0, 0}}},
};

std::string caseName(std::string n) {
    std::replace_if(
        n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
    return n;
}

/// The tree started and drawn until it settled: the first frames are all damage and a backdrop.
void settle(Tree& t, RecordingPainter& p, double sx) {
    t.root = t.fx.start("Tree");
    t.root->stop();
    t["flame"]->stop();
    for (const char* v : {"view", "other"})
        t[v]->stop();
    t["box"]->child("boxed")->stop();
    t["other"]->setVisible(false);
    for (int i = 0; i < 100; ++i)
        step(t, p, sx);
    ASSERT_TRUE(p.frame.empty()) << "a still tree draws nothing";
}

void PrintTo(const Rule& r, std::ostream* os) {
    *os << r.name;
}

class CompositorRule : public testing::TestWithParam<Rule> {};

TEST_P(CompositorRule, DrawsAsItSays) {
    const Rule& rule = GetParam();
    Tree t;
    RecordingPainter p{rule.layers};
    settle(t, p, 3);
    std::vector<Record> frames;
    for (int i = 0; i < rule.frames; ++i) {
        rule.drive(t, i);
        step(t, p, 3);
        frames.push_back(p.frame);
    }
    for (const Expect& e : rule.expect) {
        Record seen;
        if (e.frame == kEvery)
            for (const Record& r : frames)
                seen.insert(seen.end(), r.begin(), r.end());
        else
            seen = frames.at(std::size_t(e.frame == kLast ? rule.frames - 1 : e.frame));
        const int n = countIn(seen, e.event);
        std::string all;
        for (const std::string& s : seen)
            all += s + " ";
        EXPECT_TRUE(n >= e.least && n <= e.most)
            << e.event << " in frame " << e.frame << ": " << n << " times, wanted " << e.least
            << " to " << e.most << "\n  " << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, CompositorRule, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<Rule>& param) {
                             return caseName(param.param.name);
                         });

struct DamageCase {
    const char* name;
    double scale;
    std::function<void(Tree&)> change;
    std::vector<rt::PixelRect> drawn; ///< top first, then left
};

const DamageCase kDamageCases[] = {
    {"a clip moving a little: one rect around where it was and is, a unit wider",
     1,
     [](Tree& t) { t["mover"]->setX(204); },
     {{199, 99, 46, 42}}},
    {"the same at three device pixels a unit",
     3,
     [](Tree& t) { t["mover"]->setX(204); },
     {{597, 297, 138, 126}}},
    {"a fractional move rounds out to whole device pixels",
     3,
     [](Tree& t) { t["mover"]->setX(200.5); },
     {{597, 297, 128, 126}}},
    {"two changes apart: two rects",
     1,
     [](Tree& t) {
         t["far"]->setX(854);
         t["mover"]->setX(204);
     },
     {{199, 99, 46, 42}, {849, 549, 46, 42}}},
    {"a change over most of the stage: the whole target",
     2,
     [](Tree& t) { t["ground"]->setAlpha(0.5); },
     {{0, 0, 1920, 1280}}},
};

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamageRects : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageRects, AFrameDrawsTheDamageInWholeDevicePixels) {
    const DamageCase& c = GetParam();
    Tree t;
    RecordingPainter p{false};
    settle(t, p, c.scale);
    c.change(t);
    t.fx.stage->advance(t.fx.stage->msToNextFrame());
    const auto drawn =
        t.fx.stage->drawDamage(p, c.scale, c.scale, int(960 * c.scale), int(640 * c.scale));
    ASSERT_EQ(drawn.size(), c.drawn.size());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].x, c.drawn[i].x) << i;
        EXPECT_EQ(drawn[i].y, c.drawn[i].y) << i;
        EXPECT_EQ(drawn[i].w, c.drawn[i].w) << i;
        EXPECT_EQ(drawn[i].h, c.drawn[i].h) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamageRects, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& param) {
                             return caseName(param.param.name);
                         });

// Where a layer showed is within a filter's blur of the exact picture: the approximate rects
// must hold every pixel it reached, and go once the clip is painted directly.
TEST(ApproximateRects, HoldWhereALayerShowedUntilTheClipSettles) {
    Tree t;
    RecordingPainter p{true};
    settle(t, p, 3);
    rt::Rect reached;
    for (int i = 0; i < 6; ++i) {
        t["slider"]->setX(603.5 + 3.5 * i);
        step(t, p, 3);
        if (i >= 1) reached = reached.united({603.5 + 3.5 * i, 100, 40, 40});
    }
    rt::Rect approx;
    for (const rt::Rect& r : t.fx.stage->approximateRects())
        approx = approx.united(r);
    EXPECT_LE(approx.x, reached.x);
    EXPECT_LE(approx.y, reached.y);
    EXPECT_GE(approx.right(), reached.right());
    EXPECT_GE(approx.bottom(), reached.bottom());
    EXPECT_LE(approx.w * approx.h, 2 * reached.w * reached.h) << "no more than it showed";
    step(t, p, 3);
    EXPECT_TRUE(t.fx.stage->approximateRects().empty());
}

} // namespace
