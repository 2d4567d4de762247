// The shift-tile boards: the push rules on both boards, and that both can be solved.
#include "game/puzzles/tile_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

using namespace game::tiles;

namespace {

/// Faces of a board with the given tiles set, the rest on face 2.
std::vector<int> facesWith(const Board& b, std::map<int, int> set) {
    // Tiles are numbered from 1, so the vector has one slot more than the board has tiles and f[m]
    // is the face of tile m. Slot 0 stands for no tile.
    std::vector<int> f(b.tiles + 1, 2);
    f[0] = 0;
    for (auto [m, v] : set)
        f[m] = v;
    return f;
}

// The faces come out in the order of the tiles asked for, not in board order, so a caller can read
// a line along the direction of its push.
std::vector<int> lineFaces(const std::vector<int>& f, std::vector<int> tiles) {
    std::vector<int> out;
    for (int m : tiles)
        out.push_back(f[m]);
    return out;
}

/// Push a button on a board's faces; returns whether anything moved.
bool push(const Board& b, int num, std::vector<int>& f) {
    // A null line means the button is a split one. The lookup below is then dereferenced
    // unchecked, so num must be a button of this board.
    if (const LineButton* l = b.line(num)) {
        auto plan = planLinePush(*l, f);
        // With no plan the faces stay as they were, which the search below relies on when it skips
        // such a push.
        if (!plan) return false;
        applyLinePush(*plan, f);
        return true;
    }
    auto sliding = planSplitPush(*b.split(num), f);
    applySplitPush(sliding, f);
    return !sliding.empty();
}

int faceOnes(const std::vector<int>& f) {
    return static_cast<int>(std::count(f.begin() + 1, f.end(), 1));
}

} // namespace

// In the rows that move, length is the position, counted from the pushed end, of the farthest tile
// on face 2. Its face goes to the start and the faces before it shift one tile on: 1 2 1 2 1 has
// its last 2 at position 4, so the first four become 2 1 2 1 and the fifth keeps its 1.
TEST(TilePush, LineCasesOnBothBoards) {
    struct Case {
        const char* what;
        const Board& board;
        int button;
        std::vector<int> tiles; // the line's tiles, in the order the faces are given
        std::vector<int> before;
        std::vector<int> after; // empty: the click is ignored
        // In the ignored rows this is 0 and is not compared, as there is no plan to read it from.
        int length;
    } cases[] = {
        {"d1 length 5", board1(), 1, {1, 2, 3, 4, 5}, {1, 1, 1, 1, 2}, {2, 1, 1, 1, 1}, 5},
        {"d1 length 4", board1(), 1, {1, 2, 3, 4, 5}, {1, 2, 1, 2, 1}, {2, 1, 2, 1, 1}, 4},
        {"d1 length 3", board1(), 1, {1, 2, 3, 4, 5}, {2, 1, 2, 1, 1}, {2, 2, 1, 1, 1}, 3},
        {"d1 ignored", board1(), 1, {1, 2, 3, 4, 5}, {2, 2, 1, 1, 1}, {}, 0},
        {"d1 ignored too", board1(), 1, {1, 2, 3, 4, 5}, {1, 2, 1, 1, 1}, {}, 0},
        {"d2 mirrors d1", board1(), 2, {1, 2, 3, 4, 5}, {2, 1, 1, 1, 1}, {1, 1, 1, 1, 2}, 5},
        {"board 2 d1 length 2", board2(), 1, {1, 2, 3, 4, 5}, {1, 2, 1, 1, 1}, {2, 1, 1, 1, 1}, 2},
        {"board 2 d1 length 2, same faces",
         board2(),
         1,
         {1, 2, 3, 4, 5},
         {2, 2, 1, 1, 1},
         {2, 2, 1, 1, 1},
         2},
        {"d14 tries three lengths", board2(), 14, {21, 16, 12, 7, 2}, {1, 2, 1, 1, 1}, {}, 0},
        {"d13 tries four", board2(), 13, {2, 7, 12, 16, 21}, {1, 2, 1, 1, 1}, {2, 1, 1, 1, 1}, 2},
    };
    for (const auto& c : cases) {
        std::map<int, int> set;
        for (size_t i = 0; i < c.tiles.size(); ++i)
            set[c.tiles[i]] = c.before[i];
        auto f = facesWith(c.board, set);
        auto plan = planLinePush(*c.board.line(c.button), f);
        // EXPECT_FALSE does not stop the test, so the continue below it is needed to keep an
        // absent plan from being dereferenced.
        if (c.after.empty()) {
            EXPECT_FALSE(plan) << c.what;
            continue;
        }
        ASSERT_TRUE(plan) << c.what;
        EXPECT_EQ(plan->length, c.length) << c.what;
        applyLinePush(*plan, f);
        EXPECT_EQ(lineFaces(f, c.tiles), c.after) << c.what;
    }
}

