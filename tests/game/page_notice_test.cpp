// The notice shown when no browser took a page: how it writes the address, and what its code
// finds in the game's content (the root places it from the title screen on, with the address's
// text field and the OK button).
#include "game/services/page_notice.h"

#include "runtime/library.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

TEST(PageNotice, TheAddressIsWrittenInLinesThatBreakWhereAnAddressReadsBest) {
    struct Case {
        std::string url;
        std::size_t max;
        std::vector<std::string> want;
    } cases[] = {
        {"https://a.example/x.html", 46, {"https://a.example/x.html"}},
        // After the last '/' that fits.
        {"https://maker.example/videos/Tollivar.html",
         30,
         {"https://maker.example/videos/", "Tollivar.html"}},
        // Before a '#' or '?' that fits later than any '/'.
        {"https://m.example/videos/Tollivar.html#pedestal-keypad",
         40,
         {"https://m.example/videos/Tollivar.html", "#pedestal-keypad"}},
        {"https://s.example/store/apps/details?id=com.maker.game",
         40,
         {"https://s.example/store/apps/details", "?id=com.maker.game"}},
        // No break at all: cut at the width.
        {"abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        // Exactly the width: one line.
        {"abcdefghij", 10, {"abcdefghij"}},
        {"file:///work/game/site/videos/Tollivar.html#exit-door",
         20,
         {"file:///work/game/", "site/videos/", "Tollivar.html", "#exit-door"}},
    };
    for (const Case& c : cases) {
        const std::string wrapped = game::wrapAddress(c.url, c.max);
        EXPECT_EQ(lines(wrapped), c.want) << c.url;
        std::string joined;
        for (const std::string& l : lines(wrapped)) {
            EXPECT_FALSE(l.empty()) << c.url;
            EXPECT_LE(l.size(), c.max) << c.url;
            joined += l;
        }
        EXPECT_EQ(joined, c.url) << "nothing lost or added";
    }
}

TEST(PageNotice, TheRootPlacesItFromTheTitleOnWithItsAddressFieldAndOkButton) {
    const rt::Library lib = rt::loadContentDir(TV_CONTENT_DIR);
    const rt::ClipClass* ads = lib.find("Ads");
    ASSERT_TRUE(ads);
    for (int frame = 2; frame <= 10; ++frame) {
        bool placed = false;
        for (const rt::Layer& layer : ads->layers) {
            const rt::Keyframe* k = layer.at(frame);
            if (k && k->instance && k->instance->name == game::PageNotice::kRootName) {
                EXPECT_EQ(k->instance->className, "PageNotice") << "frame " << frame;
                EXPECT_FALSE(k->instance->visible) << "shown only when a page failed";
                placed = true;
            }
        }
        EXPECT_TRUE(placed) << "frame " << frame;
    }
    // Above everything the root shows: its layer is the root's last.
    ASSERT_FALSE(ads->layers.empty());
    EXPECT_EQ(ads->layers.back().name, game::PageNotice::kRootName);

    const rt::ClipClass* notice = lib.find("PageNotice");
    ASSERT_TRUE(notice);
    bool address = false, ok = false;
    for (const rt::Layer& layer : notice->layers) {
        const rt::Keyframe* k = layer.at(1);
        if (!k || !k->instance) continue;
        if (k->instance->name == "address") address = k->instance->text.has_value();
        if (k->instance->name == "ok_btn") ok = true;
    }
    EXPECT_TRUE(address) << "a text field named address on frame 1";
    EXPECT_TRUE(ok) << "ok_btn on frame 1";
}

} // namespace
