// The ball maze: steering, the two corner tests, the triggers in order, hazards, reset, goal.
#include "game/puzzles/ball_maze.h"

#include "game_fixture.h"

using namespace game;
using game::test::GameFixture;

namespace {

// The fixture maze stands at stage (340, 150); positions below are in its own units.
constexpr rt::Point kOrigin{340, 150};
rt::Point stageAt(double x, double y) {
    return {kOrigin.x + x, kOrigin.y + y};
}

struct MazeFixture : GameFixture {
    BallMaze* maze = nullptr;
    rt::Clip* dot = nullptr;
    MazeFixture() {
        ads->myVar.dropicon_hitted = true;
        playToMain();
        wait(300);
        for (int i = 0; i < 2; ++i)
            tap(ads->c("Right_btn")), wait(300);
        maze = dynamic_cast<BallMaze*>(ads->roomContainer(3)->child("mv10"));
        tap(maze);
        wait(300);
        dot = maze->child("dot_mc");
    }
    void pressBall() {
        stage->pointerDown(maze->child("ball")->boundsOnStage().centre());
        stage->flushInput();
    }
    void pointerAt(double x, double y) {
        stage->pointerMove(stageAt(x, y));
        stage->flushInput();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            stage->advance(stage->msToNextFrame());
    }
    /// Put the dot somewhere and run one frame with the pointer on it (so it does not move).
    void dotAt(double x, double y) {
        dot->setPosition(x, y);
        pointerAt(x, y);
        frames(1);
    }
    std::string wh3() const { return maze->child("wh3")->currentLabel(); }
};

} // namespace

TEST(BallMaze, ARunStartsOnThePressAndTheDotHeldUnderThePointerStays) {
    MazeFixture fx;
    ASSERT_EQ(fx.maze->currentLabel(), "a3");
    fx.pressBall();
    EXPECT_TRUE(fx.maze->startMc);
    EXPECT_FALSE(fx.maze->child("ball")->visible());
    fx.frames(10);
    EXPECT_DOUBLE_EQ(fx.dot->x(), 0);
    EXPECT_DOUBLE_EQ(fx.dot->y(), 200);
}

TEST(BallMaze, TheDotStopsAtAWallWithoutSlidingAlongIt) {
    MazeFixture fx;
    fx.pressBall();
    fx.pointerAt(200, 260); // beyond the wall, down and to the right
    fx.frames(30);
    rt::Point stopped{fx.dot->x(), fx.dot->y()};
    EXPECT_LT(stopped.x + 8, 60) << "the body never enters the wall";
    fx.frames(10);
    EXPECT_EQ(fx.dot->x(), stopped.x);
    EXPECT_EQ(fx.dot->y(), stopped.y) << "no sliding down the wall";
}

TEST(BallMaze, OnlyTheTopLeftAndBottomRightCornersOfTheBodyAreTested) {
    MazeFixture fx;
    fx.pressBall();
    fx.pointerAt(-290, 200); // left, along the band that reaches the body's lower corners
    fx.frames(40);
    // Stepping 15 at a time, the bottom-left corner is in the band at x -195 and does not stop
    // the dot; the bottom-right corner would be at -210, so the dot stays at -195.
    EXPECT_DOUBLE_EQ(fx.dot->x(), -195);
}

TEST(BallMaze, TriggersCountInOrderAndHazardsReset) {
    MazeFixture fx;
    fx.pressBall();
    fx.dotAt(0, -40); // hit4 before hit3: nothing
    EXPECT_FALSE(fx.maze->hit4Done);
    EXPECT_EQ(fx.wh3(), "a1");
    fx.dotAt(20, 0); // hit5 before hit3: harmless
    EXPECT_TRUE(fx.maze->startMc);
    fx.dotAt(20, 60); // hit3
    EXPECT_TRUE(fx.maze->hit3Done);
    EXPECT_EQ(fx.wh3(), "a2");
    fx.dotAt(0, -40); // now hit4 counts
    EXPECT_TRUE(fx.maze->hit4Done);
    EXPECT_EQ(fx.wh3(), "a3");
    fx.dotAt(20, 0); // hit5 after hit3: the run is reset
    EXPECT_FALSE(fx.maze->startMc);
    EXPECT_EQ(fx.wh3(), "a1");
    EXPECT_FALSE(fx.maze->hit3Done);
    // The dot flies home, seen on the way, the ball back once it lands.
    fx.frames(3);
    EXPECT_GT(fx.dot->y(), 0);
    EXPECT_LT(fx.dot->y(), 200);
    EXPECT_FALSE(fx.maze->child("ball")->visible());
    fx.frames(12);
    EXPECT_DOUBLE_EQ(fx.dot->x(), 0);
    EXPECT_DOUBLE_EQ(fx.dot->y(), 200);
    EXPECT_TRUE(fx.maze->child("ball")->visible());
    EXPECT_FALSE(fx.stage->hasHandler(rt::EventType::EnterFrame, "dotMoves"));
}

TEST(BallMaze, AReleaseAnywhereResetsAndTheBallStartsANewRun) {
    MazeFixture fx;
    fx.pressBall();
    fx.dotAt(-130, 200); // hit1
    EXPECT_TRUE(fx.maze->hit1Done);
    fx.stage->pointerUp({900, 600});
    fx.stage->flushInput();
    EXPECT_FALSE(fx.maze->startMc);
    EXPECT_FALSE(fx.maze->hit1Done);
    EXPECT_EQ(fx.maze->child("wh1")->currentLabel(), "a1");
    fx.frames(15); // the dot's flight home
    fx.pressBall();
    EXPECT_TRUE(fx.maze->startMc);
}

TEST(BallMaze, TheGoalNeedsEveryTriggerAndThenSolvesTheMaze) {
    MazeFixture fx;
    fx.pressBall();
    fx.dotAt(-130, 200);
    fx.dotAt(20, 60);
    fx.dotAt(0, -40);
    fx.dotAt(-100, -40); // the goal with hit2 missing
    EXPECT_FALSE(fx.ads->myVar.MazeDone);
    EXPECT_TRUE(fx.maze->startMc);
    fx.dotAt(-130, 80); // hit2
    fx.dotAt(-100, -40);
    EXPECT_TRUE(fx.ads->myVar.MazeDone);
    EXPECT_TRUE(fx.ads->nav.inputLocked());
    EXPECT_FALSE(fx.dot->visible());
    fx.wait(500);
    EXPECT_EQ(fx.maze->currentLabel(), "a4");
    fx.wait(7 * 1000.0 / 30);
    EXPECT_EQ(fx.maze->currentLabel(), "a5");
    EXPECT_FALSE(fx.ads->nav.inputLocked());
    EXPECT_TRUE(fx.shown("Right_btn"));
    fx.tap(fx.maze->child("round2"));
    EXPECT_EQ(fx.ads->myVar.round2Num, 1);
    EXPECT_TRUE(fx.ads->myVar.mv10Done);
}
