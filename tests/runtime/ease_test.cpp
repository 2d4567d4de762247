// Easing curves: exact ends, known midpoints, names.
#include "runtime/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace rt;

namespace {

// Pins applyEase at both ends, at a quarter and at half of each curve in one table, then covers
// what the table leaves out: overshoot, progress outside 0..1 and name lookup through
// easeFromName.
struct EaseCase {
    const char* name;
    Ease ease;
    double atQuarter, atHalf;
};

// quadOut at a quarter is 1 - 0.75^2 = 0.4375. backOut is already past 1 at half way: 0.25 *
// 0.35079 + 1 is about 1.088.
const EaseCase kEases[] = {
    {"linear", Ease::Linear, 0.25, 0.5},
    {"quadIn", Ease::QuadIn, 0.0625, 0.25},
    {"quadOut", Ease::QuadOut, 0.4375, 0.75},
    {"quadInOut", Ease::QuadInOut, 0.125, 0.5},
    {"sineIn", Ease::SineIn, 1 - std::cos(M_PI / 8), 1 - std::sqrt(0.5)},
    {"sineOut", Ease::SineOut, std::sin(M_PI / 8), std::sqrt(0.5)},
    {"sineInOut", Ease::SineInOut, (1 - std::cos(M_PI / 4)) / 2, 0.5},
    // (t-1)^2 * (2.70158 (t-1) + 1.70158) + 1
    {"backOut", Ease::BackOut, 0.5625 * (2.70158 * -0.75 + 1.70158) + 1,
     0.25 * (2.70158 * -0.5 + 1.70158) + 1},
};

TEST(Ease, EndsAreExactAndMidpointsFollowTheCurve) {
    for (const auto& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyEase(c.ease, 0), 0);
        EXPECT_EQ(applyEase(c.ease, 1), 1);
        EXPECT_NEAR(applyEase(c.ease, 0.25), c.atQuarter, 1e-12);
        EXPECT_NEAR(applyEase(c.ease, 0.5), c.atHalf, 1e-12);
        EXPECT_NEAR(applyEase(c.ease, 1 - 1e-9), 1, 1e-6) << "continuous at the end";
        EXPECT_EQ(easeFromName(c.name), c.ease);
    }
}

TEST(Ease, BackOutOvershootsAndOutOfRangeProgressClamps) {
    double peak = 0;
    for (int i = 0; i <= 100; ++i)
        peak = std::max(peak, applyEase(Ease::BackOut, i / 100.0));
    // The peak lies near t = 0.58, where the curve reaches about 1.1, so results must not be
    // clamped to 1; only the progress is.
    EXPECT_NEAR(peak, 1.1, 0.01);
    EXPECT_EQ(applyEase(Ease::QuadOut, -0.5), 0);
    EXPECT_EQ(applyEase(Ease::QuadIn, 7), 1);
    // NaN fails every ordered comparison, so a plain range check lets it through; the expected
    // result is 0.
    EXPECT_EQ(applyEase(Ease::SineIn, std::nan("")), 0);
}

TEST(Ease, DefaultIsQuadOutAndUnknownNamesAreEmpty) {
    EXPECT_EQ(easeFromName("default"), Ease::QuadOut);
    EXPECT_EQ(easeFromName("QuadOut"), std::nullopt) << "names are case-sensitive";
    EXPECT_EQ(easeFromName(""), std::nullopt);
}

} // namespace
