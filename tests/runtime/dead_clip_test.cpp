// A destroyed clip refuses go-tos: no frame change, no action, no children; each refusal counts
// in ClipInternals::deadClipCalls, which the monkey player holds at 0.
#include "test_support.h"

#include "runtime/clip_internals.h"

using namespace rt;
using rt::test::StageFixture;

namespace {

const char* kContent = R"({ "classes": {
  "Root": { "frames": 2, "layers": [
    { "keys": [ { "frame": 1, "instance": { "name": "kid", "class": "Kid" } }, { "frame": 2 } ] } ] },
  "Kid": { "frames": 2, "layers": [
    { "keys": [ { "frame": 2, "instance": { "name": "grandchild", "class": "Leaf" } } ] } ] },
  "Leaf": {}
} })";

int g_kidActions = 0;

class Kid : public Clip {
  protected:
    void construct() override {
        setFrameAction(1, [this] { stop(); });
        setFrameAction(2, [] { ++g_kidActions; });
    }
};

} // namespace

TEST(DeadClip, AGoToOnADestroyedClipRunsNothingAndIsCounted) {
    StageFixture fx{kContent};
    fx.factory.add<Kid>("Kid");
    Clip* root = fx.start("Root");
    root->stop();
    std::shared_ptr<Clip> kid = root->child("kid")->shared_from_this(); // outlives its frame
    root->gotoAndStop(2);
    fx.frames(1);
    ASSERT_FALSE(kid->alive());

    std::uint64_t before = ClipInternals::deadClipCalls();
    kid->gotoAndPlay(2);
    kid->nextFrame();
    EXPECT_EQ(ClipInternals::deadClipCalls(), before + 2);
    EXPECT_EQ(kid->currentFrame(), 1);
    EXPECT_EQ(g_kidActions, 0);
    EXPECT_EQ(kid->child("grandchild"), nullptr);
}
