// One frame read back from an SVG file, written into the text of the content file that defines
// its class: the keyframes' shapes that changed and the placed children that moved, every other
// byte as it was.
#pragma once

#include "svg/content_source.h"
#include "svg/svg_read.h"

#include <string>

namespace svg {

struct FrameEdit {
    std::string text;  ///< the file's new text (its old text when nothing changed)
    int shapeKeys = 0; ///< keyframes whose shapes were rewritten
    int children = 0;  ///< children placed anew
};

/// Throws ImportError when the drawing does not fit the class's frame (a layer missing or new,
/// a child missing, added or skewed, shapes on a layer that places a child, a child moved
/// inside a tween). `rewrite`: every keyframe of shapes written anew from the drawing, even
/// when it came back unchanged (what the round trip's tests draw).
FrameEdit applyFrame(const ContentFile& file, const std::string& className, int frame,
                     const ImportedFrame& drawing, bool rewrite = false);

} // namespace svg
