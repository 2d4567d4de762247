// The display's scale as the window reads it: X resources and the raw figure's rounding.
#include "platform/desktop/display_scale.h"

#include <gtest/gtest.h>

TEST(DisplayScale, XftDpiAndRounding) {
    EXPECT_EQ(xftDpi("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 192);
    EXPECT_EQ(xftDpi("Xft.dpi:\t144\n"), 144);
    EXPECT_EQ(xftDpi("Xcursor.size:\t24\n"), 0);
    EXPECT_EQ(xftDpi("MyXft.dpi:\t300\n"), 0) << "another resource whose name ends alike";
    EXPECT_EQ(xftDpi(nullptr), 0);
    struct Case {
        double raw, want;
    } cases[] = {{1, 1}, {2, 2}, {1.3, 1.25}, {1.4, 1.5}, {0.5, 1}, {0, 1}, {-2, 1}, {9, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(windowScale(c.raw), c.want) << c.raw;
}
