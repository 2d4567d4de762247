/*
 * Ties the clip class names used by the content to the C++ types that give them behaviour. One
 * call to registerClasses fills the factory, handing locks, scene clips and services to their own
 * register functions.
 */
#include "game/game.h"

#include "game/inventory/scene_clips.h"
#include "game/puzzles/ball_maze.h"
#include "game/puzzles/final_panel.h"
#include "game/puzzles/keypad.h"
#include "game/puzzles/light_holder.h"
#include "game/puzzles/selector_lock.h"
#include "game/puzzles/tile_board.h"
#include "game/services/service_clips.h"
#include "game/shell/ads.h"
#include "game/shell/shell_clips.h"
#include "game/shell/sound_switch.h"

namespace game {

void registerClasses(rt::ClipFactory& f, std::shared_ptr<const ServiceConfig> services) {
    // The root needs a maker of its own because its services are set before it is handed over. The
    // lambda holds a shared pointer, so the configuration lives as long as the maker does; null is
    // passed on as it is.
    f.addMaker("Ads", [services] {
        auto root = std::make_shared<Ads>();
        root->services.serviceConfig = services;
        return root;
    });
    f.add<Splash>("Symbol3copy6_1");
    f.add<BlackTween>("BlackTween");
    f.add<CheckingClip>("Symbol6copy2_2");
    f.add<PauseResume>("_2015halloween_120");
    f.add<QuitDialog>("Symbol1copy11_3");
    f.add<SoundSwitch>("SoundSwitch");
    f.add<PassThroughStill>("Symbol10_46");
    f.add<PassThroughLoop>("Symbol1copy21_188");
    f.add<PassThroughLoop>("Symbol27copy2_128");
    f.add<DeadButtonLoop>("Symbol36copy_34");
    f.add<PointerLoop>("dhfgj_49");
    f.add<LockingClip>("Symbol37_36");
    f.add<LightHolder>("Symbol76_286");
    f.add<TileBoard>("Symbol6copy4_203");
    f.add<RoundKeypad>("Symbol41_234");
    f.add<BubbleKeypad>("Symbol67_38");
    f.add<BallMaze>("Symbol27copy3_170");
    f.add<FinalPanel>("Symbol80_230");
    registerLocks(f);
    registerSceneClips(f);
    registerServiceClasses(f);
}

} // namespace game