TEST(TilePush, TheLastMovedTileSlidesOntoTheNextAndTheFarEndStays) {
    // The same faces as the length 4 row of the table above, so m1 to m4 move and m5 is only slid
    // onto.
    auto f = facesWith(board1(), {{1, 1}, {2, 2}, {3, 1}, {4, 2}, {5, 1}});
    auto plan = planLinePush(*board1().line(1), f);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->moved, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(plan->slideTo, (std::vector<int>{2, 3, 4, 5}));
    // Tile 5 is not listed and so gets face 2 from facesWith, giving 1 1 1 1 2, the length 5 row
    // above.
    auto five =
        planLinePush(*board1().line(1), facesWith(board1(), {{1, 1}, {2, 1}, {3, 1}, {4, 1}}));
    ASSERT_TRUE(five);
    EXPECT_EQ(five->slideTo.back(), 5) << "with length 5 the far end does not travel";
    EXPECT_EQ(five->faceFrom.front(), 4) << "L1 takes the start source's angle";
}

TEST(TilePush, CrossingTilesCarryAPushIntoTheOtherLine) {
    // d5 runs down column 1 through m2 and m7, which also belong to the two rows.
    auto f = facesWith(board1(), {{11, 1}, {2, 1}, {12, 1}, {7, 1}, {13, 2}, {1, 1}, {3, 1}});
    ASSERT_TRUE(push(board1(), 5, f));
    EXPECT_EQ(f[2], 1) << "m2 took m11's face";
    // m11 was on face 1; the 2 it now shows comes from m13, the only tile set to 2 in the column.
    EXPECT_EQ(f[11], 2);
    EXPECT_EQ(lineFaces(f, {1, 2, 3}), (std::vector<int>{1, 1, 1}))
        << "row 1 now reads m2's new face";
}

// Each split button works on two pairs, judged separately. In these rows d5 swaps a pair reading 1
// 2 and leaves 2 1, 1 1 and 2 2 alone, while d6 swaps 2 1 into 1 2.
TEST(TilePush, SplitLinePairs) {
    struct Case {
        int button;
        std::vector<int> before; // m11 m12 m13 m14
        std::vector<int> after;
    } cases[] = {
        {5, {1, 2, 1, 2}, {2, 1, 2, 1}}, {5, {1, 2, 2, 2}, {2, 1, 2, 2}},
        {5, {2, 1, 1, 1}, {2, 1, 1, 1}}, {6, {2, 1, 2, 1}, {1, 2, 1, 2}},
        {5, {2, 2, 1, 2}, {2, 2, 2, 1}}, // only the second pair: m11, m12 untouched
    };
    for (const auto& c : cases) {
        auto f = facesWith(
            board2(), {{11, c.before[0]}, {12, c.before[1]}, {13, c.before[2]}, {14, c.before[3]}});
        // The result is not checked here because the third row is a push that moves nothing.
        push(board2(), c.button, f);
        EXPECT_EQ(lineFaces(f, {11, 12, 13, 14}), c.after) << "d" << c.button;
    }
    auto f = facesWith(board2(), {{3, 1}, {8, 2}, {17, 1}, {22, 2}});
    EXPECT_TRUE(push(board2(), 15, f));
    EXPECT_EQ(lineFaces(f, {3, 8, 17, 22}), (std::vector<int>{2, 1, 2, 1}));
    // The first push left both pairs at 2 1, and d15 slides only a pair reading 1 2.
    EXPECT_FALSE(push(board2(), 15, f)) << "neither pair can slide now";
}

