// An SVG document (as exported, or as an editor saved it) read back into what one frame of a
// clip class holds: per layer, the shapes in the content format and the placed children's
// transforms. What the clip library cannot hold is refused with one line naming the element.
#pragma once

#include "runtime/json_text.h"
#include "svg/svg_syntax.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace svg {

using rt::Json;

/// One line: "ID: what it is and why it cannot come in".
class ImportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

constexpr std::size_t kMaxSvgBytes = 16u << 20; ///< an SVG file, checked before it is read
constexpr int kMaxSvgDepth = 200;               ///< elements open at once

struct ImportedShape {
    std::string id; ///< the element's id ("" when it has none)
    Json shape;     ///< a shape of the content format, in its class's units
};

struct ImportedChild {
    std::string id;        ///< the group's id: the instance's name as exported
    std::string className; ///< tollivar:class
    Matrix transform;      ///< from the child's units to its class's
    double alpha = 1;
    bool visible = true;
};

struct ImportedLayer {
    std::string id, label;
    int index = -1; ///< tollivar:layer; -1 for a layer the export did not write
    std::vector<ImportedShape> shapes;
    std::vector<ImportedChild> children;
};

struct ImportedFrame {
    std::string className; ///< tollivar:class of the document ("" when absent)
    int frame = 0;         ///< tollivar:frame (0 when absent)
    std::vector<ImportedLayer> layers;
};

/// Reads the document. Throws ImportError.
ImportedFrame readSvg(std::string_view text);

} // namespace svg
