#pragma once

// The canvas painter's command codes, listed once. The painter's enum (canvas_painter.cpp) is
// made from this list, and so is the page's table Code (web/page.js), which
// tools/canvas-codes.mjs writes into the page at build time: one line each,
// X(Name, number), the numbers 0, 1, 2... in order.
// clang-format off
#define TV_CANVAS_CODES(X) \
    X(Begin, 0)            \
    X(Save, 1)             \
    X(Restore, 2)          \
    X(Transform, 3)        \
    X(Alpha, 4)            \
    X(Path, 5)             \
    X(Fill, 6)             \
    X(Stroke, 7)           \
    X(Text, 8)             \
    X(Clip, 9)             \
    X(ClipPixels, 10)      \
    X(KeepBegin, 11)       \
    X(KeepEnd, 12)         \
    X(KeepDraw, 13)        \
    X(KeepTarget, 14)      \
    X(KeepDrop, 15)        \
    X(LayerDraw, 16)       \
    X(Show, 17)
// clang-format on
