// Every button prompt the sample game starts, met by the autopilot as a player would meet it: won,
// lost (the asked key pressed too seldom) and left alone. Each level that starts one is played from
// its loading along its route; whatever the answer, the hero leaves the prompt's state when the
// prompt is over, and the level goes on to its end, or fails where losing the prompt kills him.
#include "game/GameStates.h"
#include "tests/game/support/SampleLevelRunSupport.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using playtest::PromptAnswer;
using playtest::PromptMet;
using T = ActorType;

constexpr int32_t TIMED_MASH = 8, MASH = 5, CAPPED_MASH = 7;
// Frames a level may take in play, one that ends in a death included.
constexpr int LEVEL_CAP = 3000;
// Frames after its prompt's end within which the hero is off the prompt's state: at once, or once the
// scripted event the prompt ran in has ended.
constexpr int LEAVE_FRAMES = 30;

enum class Outcome { Completes, Fails };

struct Expected {
  int32_t kind;
  int32_t form, state;  // the hero while the prompt runs
  bool ends, won;       // whether it ends before the level does, and how
  int32_t nextState;    // where the hero goes off the prompt's state
};

struct Row {
  int32_t level;
  PromptAnswer answer;
  std::vector<Expected> prompts;  // in the order the level starts them
  Outcome outcome;
};

const char* answerName(PromptAnswer a) {
  switch (a) {
    case PromptAnswer::Win: return "won";
    case PromptAnswer::Lose: return "lost";
    case PromptAnswer::Leave: return "left-alone";
  }
  return "?";
}

// In flight (form 24) the prompt's state is 20, and over, won or lost, the hero cruises again (0); a
// prompt a scripted event starts cannot be won, the keys being cleared while the event runs. On foot
// (form 20) the struggle of a seized hero is state 85, while the large enemy drains 5 health a frame:
// won, he breaks free (86); lost, he takes his whole health and dies (15), and the level offers its
// retry from the checkpoint; pressed too seldom, the drain kills him first, the gauge still running.
// The prompt sequence's gauge is state 65: won, the hero climbs on (66); lost, the failure script
// runs and he stands again (0).
const Expected FLIGHT_WON{TIMED_MASH, T::PLAYER_FLIGHT, 20, true, true, 0};
const Expected FLIGHT_LOST{TIMED_MASH, T::PLAYER_FLIGHT, 20, true, false, 0};
const Expected FLIGHT_IN_EVENT = FLIGHT_LOST;
const Row ROWS[] = {
    {2, PromptAnswer::Win, {FLIGHT_WON}, Outcome::Completes},
    {2, PromptAnswer::Lose, {FLIGHT_LOST}, Outcome::Completes},
    {2, PromptAnswer::Leave, {FLIGHT_LOST}, Outcome::Completes},
    {5, PromptAnswer::Win, {{MASH, T::PLAYER, 85, true, true, 86}}, Outcome::Completes},
    {5, PromptAnswer::Lose, {{MASH, T::PLAYER, 85, false, false, 15}}, Outcome::Fails},
    {5, PromptAnswer::Leave, {{MASH, T::PLAYER, 85, true, false, 15}}, Outcome::Fails},
    {6, PromptAnswer::Win, {{CAPPED_MASH, T::PLAYER, 65, true, true, 66}}, Outcome::Completes},
    {6, PromptAnswer::Lose, {{CAPPED_MASH, T::PLAYER, 65, true, false, 0}}, Outcome::Completes},
    {6, PromptAnswer::Leave, {{CAPPED_MASH, T::PLAYER, 65, true, false, 0}}, Outcome::Completes},
    // The event's prompt, then the script's further on.
    {7, PromptAnswer::Win, {FLIGHT_IN_EVENT, FLIGHT_WON}, Outcome::Completes},
    {7, PromptAnswer::Lose, {FLIGHT_IN_EVENT, FLIGHT_LOST}, Outcome::Completes},
    {7, PromptAnswer::Leave, {FLIGHT_IN_EVENT, FLIGHT_LOST}, Outcome::Completes},
};

void PrintTo(const Row& r, std::ostream* os) { *os << "level " << r.level << ", prompts " << answerName(r.answer); }

// The last story level's large enemy seizes the hero when its choice of attack falls on it, which
// the route does not wait for: past the checkpoint, the enemy is sent into its ground sweep, which
// seizes a hero standing on the ground wherever he is.
constexpr int32_t SEIZING_LEVEL = 5, LARGE_ENEMY_OBJECT = 10, GROUND_SWEEP = 15;

class SamplePromptsTest : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<Row> {
 protected:
  void seizedPastTheCheckpoint() {
    ASSERT_TRUE(m_pilot.runUntil([this] { return m_pilot.legsDone() >= 1; }, LEVEL_CAP, "the checkpoint"));
    cActor* boss = cActor::findActorByLevelIndex(LARGE_ENEMY_OBJECT);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->m_type, T::LARGE_ENEMY);
    ASSERT_TRUE(m_pilot.runUntil(
        [] { return s().cActor_player->m_state == PlayerState::STANDING && s().cActor_player->m_z == 0; }, 100,
        "the hero standing"));
    cActor::setStateType118(boss, GROUND_SWEEP);
  }
};

TEST_P(SamplePromptsTest, TheHeroLeavesThePromptAndTheLevelGoesOnOrFails) {
  const Row& row = GetParam();
  m_pilot.answerPrompts(row.answer);
  load(row.level);
  ASSERT_FALSE(HasFatalFailure());
  if (row.level == SEIZING_LEVEL) {
    ASSERT_NO_FATAL_FAILURE(seizedPastTheCheckpoint());
  }
  // Failed: the retry prompt, or without a checkpoint the loading back to the menu.
  const bool ended = m_pilot.runUntil(
      [] { return s().cGame_levelComplete || s().cGame_levelFailed || state() == GameState::LOADING; }, LEVEL_CAP,
      "the end of the level");
  EXPECT_TRUE(ended) << "the level neither ended nor failed within " << LEVEL_CAP << " frames";
  if (ended) {
    EXPECT_EQ(s().cGame_levelComplete ? Outcome::Completes : Outcome::Fails, row.outcome)
        << "the player in state " << (s().cActor_player ? s().cActor_player->m_state : -1);
  }

  const std::vector<PromptMet>& met = m_pilot.promptsMet();
  ASSERT_EQ(met.size(), row.prompts.size()) << "prompts started";
  for (size_t i = 0; i < met.size(); ++i) {
    SCOPED_TRACE("prompt " + std::to_string(i));
    const PromptMet& m = met[i];
    const Expected& e = row.prompts[i];
    EXPECT_EQ(m.kind, e.kind);
    EXPECT_EQ(m.form, e.form);
    EXPECT_EQ(m.state, e.state);
    EXPECT_EQ(m.ended, e.ends);
    if (m.ended) {
      EXPECT_EQ(m.won, e.won);
    }
    EXPECT_EQ(m.nextForm, e.form);
    EXPECT_EQ(m.nextState, e.nextState) << "the hero stays in state " << m.state;
    EXPECT_LE(m.framesHeld, LEAVE_FRAMES) << "frames the hero stayed in state " << m.state << " after the prompt";
  }
}

INSTANTIATE_TEST_SUITE_P(Prompts, SamplePromptsTest, ::testing::ValuesIn(ROWS),
                         [](const ::testing::TestParamInfo<Row>& info) {
                           std::string name = "Level" + std::to_string(info.param.level) + "_" +
                                              answerName(info.param.answer);
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
