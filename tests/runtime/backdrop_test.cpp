// What the backdrop saves: shapes painted per frame, counted on a painter that keeps caches
// without pixels. The pictures themselves are compared with full redraws in the Cairo and game
// tests; here it is the work that must stay small.
#include "runtime/painter.h"
#include "tests/runtime/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

/// Keeps cache keys, no pixels; counts the shapes painted onto the target (not into a cache).
class CountingPainter : public rt::Painter {
  public:
    int targetShapes = 0;
    int cacheBuilds = 0;

    bool hasCache(CacheKey key) const override { return keys_.count(key) != 0; }

  protected:
    void onSave() override {}
    void onRestore() override {}
    void onTransform(const rt::Matrix&) override {}
    void onFillPath(const rt::Path&, const rt::Paint&) override { count(); }
    void onStrokePath(const rt::Path&, const rt::Paint&, double) override { count(); }
    void onFillText(const std::string&, rt::Point, const rt::TextStyle&) override { count(); }
    void onClipRect(const rt::Rect&) override {}

    bool onBeginCache(CacheKey key, const rt::Rect&) override { return open(key, true); }
    bool onReopenCache(CacheKey key) override { return keys_.count(key) && open(key, false); }
    void onEndCache() override { inCache_ = false; }
    bool onDrawCache(CacheKey key) override { return keys_.count(key) != 0; }
    void onDropCache(CacheKey key) override { keys_.erase(key); }
    bool onKeepTarget(CacheKey key, const rt::Rect&) override {
        if (inCache_) return false;
        keys_.insert(key);
        return true;
    }

  private:
    void count() {
        if (!inCache_) ++targetShapes;
    }
    bool open(CacheKey key, bool fresh) {
        if (inCache_) return false;
        keys_.insert(key);
        inCache_ = true;
        cacheBuilds += fresh;
        return true;
    }
    std::set<CacheKey> keys_;
    bool inCache_ = false;
};

// A close-up holder covering most of the stage, drawn with many shapes across its height, and
// a small marker inside it that moves every frame; the holder itself changes twice, 300 ms
// apart, which makes it a clip that keeps changing for a while (as a clock is).
const char* kScene = R"({ "classes": {
  "Scene": { "layers": [
    { "keys": [ { "frame": 1, "shapes": [ { "rect": [0, 0, 960, 640], "fill": "#202020" } ] } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "holder", "class": "Holder" } } ] } ] },
  "Holder": { "frames": 2, "layers": [
    { "keys": [ { "frame": 1, "shapes": [
      { "rect": [20, 20, 900, 600], "fill": "#405060" },
      { "rect": [40, 40, 60, 560], "fill": "#a05050" }, { "rect": [160, 40, 60, 560], "fill": "#50a050" },
      { "rect": [280, 40, 60, 560], "fill": "#5050a0" }, { "rect": [400, 40, 60, 560], "fill": "#a0a050" },
      { "rect": [520, 40, 60, 560], "fill": "#50a0a0" }, { "rect": [640, 40, 60, 560], "fill": "#a050a0" },
      { "ellipse": [480, 400, 300, 150], "fill": "#ffffff30" } ] } ] },
    { "keys": [ { "frame": 2, "shapes": [ { "rect": [760, 40, 100, 100], "fill": "#ffffff" } ] } ] },
    { "keys": [ { "frame": 1, "instance": { "name": "marker", "class": "Marker", "x": 100, "y": 300 } } ] } ] },
  "Marker": { "layers": [ { "keys": [ { "frame": 1, "shapes": [
    { "ellipse": [0, 0, 10, 10], "fill": "#ffcc00" } ] } ] } ] }
} })";

TEST(Backdrop, AMovingMarkerInsideALargeHolderRepaintsTheMarkerNotTheHolder) {
    rt::test::StageFixture fx{kScene};
    rt::Clip* root = fx.start("Scene");
    root->stop();
    rt::Clip* holder = root->child("holder");
    holder->stop();
    rt::Clip* marker = holder->child("marker");
    CountingPainter painter;
    auto frame = [&] {
        fx.stage->advance(fx.stage->msToNextFrame());
        fx.stage->drawDamage(painter, 1, 1, 960, 640);
    };
    for (int i = 0; i < 30; ++i)
        frame(); // settled
    holder->gotoAndStop(2);
    for (int i = 0; i < 9; ++i)
        frame();
    holder->gotoAndStop(1); // a second change within the repeat window
    for (int i = 0; i < 6; ++i)
        frame();
    // The marker moves every frame from now on, for a second; the holder stays as it is.
    const int before = painter.targetShapes;
    for (int i = 0; i < 30; ++i) {
        marker->setX(100 + 20 * i);
        frame();
    }
    const int perFrame = (painter.targetShapes - before) / 30;
    // The holder's eight shapes meet the marker's strips: painted every frame unless the marker
    // floats alone over a backdrop that holds the holder.
    EXPECT_LE(perFrame, 2) << "shapes painted per frame while only the marker moves";
    EXPECT_GE(painter.cacheBuilds, 1);
}

} // namespace
