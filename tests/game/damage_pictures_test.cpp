// The real game drawn as a window draws it (each step only the damage, through the backdrop
// and the memos) against a full redraw of the same step: the pictures must be the same to the
// bit, through the splash, the title, room changes, pickups flying to the bar, close-ups and the
// fire's loop.
#include "bench/game_session.h"
#include "platform/cairo/png_writer.h"
#include "platform/cairo/stage_surface.h"
#include "tests/cairo/picture_diff.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

namespace {

const char* kOpening = TV_CONTENT_DIR "/../tests/play/chapters/01_opening.play";

// Five seconds in room main keep the pictures of the fire's loop; the framed picture above the
// fireplace then opens over the fire, and stays open long enough for the room's layout to
// settle with the close-up in it.
const char* kFireThenCloseUp = R"(
wait 14200
tap play_btn
tap next_btns
wait 400
expect label main
wait 5000
tap Clip1.mv1
wait 1500
expect var WheelClue true
tap Down_btn
wait 3000
)";

struct Case {
    const char* name;
    const char* script; ///< a file, or with `text` the name the text goes by
    const char* text;
    int w, h;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

const bench::GameContent& content(const Case& c) {
    static std::map<std::string, std::unique_ptr<bench::GameContent>> loaded;
    auto& slot = loaded[c.name];
    if (!slot) {
        const std::string text = c.text ? c.text : "";
        slot = std::make_unique<bench::GameContent>(TV_CONTENT_DIR, TV_SETTINGS_FILE, c.script,
                                                    c.text ? &text : nullptr);
    }
    return *slot;
}

class DamagePicturesTest : public ::testing::TestWithParam<Case> {};

TEST_P(DamagePicturesTest, DrawnFromDamageEqualsFullRedraws) {
    const Case& c = GetParam();
    bench::GameSession session(content(c));
    StageSurface picture(c.w, c.h);
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.w, c.h);
    std::vector<rt::PixelRect> drawn;
    std::string error;
    long steps = 0, pixelsDrawn = 0;
    bool failed = false;
    session.run(0, session.commandCount(), [&](rt::Stage& stage) {
        if (failed) return;
        ++steps;
        if (!picture.update(stage, drawn, error)) {
            ADD_FAILURE() << "step " << steps << ": " << error;
            failed = true;
            return;
        }
        for (const rt::PixelRect& px : drawn)
            pixelsDrawn += long(px.w) * px.h;
        renderStageToSurface(stage, full, double(c.w) / 960, double(c.h) / 640);
        const tvtest::PictureDiff d =
            tvtest::diffPictures(picture.surface(), full, stage.approximateRects(),
                                 double(c.w) / 960, double(c.h) / 640);
        if (!d.same()) {
            ADD_FAILURE() << "step " << steps << " at " << stage.now() << " ms: " << d.describe();
            failed = true;
        }
    });
    cairo_surface_destroy(full);
    // The splash and the fire change every step, the rest little: drawing everything every
    // step would be steps * w * h.
    EXPECT_LT(pixelsDrawn, steps * long(c.w) * c.h / 2)
        << double(pixelsDrawn) / double(steps * long(c.w) * c.h);
    EXPECT_GE(picture.caches().size(), 1u) << "the backdrop was kept";
}

INSTANTIATE_TEST_SUITE_P(Runs, DamagePicturesTest,
                         ::testing::Values(Case{"Opening960x640", kOpening, nullptr, 960, 640},
                                           Case{"Opening1171x743", kOpening, nullptr, 1171, 743},
                                           Case{"CloseUpOverTheKeptFire", "fire_then_closeup.play",
                                                kFireThenCloseUp, 960, 640}),
                         [](const ::testing::TestParamInfo<Case>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
