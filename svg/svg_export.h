// One frame of a clip class as an SVG document that Inkscape opens as an artist expects: the
// class's units as user units, each content layer an Inkscape layer, each shape the matching
// SVG element, each placed child a group named as the child and drawn as it first appears.
#pragma once

#include "svg/content_source.h"

#include <string>

namespace svg {

/// The game's own namespace in the SVG files (tollivar:class, tollivar:layer, ...).
constexpr const char* kNamespace = "urn:tollivar:clip-library";

/// The document's page in the class's units.
struct ViewBox {
    double x = 0, y = 0, w = 960, h = 640;
};

/// The SVG text of `frame` of the class (which `content` defines). Ids: a layer "layer-L", a
/// shape "sL-I" (its layer and its place in the keyframe), a child its instance name (or
/// "child-L" when it has none); only the class's own layers, shapes and children carry ids
/// and the game's attributes: what a child draws is shown, not edited.
std::string exportFrame(const ContentSource& content, const std::string& className, int frame,
                        const ViewBox& page);

} // namespace svg
