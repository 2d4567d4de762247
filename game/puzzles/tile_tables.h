// The two shift-tile boards as data: their lines, split pairs, initial and target faces, and
// the push rules that both boards share. Tiles are numbered from 1; faces are 1 or 2.
#pragma once

#include <array>
#include <optional>
#include <vector>

namespace game::tiles {

/// A button at one end of a straight line of five tiles.
struct LineButton {
    int num;                 ///< the button's number on its board (d<num>)
    std::array<int, 5> line; ///< L1..L5 in push order, L1 at the button
    int shortest;            ///< the shortest move length it tries (3, or 2 on board 2)
    int startSource;         ///< the tile whose angle L1 takes
};

/// A pair of a split line: the mover slides onto the adjacent destination.
struct Pair {
    int mover, dest, flag; ///< flag: 1..8, the pair flag hitted<flag>
};

/// A button of a split line, acting on both of its pairs at once.
struct SplitButton {
    int num;
    std::array<Pair, 2> pairs;
};

struct Board {
    int tiles;
    std::vector<LineButton> lines;
    std::vector<SplitButton> splits;
    std::vector<int> initial; ///< initial faces, index 0 unused
    std::vector<int> target;  ///< target faces, index 0 unused
    int buttons() const { return static_cast<int>(lines.size() + splits.size()); }
    const LineButton* line(int num) const;
    const SplitButton* split(int num) const;
};

const Board& board1();
const Board& board2();

/// The three per-button tables of a line button, indexed 1..5 (index 0 unused).
struct LineTables {
    std::array<int, 6> rot; ///< the line: the tile at each place
    std::array<int, 6> s;   ///< slide targets: L(i+1), and L5 itself
    std::array<int, 6> frm; ///< face sources: L(i-1), and the start source for L1
};
LineTables tablesOf(const LineButton& b);

/// One push along a line: how many tiles move, which, onto which, taking whose face.
struct LinePush {
    int length = 0;
    std::vector<int> moved, slideTo, faceFrom; ///< L1..Lk in order
};

/// The move for a click, or nothing when every tested tile shows face 1 (the click is ignored).
std::optional<LinePush> planLinePush(const LineButton& b, const std::vector<int>& faces);
/// Faces after the move: each moved tile takes its source's face, then L1 shows face 2.
void applyLinePush(const LinePush& p, std::vector<int>& faces);

/// The pairs of a split click that slide: mover on face 1, destination not.
std::vector<Pair> planSplitPush(const SplitButton& b, const std::vector<int>& faces);
/// Each sliding pair swaps: mover to face 2, destination to face 1.
void applySplitPush(const std::vector<Pair>& sliding, std::vector<int>& faces);

bool solved(const Board& board, const std::vector<int>& faces);

} // namespace game::tiles
