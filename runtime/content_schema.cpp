/*
 * Describes the content format as tables, one per object kind, each row pairing a member name with
 * the place its value stands at. membersOf gives the names of a kind, and placeIn tells where one
 * key or index leads from a given place. Both draw on the same tables, so the names listed and the
 * names recognised cannot drift apart. A caller that starts at Place::Top and passes each result
 * back as the next parent follows a value down the format: "classes", a class name, "layers", 0
 * gives Classes, Class, Layers, Layer. Nothing here changes at run time.
 */
#include "content_schema.h"

#include <algorithm>

namespace rt::content {

namespace {

struct Member {
    std::string_view name;
    Place place;
};

// In these tables the row order is the order membersOf returns, so moving a row changes the
// listing in messages but not the lookup.
constexpr Member kTop[] = {{"classes", Place::Classes}, {"sounds", Place::Sounds}};
constexpr Member kClass[] = {{"frames", Place::Value},  {"labels", Place::Labels},
                             {"layers", Place::Layers}, {"gallery", Place::Numbers},
                             {"clip", Place::Numbers},  {"tapSound", Place::Value}};
constexpr Member kLayer[] = {{"name", Place::Value}, {"keys", Place::Keys}};
constexpr Member kKeyframe[] = {{"frame", Place::Value},
                                {"shapes", Place::Shapes},
                                {"instance", Place::Instance},
                                {"tween", Place::Value},
                                {"sound", Place::Value}};
// The geometries, then the paints, then the members of some geometries (content_shapes.cpp).
constexpr Member kShape[] = {
    {"rect", Place::Numbers},  {"ellipse", Place::Numbers},   {"poly", Place::Numbers},
    {"path", Place::Value},    {"text", Place::Value},        {"fill", Place::Paint},
    {"stroke", Place::Stroke}, {"transform", Place::Numbers}, {"radius", Place::Value},
    {"at", Place::Numbers},    {"size", Place::Value},        {"bold", Place::Value},
    {"align", Place::Value}};
// Serves only the object form of a paint; a paint written as a colour string has no members to
// look up.
constexpr Member kGradient[] = {
    {"linear", Place::Numbers}, {"radial", Place::Numbers}, {"stops", Place::Stops}};
constexpr Member kStroke[] = {{"color", Place::Paint}, {"width", Place::Value}};
constexpr Member kInstance[] = {{"name", Place::Value},    {"class", Place::Value},
                                {"x", Place::Value},       {"y", Place::Value},
                                {"sx", Place::Value},      {"sy", Place::Value},
                                {"rot", Place::Value},     {"alpha", Place::Value},
                                {"visible", Place::Value}, {"text", Place::TextField}};
constexpr Member kTextField[] = {{"value", Place::Value}, {"size", Place::Value},
                                 {"bold", Place::Value},  {"color", Place::Paint},
                                 {"align", Place::Value}, {"box", Place::Numbers}};
constexpr Member kSound[] = {{"voices", Place::Voices},
                             {"gain", Place::Value},
                             {"loop", Place::Value},
                             {"stopsLoop", Place::Value}};
constexpr Member kVoice[] = {{"wave", Place::Value},   {"freq", Place::Glide},
                             {"start", Place::Value},  {"dur", Place::Value},
                             {"attack", Place::Value}, {"decay", Place::Value},
                             {"gain", Place::Value},   {"filter", Place::Filter}};
constexpr Member kFilter[] = {{"type", Place::Value}, {"freq", Place::Glide}, {"q", Place::Value}};

// An object kind needs a case both here and in membersOf. Without one here its table is empty, and
// placeIn then reports all its members as Unread.
std::span<const Member> tableOf(Place object) {
    switch (object) {
    case Place::Top:
        return kTop;
    case Place::Class:
        return kClass;
    case Place::Layer:
        return kLayer;
    case Place::Keyframe:
        return kKeyframe;
    case Place::Shape:
        return kShape;
    case Place::Paint:
        return kGradient;
    case Place::Stroke:
        return kStroke;
    case Place::Instance:
        return kInstance;
    case Place::TextField:
        return kTextField;
    case Place::Sound:
        return kSound;
    case Place::Voice:
        return kVoice;
    case Place::Filter:
        return kFilter;
    default:
        return {};
    }
}

// Wraps the array because a function cannot return a bare one.
template <std::size_t N> struct Names { std::string_view names[N]; };

// N is deduced from the table, so a row added there lengthens the name list by itself.
template <std::size_t N> constexpr Names<N> namesOf(const Member (&table)[N]) {
    Names<N> out{};
    for (std::size_t i = 0; i < N; ++i)
        out.names[i] = table[i].name;
    return out;
}

} // namespace

std::span<const std::string_view> membersOf(Place object) {
    // Static storage keeps the returned spans valid after the call.
    static constexpr auto top = namesOf(kTop);
    static constexpr auto cls = namesOf(kClass);
    static constexpr auto layer = namesOf(kLayer);
    static constexpr auto key = namesOf(kKeyframe);
    static constexpr auto shape = namesOf(kShape);
    static constexpr auto gradient = namesOf(kGradient);
    static constexpr auto stroke = namesOf(kStroke);
    static constexpr auto instance = namesOf(kInstance);
    static constexpr auto text = namesOf(kTextField);
    static constexpr auto sound = namesOf(kSound);
    static constexpr auto voice = namesOf(kVoice);
    static constexpr auto filter = namesOf(kFilter);
    switch (object) {
    case Place::Top:
        return top.names;
    case Place::Class:
        return cls.names;
    case Place::Layer:
        return layer.names;
    case Place::Keyframe:
        return key.names;
    case Place::Shape:
        return shape.names;
    case Place::Paint:
        return gradient.names;
    case Place::Stroke:
        return stroke.names;
    case Place::Instance:
        return instance.names;
    case Place::TextField:
        return text.names;
    case Place::Sound:
        return sound.names;
    case Place::Voice:
        return voice.names;
    case Place::Filter:
        return filter.names;
    default:
        return {};
    }
}

// Settles first the places whose children are all of one kind, where only key or index matters,
// then looks the key up in the parent's table.
Place placeIn(Place parent, const JsonStep& step) {
    switch (parent) {
    // Class, label and sound names are free, so the key itself is not checked; an index here means
    // an array was written where a map belongs.
    case Place::Classes:
        return step.isIndex ? Place::Unread : Place::Class;
    case Place::Labels:
        return step.isIndex ? Place::Unread : Place::Value;
    case Place::Sounds:
        return step.isIndex ? Place::Unread : Place::Sound;
    case Place::Layers:
        return step.isIndex ? Place::Layer : Place::Unread;
    case Place::Keys:
        return step.isIndex ? Place::Keyframe : Place::Unread;
    case Place::Shapes:
        return step.isIndex ? Place::Shape : Place::Unread;
    case Place::Stops:
        return step.isIndex ? Place::Stop : Place::Unread;
    case Place::Voices:
        return step.isIndex ? Place::Voice : Place::Unread;
    // Positions are not limited here: a fifth number in a four-number list is still a Value, and
    // the count is left to the loader.
    case Place::Stop:
    case Place::Numbers:
    case Place::Glide:
        return step.isIndex ? Place::Value : Place::Unread;
    default:
        break;
    }
    const std::span<const Member> table = tableOf(parent);
    // Value, Unread and Unknown have no table, so a walk that has left the format stays Unread at
    // every deeper step. An index into an object kind ends the same way.
    if (table.empty() || step.isIndex) return Place::Unread;
    auto it = std::find_if(table.begin(), table.end(),
                           [&step](const Member& m) { return m.name == step.key; });
    // In a shape, "fill" gives Paint while a misspelt "fil" gives Unknown, not Unread, so that it
    // can still be reported.
    return it == table.end() ? Place::Unknown : it->place;
}

} // namespace rt::content