TEST(TilePush, NoSequenceChangesHowManyTilesShowFaceOne) {
    for (const Board* b : {&board1(), &board2()}) {
        auto f = b->initial;
        int ones = faceOnes(f);
        // A fixed seed and unsigned wrap-around make the same pushes on each run, so a failure can
        // be repeated.
        unsigned seed = 12345;
        for (int i = 0; i < 2000; ++i) {
            seed = seed * 1103515245 + 12345;
            // The low bits of this kind of generator repeat quickly, so the button is drawn from
            // the higher ones. Adding 1 gives the range 1 to buttons().
            push(*b, 1 + (seed >> 16) % b->buttons(), f);
            ASSERT_EQ(faceOnes(f), ones);
        }
    }
    // As pushes keep the count, a target with another number of face 1 tiles could not be reached
    // from these faces.
    EXPECT_EQ(faceOnes(board1().initial), 8);
    EXPECT_EQ(faceOnes(board2().initial), 12);
}

namespace {

/// Breadth-first search from the initial faces to the target; the shortest button sequence.
std::vector<int> solve(const Board& b) {
    // Packs a board into one number, a bit per tile with m1 highest, set when the tile shows face
    // 1: faces 1 2 1 on three tiles would give binary 101, which is 5. The tiles must fit in the
    // bits of an unsigned.
    auto key = [&](const std::vector<int>& f) {
        unsigned k = 0;
        for (int m = 1; m <= b.tiles; ++m)
            k = k << 1 | (f[m] == 1);
        return k;
    };
    std::unordered_map<unsigned, std::pair<unsigned, int>> from; // state -> (previous, button)
    std::deque<std::vector<int>> todo{b.initial};
    unsigned start = key(b.initial), goal = key(b.target);
    // Entering the start marks it as seen, so no later push back to it can overwrite it. The walk
    // back ends there.
    from[start] = {start, 0};
    while (!todo.empty()) {
        auto f = todo.front();
        todo.pop_front();
        unsigned k = key(f);
        // States leave the queue in order of distance, so the first time the goal comes out its
        // path is a shortest one.
        if (k == goal) {
            std::vector<int> path;
            // Following the links from the goal gives the buttons last first, hence the reverse.
            for (unsigned s = k; s != start; s = from[s].first)
                path.push_back(from[s].second);
            std::reverse(path.begin(), path.end());
            return path;
        }
        for (int n = 1; n <= b.buttons(); ++n) {
            // push changes the faces in place, so each button needs its own copy of the current
            // state.
            auto g = f;
            if (!push(b, n, g)) continue;
            unsigned kg = key(g);
            // The first arrival at a state is by a shortest route. Replacing its entry later could
            // lengthen or loop the path.
            if (from.count(kg)) continue;
            from[kg] = {k, n};
            todo.push_back(std::move(g));
        }
    }
    // Empty means the target was not reached, but a board that starts on its target gives an empty
    // path too. The caller's ASSERT_FALSE rejects both.
    return {};
}

} // namespace

TEST(TileBoards, BoardOneIsSolvableAndTheShortestSolutionIsNine) {
    auto path = solve(board1());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.size(), 9u);
}

TEST(TileBoards, TheWalkthroughsSequencesSolveBothBoards) {
    // Found by the search above (board 2's takes half a minute, so its result is kept here);
    // the walkthrough play script taps the same buttons.
    struct Case {
        const Board& board;
        std::vector<int> buttons;
    } cases[] = {{board1(), {1, 5, 5, 8, 8, 2, 3, 6, 7}},
                 {board2(), {3, 11, 3, 14, 20, 8, 12, 13, 2, 13, 18, 18, 7, 17}}};
    for (const auto& c : cases) {
        auto f = c.board.initial;
        // Without this check a board that was solved from the start would make the final one
        // meaningless.
        EXPECT_FALSE(solved(c.board, f));
        for (int n : c.buttons)
            EXPECT_TRUE(push(c.board, n, f)) << "d" << n << " moves something";
        EXPECT_TRUE(solved(c.board, f));
    }
}
