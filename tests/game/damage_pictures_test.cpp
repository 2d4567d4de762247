// The real game drawn as a window draws it (each step only the damage, through the backdrop
// and the memos) against a full redraw of the same step: the pictures must be the same to the
// bit, through the splash, the title, room changes, pickups flying to the bar, close-ups and the
// fire's loop.
#include "bench/game_session.h"
#include "platform/cairo/png_writer.h"
#include "platform/cairo/stage_surface.h"
#include "tests/cairo/picture_diff.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const bench::GameContent& opening() {
    static const bench::GameContent c(TV_CONTENT_DIR, TV_SETTINGS_FILE,
                                      TV_CONTENT_DIR "/../tests/play/chapters/01_opening.play");
    return c;
}

struct Size {
    int w, h;
};

class DamagePicturesTest : public ::testing::TestWithParam<Size> {};

TEST_P(DamagePicturesTest, TheOpeningChapterDrawnFromDamageEqualsFullRedraws) {
    const Size size = GetParam();
    bench::GameSession session(opening());
    StageSurface picture(size.w, size.h);
    cairo_surface_t* full = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.w, size.h);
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
        for (const rt::PixelRect& px : drawn) pixelsDrawn += long(px.w) * px.h;
        renderStageToSurface(stage, full, double(size.w) / 960, double(size.h) / 640);
        const tvtest::PictureDiff d = tvtest::diffPictures(picture.surface(), full);
        if (!d.same()) {
            ADD_FAILURE() << "step " << steps << " at " << stage.now() << " ms: " << d.describe();
            failed = true;
        }
    });
    cairo_surface_destroy(full);
    // The splash and the fire change every step, the rest little: drawing everything every
    // step would be steps * w * h.
    EXPECT_LT(pixelsDrawn, steps * long(size.w) * size.h / 2)
        << double(pixelsDrawn) / double(steps * long(size.w) * size.h);
    EXPECT_GE(picture.caches().size(), 1u) << "the backdrop was kept";
}

INSTANTIATE_TEST_SUITE_P(Windows, DamagePicturesTest,
                         ::testing::Values(Size{960, 640}, Size{1171, 743}),
                         [](const ::testing::TestParamInfo<Size>& p) {
                             return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

} // namespace
