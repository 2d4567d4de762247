// Where each value of a content file stands in the format: the kind of object or array a place
// holds and the members each kind has (content/FORMAT.md's tables). The loader checks objects
// against these member lists, and the JSON reader builds only what the loader reads: a member
// no object of its kind has is kept as a bare null (the loader names it), and what stands
// inside a value of the wrong kind (an object where a number goes) is not kept at all, since
// the loader refuses that value by its kind alone. So a file's memory is what its read values
// take, however much it holds that nothing reads.
#pragma once

#include "json_text.h"

#include <span>
#include <string_view>

namespace rt::content {

enum class Place : unsigned char {
    Unread,  ///< nothing reads what stands here
    Unknown, ///< a member its object does not have: kept as null, for the loader to name
    Value,   ///< a number, string or boolean (a container here is refused by its kind)
    Top,
    Classes,
    Class,
    Labels,
    Layers,
    Layer,
    Keys,
    Keyframe,
    Shapes,
    Shape,
    Paint, ///< a colour or a gradient object
    Stroke,
    Stops,
    Stop,
    Numbers,
    Instance,
    TextField,
    Sounds,
    Sound,
    Voices,
    Voice,
    Glide, ///< a frequency: a number or [from, to]
    Filter,
};

/// The members of an object kind, in the order messages list them; empty for the maps whose
/// keys are names (classes, labels, sounds) and for kinds that are not objects.
std::span<const std::string_view> membersOf(Place object);

/// What stands at `step` inside a value standing at `parent`.
Place placeIn(Place parent, const JsonStep& step);

} // namespace rt::content
