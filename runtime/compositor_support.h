// What the compositor's files share: the stage's black and the rect arithmetic of envelopes.
#pragma once

#include "painter.h"

namespace rt {

/// `r` grown by `m` on every side.
inline Rect inflated(const Rect& r, double m) {
    return {r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m};
}

/// Paints the stage's black over `r`, reaching a unit beyond it so that no edge blends.
inline void paintBlack(Painter& p, const Rect& r) {
    Path path;
    path.moveTo({r.x - 1, r.y - 1});
    path.lineTo({r.right() + 1, r.y - 1});
    path.lineTo({r.right() + 1, r.bottom() + 1});
    path.lineTo({r.x - 1, r.bottom() + 1});
    path.close();
    p.fillPath(path, Paint::solid({0, 0, 0, 1}));
}

} // namespace rt
