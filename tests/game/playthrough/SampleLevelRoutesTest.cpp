// Sample levels 1 to 3 loaded from the sample device as the game loads them (through the loading
// screen), then played to their end by the autopilot along each level's route. On the way: every level
// object the loader builds an actor for has its actor of its type, nothing is refused or left out, no
// exception is left uncaught, the painters draw the types that stand in view, and the checkpoint on the
// way is passed.
#include "tests/game/support/SampleLevelRunSupport.h"

namespace {

using leveltest::LevelRun;

class SampleLevelRouteTest : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<LevelRun> {};

TEST_P(SampleLevelRouteTest, BuildsItsActorsAndIsPlayedToItsEndAlongItsRoute) { playAndCheck(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Levels, SampleLevelRouteTest,
    ::testing::Values(LevelRun{.level = 1, .startForm = 20, .endForm = 20, .frameCap = 1500,
                               .painted = {8, 20, 106, 107, 110, 122, 123, 124, 125, 126, 129, 152, 154, 160}},
                      LevelRun{.level = 2, .startForm = 20, .endForm = 24, .frameCap = 1500,
                               .painted = {7, 20, 24, 70, 102, 112, 116, 117, 128}},
                      LevelRun{.level = 3, .alternate = true, .startForm = 20, .endForm = 20, .frameCap = 1500,
                               .painted = {10, 11, 12, 14, 20, 104, 105, 108, 109}}),
    leveltest::levelName);

}  // namespace
