// A clip's behaviour class asked without run-time type information (rt::clipAs): a class
// answers for its own key and, through its base, for its base's; any other asks find nothing.
#include "runtime/clip.h"

#include <gtest/gtest.h>

namespace {

struct Lamp : rt::Clip {
    bool isKind(const void* kind) const override {
        return kind == rt::clipKind<Lamp>() || rt::Clip::isKind(kind);
    }
};
struct RedLamp : Lamp {}; // answers as its base does
struct Door : rt::Clip {
    bool isKind(const void* kind) const override {
        return kind == rt::clipKind<Door>() || rt::Clip::isKind(kind);
    }
};

TEST(ClipKind, AClipIsFoundAsItsClassOrItsBaseAndNothingElse) {
    rt::Clip plain;
    Lamp lamp;
    RedLamp red;
    Door door;
    struct Case {
        const char* what;
        rt::Clip* clip;
        bool asLamp, asDoor;
    } cases[] = {
        {"no clip", nullptr, false, false}, {"a plain clip", &plain, false, false},
        {"a lamp", &lamp, true, false},     {"a class derived from lamp", &red, true, false},
        {"a door", &door, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rt::clipAs<Lamp>(c.clip), c.asLamp ? static_cast<Lamp*>(c.clip) : nullptr);
        EXPECT_EQ(rt::clipAs<Door>(c.clip), c.asDoor ? static_cast<Door*>(c.clip) : nullptr);
    }
}

} // namespace
