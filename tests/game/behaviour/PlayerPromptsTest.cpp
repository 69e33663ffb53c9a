// The button prompts the player's states run, on a sample level loaded as the game loads it and
// answered through the keys: the dodge's timed press (state 68, started by a missile), the duel's and
// the struggle's mash gauges (states 50 and 85), the prompt sequence's capped gauge (state 65, started
// by the level's script) and the flight's timed mash (form 24, state 20, started by the level's
// script). Won, lost or left alone, the hero leaves the prompt's state, runs the script of its result
// once, and the level goes on with the hero moving on a key, or fails where the lost prompt kills him.
#include "tests/game/support/SampleLevelRunSupport.h"

#include <algorithm>
#include <ostream>
#include <string>

namespace {

using T = ActorType;

constexpr int32_t U = 256;
constexpr int32_t TIMED_PRESS = 1, MASH = 5, CAPPED_MASH = 7, TIMED_MASH = 8;
// Bonus level 1, on foot: its prompt-sequence script (both results run the heal of 10 %), and the
// marker, an actor with no behaviour of its own, as the duel's object.
constexpr int32_t FOOT_LEVEL = 6, SEQUENCE_SCRIPT = 6, MARKER_OBJECT = 20;
// Bonus level 2, in flight: its prompt script (a timed mash of 20 ticks, the heal of 10 % when won).
constexpr int32_t FLIGHT_LEVEL = 7, FLIGHT_PROMPT_SCRIPT = 7;
constexpr int32_t MAX_HEALTH = 600, HEALTH = 200, MISSILE_DAMAGE = 30;
constexpr int CAP = 400;  // frames for a prompt to end, and for the hero to stand again after it

enum class Start { Missile, Duel, Struggle, Sequence, FlightPrompt };
// Won, lost (the asked key pressed too seldom, the timed press let go too late) or left alone, as the
// autopilot meets prompts.
using Answer = playtest::PromptAnswer;
using playtest::LOSE_GAP;

struct Row {
  const char* what;
  Start start;
  Answer answer;
  int32_t kind, form, state;  // the prompt and the hero's state while it runs
  int32_t next;               // the hero's first state off the prompt's
  bool dies;                  // the lost prompt kills the hero: the level fails
  int32_t health;             // the hero's health 10 frames off the prompt's state (HEALTH before it)
};

constexpr int32_t STANDING = 0;

const Row ROWS[] = {
    // The dodge: won, the missile is taken away and the hero stands again through 69 and 70; lost
    // (held past the bar) or left alone, the missile strikes him (16) and he stands up.
    {"dodge won", Start::Missile, Answer::Win, TIMED_PRESS, T::PLAYER, 68, 69, false, HEALTH},
    {"dodge lost", Start::Missile, Answer::Lose, TIMED_PRESS, T::PLAYER, 68, 16, false, HEALTH - MISSILE_DAMAGE},
    {"dodge left alone", Start::Missile, Answer::Leave, TIMED_PRESS, T::PLAYER, 68, 16, false,
     HEALTH - MISSILE_DAMAGE},
    // The duel: won, the blow (51); lost, the object takes the hero's whole health.
    {"duel won", Start::Duel, Answer::Win, MASH, T::PLAYER, 50, 51, false, HEALTH},
    {"duel lost", Start::Duel, Answer::Lose, MASH, T::PLAYER, 50, 15, true, 0},
    {"duel left alone", Start::Duel, Answer::Leave, MASH, T::PLAYER, 50, 15, true, 0},
    // The struggle: won, he breaks free (86); lost, he takes his whole health himself.
    {"struggle won", Start::Struggle, Answer::Win, MASH, T::PLAYER, 85, 86, false, HEALTH},
    {"struggle lost", Start::Struggle, Answer::Lose, MASH, T::PLAYER, 85, 15, true, 0},
    {"struggle left alone", Start::Struggle, Answer::Leave, MASH, T::PLAYER, 85, 15, true, 0},
    // The prompt sequence: won, the success script and the climb (66); lost, the failure script
    // once, and the hero stands again. Both scripts heal 10 % of 600.
    {"sequence won", Start::Sequence, Answer::Win, CAPPED_MASH, T::PLAYER, 65, 66, false, HEALTH + 60},
    {"sequence lost", Start::Sequence, Answer::Lose, CAPPED_MASH, T::PLAYER, 65, STANDING, false, HEALTH + 60},
    {"sequence left alone", Start::Sequence, Answer::Leave, CAPPED_MASH, T::PLAYER, 65, STANDING, false,
     HEALTH + 60},
    // The flight's prompt: won, the heal; lost (its 20 ticks run out) or left alone, no script.
    // The hero cruises on either way.
    {"flight won", Start::FlightPrompt, Answer::Win, TIMED_MASH, T::PLAYER_FLIGHT, 20, STANDING, false,
     HEALTH + 60},
    {"flight lost", Start::FlightPrompt, Answer::Lose, TIMED_MASH, T::PLAYER_FLIGHT, 20, STANDING, false, HEALTH},
    {"flight left alone", Start::FlightPrompt, Answer::Leave, TIMED_MASH, T::PLAYER_FLIGHT, 20, STANDING, false,
     HEALTH},
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

class PlayerPromptsTest : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<Row> {
 protected:
  static cActor* hero() { return s().cActor_player; }
  static bool shotInFlight() {
    for (int32_t i = 0; i < s().cGame_secondaryActorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_secondaryActorList, i));
      if (a && a->m_type == T::PROJECTILE) return true;
    }
    return false;
  }

