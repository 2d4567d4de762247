#include "game/puzzles/tile_tables.h"

namespace game::tiles {

// Board 1: sixteen tiles, two row lines (m1..m5, m6..m10) and two column lines crossing them at
// their second and fourth tiles (m11 m2 m12 m7 m13, m14 m4 m15 m9 m16).
const Board& board1() {
    static const Board b = {
        16,
        {
            {1, {1, 2, 3, 4, 5}, 3, 4},
            {2, {5, 4, 3, 2, 1}, 3, 5},
            {3, {6, 7, 8, 9, 10}, 3, 9},
            {4, {10, 9, 8, 7, 6}, 3, 10},
            {5, {11, 2, 12, 7, 13}, 3, 7},
            {6, {13, 7, 12, 2, 11}, 3, 13},
            {7, {14, 4, 15, 9, 16}, 3, 9},
            {8, {16, 9, 15, 4, 14}, 3, 16},
        },
        {},
        {0, 1, 2, 2, 1, 2, 1, 2, 2, 1, 2, 1, 2, 1, 1, 2, 1},
        {0, 2, 1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 1, 2, 2, 1, 2},
    };
    return b;
}

// Board 2: twenty-four tiles on a 5 x 5 grid without its centre. Full rows r1 r2 r4 r5 and
// columns c1 c2 c4 c5; row r3 and column c3 are split by the centre into two pairs each.
const Board& board2() {
    static const Board b = {
        24,
        {
            {1, {1, 2, 3, 4, 5}, 2, 4},
            {2, {5, 4, 3, 2, 1}, 2, 5},
            {3, {6, 7, 8, 9, 10}, 2, 9},
            {4, {10, 9, 8, 7, 6}, 2, 10},
            {7, {15, 16, 17, 18, 19}, 2, 18},
            {8, {19, 18, 17, 16, 15}, 2, 19},
            {9, {20, 21, 22, 23, 24}, 2, 23},
            {10, {24, 23, 22, 21, 20}, 2, 24},
            {11, {1, 6, 11, 15, 20}, 2, 15},
            {12, {20, 15, 11, 6, 1}, 2, 20},
            {13, {2, 7, 12, 16, 21}, 2, 16},
            {14, {21, 16, 12, 7, 2}, 3, 21}, // tries three lengths only
            {17, {4, 9, 13, 18, 23}, 2, 18},
            {18, {23, 18, 13, 9, 4}, 2, 23},
            {19, {5, 10, 14, 19, 24}, 2, 19},
            {20, {24, 19, 14, 10, 5}, 2, 10},
        },
        {
            {5, {{{11, 12, 1}, {13, 14, 2}}}},
            {6, {{{12, 11, 3}, {14, 13, 4}}}},
            {15, {{{3, 8, 5}, {17, 22, 6}}}},
            {16, {{{8, 3, 7}, {22, 17, 8}}}},
        },
        {0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1},
        {0, 2, 2, 1, 2, 2, 2, 1, 1, 1, 2, 1, 1, 1, 1, 2, 1, 1, 1, 2, 2, 2, 1, 2, 2},
    };
    return b;
}

const LineButton* Board::line(int num) const {
    for (const auto& l : lines)
        if (l.num == num) return &l;
    return nullptr;
}

const SplitButton* Board::split(int num) const {
    for (const auto& s : splits)
        if (s.num == num) return &s;
    return nullptr;
}

LineTables tablesOf(const LineButton& b) {
    LineTables t{};
    for (int i = 1; i <= 5; ++i) {
        t.rot[i] = b.line[i - 1];
        t.s[i] = i < 5 ? b.line[i] : b.line[4];
        t.frm[i] = i > 1 ? b.line[i - 2] : b.startSource;
    }
    return t;
}

std::optional<LinePush> planLinePush(const LineButton& b, const std::vector<int>& faces) {
    LineTables t = tablesOf(b);
    for (int k = 5; k >= b.shortest; --k) {
        if (faces[t.rot[k]] == 1) continue;
        LinePush p;
        p.length = k;
        for (int i = 1; i <= k; ++i) {
            p.moved.push_back(t.rot[i]);
            p.slideTo.push_back(t.s[i]);
            p.faceFrom.push_back(t.frm[i]);
        }
        return p;
    }
    return std::nullopt;
}

void applyLinePush(const LinePush& p, std::vector<int>& faces) {
    std::vector<int> kept;
    for (int src : p.faceFrom)
        kept.push_back(faces[src]); // every capture sees the old faces
    for (size_t i = 0; i < p.moved.size(); ++i)
        faces[p.moved[i]] = kept[i];
    if (!p.moved.empty()) faces[p.moved[0]] = 2;
}

std::vector<Pair> planSplitPush(const SplitButton& b, const std::vector<int>& faces) {
    std::vector<Pair> out;
    for (const auto& pr : b.pairs)
        if (faces[pr.mover] == 1 && faces[pr.dest] != 1) out.push_back(pr);
    return out;
}

void applySplitPush(const std::vector<Pair>& sliding, std::vector<int>& faces) {
    for (const auto& pr : sliding) {
        faces[pr.mover] = 2;
        faces[pr.dest] = 1;
    }
}

bool solved(const Board& board, const std::vector<int>& faces) {
    for (int m = 1; m <= board.tiles; ++m)
        if (faces[m] != board.target[m]) return false;
    return true;
}

} // namespace game::tiles
