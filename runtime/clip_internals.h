// What the runtime's own files (and white-box tests) need of a clip's inside.
#pragma once

#include "clip.h"
#include "painter.h"

#include <vector>

namespace rt {

struct ClipInternals {
    /// A point in the clip's own units lies on its shapes or a visible descendant's.
    static bool containsLocal(const Clip& c, Point local);
    /// The flattened drawn shapes of the clip and its visible descendants, through `m`.
    static void stagePolygons(const Clip& c, const Matrix& m, std::vector<std::vector<Point>>& out);
    /// Topmost clip that may receive the pointer at a stage point, within `c` (visible).
    static Clip* pointerTarget(Clip& c, Point stagePoint);
    /// Draw the clip and its subtree.
    static void render(const Clip& c, Painter& p);
    /// Clips of the subtree that are playing a timeline of more than one frame, pre-order.
    static void collectPlaying(Clip& c, std::vector<ClipRef>& out);
    static void setStage(Clip& c, Stage* s) { c.stage_ = s; }
    static void setIdentity(Clip& c, const ClipClass* cls, std::string name) {
        c.cls_ = cls;
        c.name_ = std::move(name);
    }
    static void construct(Clip& c) { c.construct(); }
    static void enterFrame(Clip& c, int frame, bool play) { c.enterFrame(frame, play); }
    static void destroyTree(Clip& c) { c.destroyTree(); }
    static std::vector<Clip::Listener>& listeners(Clip& c) { return c.listeners_; }
};

} // namespace rt
