// Sample level 4 loaded from the sample device as the game loads a level and followed through the end
// of its flight, where its script sets the player down on foot, and the set piece an actor's own script
// plays; and played by hand, holding a key, to its end.
#include "tests/game/support/PanelProbe.h"
#include "tests/game/support/SampleLevelRunSupport.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace {

using T = ActorType;

class SampleLevel4Test : public leveltest::SampleLevelRunTest {};

using Scripts = std::vector<std::vector<datakit::ScriptInstruction>>;

// The operands of the first instruction of the opcode in the scripts; empty without one.
std::vector<int32_t> operandsOf(const Scripts& scripts, int32_t opcode) {
  for (const auto& script : scripts)
    for (const datakit::ScriptInstruction& in : script)
      if (in.opcode == opcode) return in.operands;
  return {};
}

// Whether the level object is switched on (its flag 1 clear).
bool objectOn(int32_t object) { return (ShortArray::get(gameStatics().cGame_levelObjectFlags, object) & 1) == 0; }

TEST_F(SampleLevel4Test, TheFlightEndsOnFootAtTheLandingSpotAndTheRidersOwnScriptOpensTheEnd) {
  const datakit::LevelModel m = datakit::SampleLevels::level(4).model;
  // What the scripts name: where the player is set down, the actors handed a script, and what that
  // script switches off (the board) and on (the end zone).
  const std::vector<int32_t> landing = operandsOf(m.scripts, 62), handed = operandsOf(m.scripts, 3);
  ASSERT_EQ(landing.size(), 1u);
  ASSERT_EQ(handed.size(), 2u);
  const Scripts actorScript = {m.scripts.at(static_cast<size_t>(handed[1]))};
  const std::vector<int32_t> off = operandsOf(actorScript, 0), on = operandsOf(actorScript, 1);
  ASSERT_EQ(off.size(), 1u);
  ASSERT_EQ(on.size(), 1u);
  const int32_t board = off[0], end = on[0];
  load(4);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cActor_player->m_type == T::PLAYER_SIDE_FLIGHT; }, 100, "the flight"));
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cActor_player->m_type == T::PLAYER; }, 3000, "the landing"));
  const cActor* p = s().cActor_player;
  const datakit::LevelObjectSpec& spot = m.objects.at(static_cast<size_t>(landing[0]));
  EXPECT_EQ(std::make_tuple(p->m_x >> 8, p->m_y >> 8, p->m_z >> 8), std::make_tuple(spot.x, spot.y, spot.z));
  EXPECT_EQ(s().cGame_formResetPending, 0);
  EXPECT_NE(cActor::findActorByLevelIndex(handed[0]), nullptr);
  EXPECT_FALSE(objectOn(end)) << "the end stays shut until the actor script opens it";

  // Only the opened end zone completes the level.
  ASSERT_GE(playRoute(3000), 0);
  EXPECT_EQ(s().cActor_player->m_type, T::PLAYER);
  EXPECT_FALSE(objectOn(board));
  EXPECT_EQ(cActor::findActorByLevelIndex(handed[0]), nullptr) << "the actor that ran the script removed itself";
  int boards = 0;
  for (auto [list, count] : {std::pair{s().cGame_actorList, s().cGame_actorCount},
                             std::pair{s().cGame_propList, s().cGame_propCount}}) {
    for (int32_t i = 0; i < count; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(list, i));
      if (a && a->m_levelIndex == board) {
        ++boards;
        EXPECT_FALSE(a->m_active) << "the board blown up";
      }
    }
  }
  EXPECT_EQ(boards, 1);
  expectClean();
}

// A player who holds up from the start: up climbs in the flight (to the top of the form's window) and,
// after the landing on foot, walks into the screen. The walls keep the player on the ground, so the
// ground fills the lower screen in every frame of play (the ground line, where the backdrop paints the
// sky down to, stays well above the bottom row). Then right, held, reaches the zones that open and
// end the level.
TEST_F(SampleLevel4Test, APlayerHoldingUpSeesTheGroundThroughoutAndFinishesTheLevelByHand) {
  constexpr int32_t GAME_KEY_UP = 1, GAME_KEY_RIGHT = 4;
  constexpr int32_t GROUND_LINE_LIMIT = 400;  // at least 80 rows of ground
  constexpr uint32_t GROUND_COLOUR = 0xBE6D36;  // the ground's base colour on level 4
  load(4);
  ASSERT_FALSE(HasFatalFailure());
  int32_t worstGroundLine = 0, frames = 0;
  // One frame with only this key held; a key the game let go of at a change of screen is pressed again,
  // as a held key repeats. A page shown on the way is tapped away.
  auto holdOnly = [&](UINT vk, int32_t gameKey) {
    for (UINT other : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT})
      if (other != vk) key(other, false);
    if (state() == GameState::PAGE_VIEWER) {
      key(vk, false);
      tap(400, 240);
      return;
    }
    if (!cGame::isKeyDown(gameKey)) {
      key(vk, false);
      key(vk, true);
    }
    step();
    ++frames;
    if (state() == GameState::PLAY) worstGroundLine = std::max(worstGroundLine, s().cGame_groundTopY);
  };
  bool flew = false;
  int32_t highest = 0;  // the flight's height in its window (smaller is higher, -25600 the top)
  while (frames < 3000 && !(flew && s().cActor_player->m_type == T::PLAYER)) {
    holdOnly(VK_UP, GAME_KEY_UP);
    flew = flew || s().cActor_player->m_type == T::PLAYER_SIDE_FLIGHT;
    highest = std::min(highest, s().cActor_viewOffsetZ);
  }
  ASSERT_TRUE(flew);
  ASSERT_EQ(s().cActor_player->m_type, T::PLAYER) << "landed";
  EXPECT_LE(highest, -25600 + 768) << "the flight climbed to the top of its window";
  EXPECT_LE(worstGroundLine, GROUND_LINE_LIMIT) << "during the flight";
  // On foot, up held for longer than the field is deep.
  for (int i = 0; i < 400; ++i) holdOnly(VK_UP, GAME_KEY_UP);
  EXPECT_LE(worstGroundLine, GROUND_LINE_LIMIT) << "after walking into the screen";
  const int32_t deepest = s().cActor_player->m_y >> 8;
  EXPECT_LT(deepest, 2000) << "the player stays short of the ground's far edge";
  // Across the bottom rows the ground's colour on this level, where only sky would show past the edge.
  std::optional<platform::headless::Frame> far = lastFrame();
  ASSERT_TRUE(far);
  for (int x : {10, 400, 790})
    EXPECT_TRUE(panelprobe::near(far->at(x, 470), GROUND_COLOUR)) << x << ": " << panelprobe::hex(far->at(x, 470));
  // Right, held, until the level is complete.
  const int32_t before = frames;
  while (frames - before < 2000 && !s().cGame_levelComplete) holdOnly(VK_RIGHT, GAME_KEY_RIGHT);
  EXPECT_TRUE(s().cGame_levelComplete) << "player at (" << (s().cActor_player->m_x >> 8) << ", "
                                       << (s().cActor_player->m_y >> 8) << ")";
  EXPECT_LE(worstGroundLine, GROUND_LINE_LIMIT) << "on the way to the end";
  expectClean();
}

}  // namespace