  // The prompt the row's way starts, with the hero at HEALTH.
  void start(Start how) {
    cActor* p = hero();
    p->m_health = HEALTH;
    switch (how) {
      case Start::Missile: {
        // From 300 units ahead, aimed at the hero: it comes within the dodge's reach at once.
        cActor::spawnProjectile(p->m_x, p->m_y + 300 * U, p->m_z + 40 * U, p->m_x, p->m_y, p->m_z + 40 * U, p, 15,
                                MISSILE_DAMAGE, 256, false);
        break;
      }
      case Start::Duel: {
        cActor* object = cActor::findActorByLevelIndex(MARKER_OBJECT);
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->m_type, T::MARKER);
        s().cActor_activatedObject = object;
        cActor::setPlayerState(p, 49);
        break;
      }
      case Start::Struggle: cActor::setPlayerState(p, 85); break;
      case Start::Sequence: cGame::runScript(SEQUENCE_SCRIPT, 0); break;
      case Start::FlightPrompt: cGame::runScript(FLIGHT_PROMPT_SCRIPT, 0); break;
    }
  }

  // One frame, with the keys the answer gives to the running prompt; `frame` counts from its start.
  void answer(Answer a, int frame) {
    const bool timed = s().cGame_promptKind == TIMED_PRESS;
    const UINT asked = timed ? '2' : '5';
    if (timed) {
      // The timed press ends as up (or 2) is let go: at once to win, once the bar has run out to lose.
      if (a == Answer::Win) key(asked, frame == 0);
      if (a == Answer::Lose) key(asked, true);
    } else if (a == Answer::Win || (a == Answer::Lose && frame % LOSE_GAP == 0)) {
      key(asked, frame % 2 == 0);
    } else {
      key(asked, false);
    }
    step();
  }

  // The row's level from the main menu, the row's prompt met with its answer, and what follows.
  void meet(const Row& r) {
    ASSERT_NO_FATAL_FAILURE(load(r.start == Start::FlightPrompt ? FLIGHT_LEVEL : FOOT_LEVEL));
    // The level's opening script has run (it scales the enemies); from now on their fire is harmless,
    // so that the hero's health shows only what the prompt gives. The flight has a long way to go yet
    // to the level's own prompt.
    ASSERT_TRUE(stepUntil([] { return s().cActor_enemyDamageScale != 256; }, 10));
    s().cActor_enemyDamageScale = 0;
    ASSERT_FALSE(shotInFlight());
    ASSERT_FALSE(s().cGame_scriptedEventRunning);
    ASSERT_EQ(hero()->m_maxHealth, MAX_HEALTH);
    ASSERT_FALSE(cGame::isButtonPromptActive());
    ASSERT_NO_FATAL_FAILURE(start(r.start));
    ASSERT_TRUE(stepUntil([] { return cGame::isButtonPromptActive(); }, CAP)) << "no prompt started";
    EXPECT_EQ(s().cGame_promptKind, r.kind);
    EXPECT_EQ(hero()->m_type, r.form);
    EXPECT_EQ(hero()->m_state, r.state);

    int frame = 0;
    while (cGame::isButtonPromptActive() && frame < CAP) answer(r.answer, frame++);
    key('2', false);
    key('5', false);
    EXPECT_FALSE(cGame::isButtonPromptActive()) << "the prompt never ended";
    // The hero is off the prompt's state at once, or, struck by the missile, when it arrives.
    EXPECT_TRUE(stepUntil([&r] { return hero()->m_state != r.state || hero()->m_type != r.form; }, 30))
        << "the hero stays in state " << r.state;
    EXPECT_EQ(hero()->m_state, r.next);
    EXPECT_EQ(hero()->m_type, r.form);

    if (r.dies) {
      ASSERT_TRUE(stepUntil([] { return s().cGame_levelFailed != 0; }, CAP)) << "the level fails";
      EXPECT_EQ(hero()->m_state, 15);
      EXPECT_EQ(hero()->m_health, 0);
      return;
    }
    // A few frames more: a script of the result runs once, not again with every frame.
    step(10);
    EXPECT_EQ(hero()->m_health, r.health);
    ASSERT_TRUE(stepUntil([] { return hero()->m_state == 0; }, CAP)) << "the hero stands again";
    EXPECT_FALSE(s().cGame_levelFailed);
    EXPECT_FALSE(cGame::isButtonPromptActive());
    // The hero moves on a key again: on foot right steps him aside, in flight up speeds him on.
    const bool onFoot = r.form == T::PLAYER;
    const int32_t at = onFoot ? hero()->m_x : hero()->m_y;
    const UINT move = onFoot ? VK_RIGHT : VK_UP;
    key(move, true);
    EXPECT_TRUE(stepUntil([onFoot, at] { return (onFoot ? hero()->m_x : hero()->m_y) > at; }, 15))
        << "the hero does not move on the key";
    key(move, false);
    step();
  }
};

TEST_P(PlayerPromptsTest, WonLostOrLeftAloneTheHeroLeavesThePromptAndTheLevelGoesOnOrFails) { meet(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Prompts, PlayerPromptsTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = info.param.what;
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

}  // namespace
