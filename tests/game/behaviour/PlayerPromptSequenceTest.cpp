// The end of a lost prompt sequence (state 65): the failure script runs once, and the hero stands
// again unless that script has moved him on itself: to another state, or into a scripted move whose
// timer standing would cut short.
#include "game/GameStates.h"
#include "tests/game/behaviour/support/PlayerTestSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"

#include <string>
#include <vector>

using namespace actortest;
using behaviourtest::ScriptText;

namespace {

constexpr int32_t OP_HEAL = 19, OP_PROMPT_SEQUENCE = 63, OP_WALK_TO = 64, OP_JUMP_TO_OBJECT = 73;
constexpr int32_t JUMP_TICKS = 8;

class PlayerPromptSequenceTest : public PlayerTest {
 protected:
  // The hero at (100, 100, 0) with 100 of 200 health, in state 65 as its capped gauge has just been
  // lost; the one level object stands 200 units to his right.
  void lostWith(const ScriptText& failure) {
    emptyWorld();
    worldtest::setLevelObjects({{.kind = 4, .x = 300 * U, .y = 100 * U}});
    GameStatics& s = statics();
    // The level script reads the same tables as the loader shares them.
    s.cGame_levelObjectCount = s.cActor_objectCount;
    s.cGame_levelObjectKind = s.cActor_objectKinds;
    s.cGame_levelObjectFlags = s.cActor_objectFlags;
    s.cGame_levelObjectX = s.cActor_objectX;
    s.cGame_levelObjectY = s.cActor_objectY;
    s.cGame_levelObjectZ = s.cActor_objectZ;
    s.cGame_levelObjectHalfSizeX = s.cActor_objectHalfX;
    s.cGame_levelObjectHalfSizeY = s.cActor_objectHalfY;
    s.cGame_levelObjectParams = s.cActor_objectParams;
    s.cActor_probeResult = 0;
    p = listed(ActorType::PLAYER, 100 * U, 100 * U, 0);
    s.cActor_player = p;
    p->m_active = 1;
    p->m_spriteId = 0;
    p->m_subMode = -1;
    p->m_health = 100;
    p->m_maxHealth = 200;
    p->m_currentObject = -1;
    p->m_state = PlayerState::SEQUENCE_PROMPT;
    p->m_animation = 64;
    behaviourtest::installScripts({failure});
    s.cGame_promptKind = -1;
    s.cGame_promptActive = 0;
    s.cGame_promptSucceeded = 0;
    s.cGame_promptSuccessScript = -1;
    s.cGame_promptFailScript = failure.empty() ? -1 : 0;
  }
  void step() { cActor::updatePlayer(p); }
  cActor* p = nullptr;
};

TEST_F(PlayerPromptSequenceTest, ALostSequenceRunsItsFailureScriptOnceAndTheHeroStandsAgainUnlessItMovedHim) {
  const struct {
    const char* what;
    ScriptText failure;
    int32_t state, subMode;  // the hero's after the frame that read the result
    int32_t health;          // and his health five frames later
  } cases[] = {
      {"no failure script", {}, 0, -1, 100},
      {"a heal of 10 %", {{OP_HEAL, {10}}}, 0, -1, 120},
      {"a walk to the object", {{OP_WALK_TO, {0}}}, 67, -1, 100},
      {"the sequence again", {{OP_PROMPT_SEQUENCE, {1, 1}}}, 64, -1, 100},
      {"a jump onto the object", {{OP_JUMP_TO_OBJECT, {0, JUMP_TICKS, 40}}}, 65, 13, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    lostWith(c.failure);
    step();
    EXPECT_EQ(p->m_state, c.state);
    EXPECT_EQ(p->m_subMode, c.subMode);
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(p->m_health, c.health);
  }
  // The jump keeps its timer: it lands on the object when its ticks are up, and the hero stands there.
  lostWith({{OP_JUMP_TO_OBJECT, {0, JUMP_TICKS, 40}}});
  for (int i = 0; i <= JUMP_TICKS; ++i) step();
  EXPECT_EQ(p->m_subMode, -1);
  EXPECT_EQ(p->m_state, PlayerState::STANDING);
  EXPECT_EQ(p->m_x, 300 * U);
}

}  // namespace
