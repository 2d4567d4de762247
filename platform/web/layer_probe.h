// The test hook's check of the canvas painter's layers (web/tests/layers.test.mjs): a small
// picture drawn on the test hook's off-page canvas either through a layer or directly.
#pragma once

#include "runtime/geometry.h"

struct LayerProbe {
    rt::Matrix drawn;    ///< the transform the layer is drawn under (stage units)
    rt::Matrix shown;    ///< the transform it is composited under, or the art drawn under
    double alpha = 1;    ///< the layer's alpha (directly: the art's alpha)
    bool layered = true; ///< through a layer, or directly
};

/// Clears the off-page canvas (width x height pixels, a stage unit a pixel) to a backdrop of
/// two colours and draws the probe's art on it; false when the layer was refused.
bool drawLayerProbe(const LayerProbe& probe, int width, int height);
