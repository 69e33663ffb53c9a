// Every sample level, story and bonus, loaded from the sample device as the game loads it (through the
// loading screen) and played to its end by the autopilot along its route, as one table. On the way:
// every level object the loader builds an actor for has its actor of its type, nothing is refused or
// left out, no exception goes uncaught, no leg of the route meets its object absent, the painters draw
// the types that stand in view, the actors that must move leave their first state, and the checkpoint
// on the way is passed. A bonus level also scores, paints every type its objects build, and is left
// with a tap for the level end. Each level is a test of its own, so one level's failure hides no
// other's.
#include "tests/game/support/SampleLevelRunSupport.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

using leveltest::LevelRun;
using T = ActorType;

// Types the world painter draws nothing for.
const std::set<int32_t> UNPAINTED = {T::MARKER, T::SPEED_ONLY};

class SampleLevelRouteTest : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<LevelRun> {};

TEST_P(SampleLevelRouteTest, BuildsItsActorsAndIsPlayedToItsEndAlongItsRoute) {
  const LevelRun& r = GetParam();
  const int32_t frames = playAndCheck(r);
  ASSERT_FALSE(HasFatalFailure());
  std::printf("level %d: completed after %d frames\n", r.level, frames);
  if (!cGame::isScoredLevel(r.level) || frames < 0) return;
  // Each type its objects build is painted.
  for (const datakit::LevelObjectSpec& o : datakit::SampleLevels::level(r.level).model.objects) {
    const int32_t type = leveltest::builtType(o);
    if (type > 0 && !UNPAINTED.count(type)) {
      EXPECT_TRUE(leveltest::paintedTypes().count(type)) << "type " << type << " painted";
    }
  }
  EXPECT_GT(s().cGame_levelCounters->data()[r.level - 6], 0) << "the run scored";
  // The completed level is left with a tap once the panel takes one: on to the level end.
  ASSERT_TRUE(m_pilot.runUntil([&r] { return statics().cGame_level != r.level; }, 100, "the level left"));
  EXPECT_GE(s().cGame_levelCompleteFrames, cGame::COMPLETE_TAP_FRAMES - 1);
  EXPECT_EQ(s().cGame_level, r.level + 1);
  ASSERT_TRUE(m_pilot.runUntil(
      [] { return (state() == GameState::PAGE_VIEWER || state() == GameState::LEVEL_END) && !statics().cGame_stateChangePending; },
      3000, "the level end"));
}

// `painted`: the types that stand in view on the way (on a bonus level, those its scripts spawn; the
// form level 8 starts in is switched at once); `moving`: the types whose behaviour must move them on;
// `dropsPickups`: the enemies shot down on the route drop pickups (in the standard mode only: level 3,
// played in the alternate mode, drops none).
const LevelRun LEVELS[] = {
    {.level = 0, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 1500, .checkpoint = 0,
     .painted = {T::PLAYER}, .moving = {T::ITEM}},
    {.level = 1, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 1500,
     .painted = {T::BLOCK, T::PLAYER, T::ENEMY_106, T::ENEMY_107, T::ENEMY_110, T::ENEMY_122, T::ENEMY_123,
                 T::AMBUSHER, T::ENEMY_125, T::ENEMY_126, T::ENEMY_129, T::LIFTABLE_152, T::LIFTABLE_154,
                 T::LIFTABLE_160},
     .moving = {T::PLAYER, T::ITEM, T::ENEMY_106, T::ENEMY_110, T::ENEMY_123, T::ENEMY_126, T::ENEMY_129,
                T::LIFTABLE_154},
     .dropsPickups = true},
    {.level = 2, .startForm = T::PLAYER, .endForm = T::PLAYER_FLIGHT, .frameCap = 1500,
     .painted = {T::ITEM, T::PLAYER, T::PLAYER_FLIGHT, T::STREAKS, T::DRONE, T::FAST_VEHICLE, T::TWIN_GUN, T::TURNING_GUN,
                 T::SEGMENT_CLUSTER},
     .moving = {T::PLAYER, T::PLAYER_FLIGHT, T::FAST_VEHICLE, T::TWIN_GUN, T::TURNING_GUN}},
    {.level = 3, .alternate = true, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 1500,
     .painted = {T::NODE_MODEL, T::CYCLING_MODEL, T::SINKING_STRUCTURE, T::NEAR_FAR_MODEL, T::PLAYER,
                 T::MODEL_VEHICLE, T::HEAVY_ENEMY, T::JUNCTION_WALKER, T::ARTILLERY},
     .moving = {T::PLAYER, T::ITEM, T::MODEL_VEHICLE, T::HEAVY_ENEMY}},
    // Flown past the holders and their riders, then walked to the end, a gunner on the way shot down.
    {.level = 4, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 3000,
     .painted = {T::PLAYER, T::PLAYER_SIDE_FLIGHT, T::WALKING_HOLDER, T::RIDER},
     .moving = {T::PLAYER, T::PLAYER_SIDE_FLIGHT, T::WALKING_HOLDER, T::RIDER},
     .dropsPickups = true},
    // Walked past both bosses.
    {.level = 5, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 3000,
     .painted = {T::PLAYER, T::LARGE_ENEMY, T::TWO_PART_BOSS, T::MINION, T::LARGE_ENEMY_PART},
     .moving = {T::PLAYER, T::ITEM, T::LARGE_ENEMY, T::TWO_PART_BOSS}},
    {.level = 6, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 1500,
     .painted = {T::IDLE_WALKER, T::ENEMY_106}, .moving = {T::PLAYER, T::ITEM, T::HAZARD, T::ENEMY_106}},
    {.level = 7, .startForm = T::PLAYER_FLIGHT, .endForm = T::PLAYER_FLIGHT, .frameCap = 1500,
     .painted = {T::DRONE}, .moving = {T::PLAYER_FLIGHT, T::HAZARD, T::DRONE}},
    {.level = 8, .startForm = T::PLAYER, .endForm = T::PLAYER_SIDE_FLIGHT, .frameCap = 1500,
     .painted = {T::TURNING_GUN}, .moving = {T::PLAYER_SIDE_FLIGHT, T::HAZARD, T::TURNING_GUN}},
};

INSTANTIATE_TEST_SUITE_P(Levels, SampleLevelRouteTest, ::testing::ValuesIn(LEVELS), leveltest::levelName);

}  // namespace
