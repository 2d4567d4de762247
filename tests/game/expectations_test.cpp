// The game's play-script expectations against a live fixture game.
#include "game/testing/expectations.h"
#include "game_fixture.h"

using namespace game;
using game::test::GameFixture;

namespace {
using Words = std::vector<std::string>;
}

TEST(GameExpectations, EachReadsTheLiveGameAndBadNamesAreScriptErrors) {
    GameFixture fx;
    fx.playToMain();
    // Item 6 goes in before 7 and the bar reads "7 6" below: the newest item comes first, and the
    // order counts in the comparison.
    fx.ads->bar.subtakeInv(6);
    fx.ads->bar.subtakeInv(7);
    // Long enough for the clock to reach 1, which the timerunss case finds.
    fx.wait(1200);
    fx.ads->myVar.IconCount = 2;
    GameExpectations ex(*fx.stage);
    struct Case {
        Words words;
        bool holds;
        // The live value as text, given whether or not the expectation holds; a position comes
        // with one decimal, as in "320.0".
        std::string found;
    } cases[] = {
        {{"var", "monopen", "true"}, true, "true"},
        {{"var", "IconCount", "3"}, false, "2"},
        {{"root", "once", "true"}, true, "true"},
        {{"root", "timerunss", "0"}, false, "1"},
        {{"bar", "7", "6"}, true, "7 6"},
        {{"bar", "6", "7"}, false, "7 6"},
        {{"bar"}, false, "7 6"},
        {{"count", "icons", "2"}, true, "2"},
        {{"count", "lights", "1"}, false, "0"},
        {{"y", "Right_btn", "320"}, true, "320.0"},
    };
    for (const Case& c : cases) {
        auto r = ex.check(c.words);
        ASSERT_TRUE(r) << rt::script::joinWords(c.words);
        EXPECT_EQ(r->holds, c.holds) << rt::script::joinWords(c.words);
        EXPECT_EQ(r->found, c.found) << rt::script::joinWords(c.words);
    }
    // An empty result means the word is not known here, which differs from a result whose holds is
    // false.
    EXPECT_FALSE(ex.check({"label", "main"})) << "not the game's: left to the runner";
    // Unknown names, a missing value and values that are not numbers throw rather than count as
    // unmet.
    for (const Words& bad :
         {Words{"var", "nosuch", "1"}, Words{"root", "nosuch", "1"}, Words{"var", "monopen"},
          Words{"count", "coins", "1"}, Words{"count", "icons", "two"}, Words{"y", "nosuch", "0"},
          Words{"y", "Right_btn", "high"}})
        EXPECT_THROW(ex.check(bad), std::invalid_argument) << rt::script::joinWords(bad);
}
