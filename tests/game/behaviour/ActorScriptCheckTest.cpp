// The level check reads each script by the rules of whoever runs it: scripts the actors run by their
// own instruction set, scripts the level runs (zones, events, calls, an actor's instruction 43) by the
// level script's, a script run both ways by both, and a script no one names as a level script.
#include "game/world/check/LevelCheck.h"
#include "tools/datakit/LevelWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using datakit::LevelObjectSpec;
using Script = std::vector<datakit::ScriptInstruction>;

LevelObjectSpec node(int32_t script) { return {4, script, -1, 0, 0, 0, 0, 0, 0, {150}, {}}; }
LevelObjectSpec zone(int32_t script) { return {2, script, -1, 0, 0, 0, 0, 10, 10, {}, {}}; }

LevelRule check(std::vector<LevelObjectSpec> objects, std::vector<Script> scripts) {
  datakit::LevelModel l;
  l.sets = {0};
  l.objects = {{3, 0xFF, -1, 0, 0, 0, 0, 0, 0, {20}, {}}};
  l.objects.insert(l.objects.end(), objects.begin(), objects.end());
  l.scripts = std::move(scripts);
  const datakit::LevelPair pair = datakit::writeLevelPair(l, datakit::sampleGeometry(), datakit::WriteMode::Raw);
  return LevelCheck::check(pair.level.data(), pair.level.size(), pair.geometry.data(), pair.geometry.size()).rule;
}

TEST(ActorScriptCheckTest, EachScriptByItsUsers) {
  const Script blastAtActor = {{20, {-1, 300}}};  // the level's 20 needs an object in a0
  struct Case {
    const char* what;
    std::vector<LevelObjectSpec> objects;
    std::vector<Script> scripts;
    LevelRule rule;
  } cases[] = {
      {"an actor script by a node's byte", {node(0)}, {blastAtActor}, LevelRule::Accepted},
      {"an actor script by the level's instruction 3", {}, {blastAtActor, {{3, {0, 0}}}}, LevelRule::Accepted},
      {"also run by a zone", {node(0), zone(0)}, {blastAtActor}, LevelRule::OperandRange},
      {"named by no one: a level script", {}, {blastAtActor}, LevelRule::OperandRange},
      {"run by an actor's instruction 43", {node(0)}, {{{43, {1}}}, blastAtActor}, LevelRule::OperandRange},
      {"an actor's wait without its frames", {node(0)}, {{{11, {5}}}}, LevelRule::OperandCount},
      {"an actor's blast at an object that does not exist", {node(0)}, {{{21, {9, 100}}}}, LevelRule::OperandRange},
      {"an actor's instruction 43 naming no script", {node(0)}, {{{43, {4}}}}, LevelRule::OperandRange},
  };
  for (const Case& c : cases) EXPECT_EQ(check(c.objects, c.scripts), c.rule) << c.what;
}

}  // namespace
