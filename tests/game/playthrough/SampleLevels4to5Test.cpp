// Sample levels 4 and 5 loaded from the sample device as the game loads a level and played from their
// start by the autopilot along each level's route: every level object of an actor kind builds its actor
// with its type, nothing is refused or left out on the way, the level's types are painted and their
// behaviours move them on from their first states, the checkpoint is passed and the level is finished
// within a frame cap in the player's form of the level.
#include "tests/game/support/SampleLevelRunSupport.h"

namespace {

using leveltest::LevelRun;
using T = ActorType;

class SampleLevels4to5Test : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<LevelRun> {};

TEST_P(SampleLevels4to5Test, BuildsItsActorsAndIsPlayedToItsEndAlongItsRoute) { playAndCheck(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Levels, SampleLevels4to5Test,
    ::testing::Values(
        // Flown past the holders and their riders.
        LevelRun{.level = 4, .startForm = T::PLAYER, .endForm = T::PLAYER_SIDE_FLIGHT, .frameCap = 3000,
                 .painted = {T::PLAYER_SIDE_FLIGHT, T::WALKING_HOLDER, T::RIDER},
                 .moving = {T::PLAYER_SIDE_FLIGHT, T::WALKING_HOLDER, T::RIDER}},
        // Walked past both bosses.
        LevelRun{.level = 5, .startForm = T::PLAYER, .endForm = T::PLAYER, .frameCap = 3000,
                 .painted = {T::PLAYER, T::LARGE_ENEMY, T::TWO_PART_BOSS, T::MINION, T::LARGE_ENEMY_PART},
                 .moving = {T::PLAYER, T::TWO_PART_BOSS}}),
    leveltest::levelName);

}  // namespace
