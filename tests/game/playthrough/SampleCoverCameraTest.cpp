// Level 1's cover block played by the keys: the player walks up into cover before it, leaves cover by
// climbing over the block or by stepping out sideways, and walks on. The camera follows the player
// afterwards as it did before the cover: it stands at the player plus the offset of the player's form.
#include "tests/game/support/SampleLevelRunSupport.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t LEVEL = 1;
constexpr int32_t U = 256;

struct Exit {
  const char* name;
  UINT key;           // what leaves cover: a press, or a key held from there on
  bool held;
  int32_t leaving;    // the state that leaves cover
  int32_t after;      // the state it ends in
  UINT walk;          // the key walked on with
};

const Exit EXITS[] = {
    {"ClimbOver", VK_UP, false, PlayerState::STEP_UP, PlayerState::STANDING, VK_RIGHT},
    {"StepOutSideways", VK_LEFT, true, PlayerState::COVER_MOVING, PlayerState::MOVING_IN_DEPTH, VK_LEFT},
};

void PrintTo(const Exit& e, std::ostream* os) { *os << e.name; }

class SampleCoverCameraTest : public leveltest::SampleLevelRunTest, public ::testing::WithParamInterface<Exit> {
 protected:
  // The world box of the level's cover: the box slot of its one block, a ledge the player hides before.
  static IntArray* coverBox() {
    for (int32_t i = 0; i < s().cGame_actorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_actorList, i));
      if (!a || a->m_type != ActorType::BLOCK || a->m_boxSlot < 0) continue;
      if (!(ShortArray::get(s().cActor_slotFlags, a->m_boxSlot) & BoxSlotFlags::LEDGE)) continue;
      return static_cast<IntArray*>(ObjectArray::get(s().cActor_slotBoxes, a->m_boxSlot));
    }
    return nullptr;
  }
  static ::testing::AssertionResult cameraOnPlayer() {
    const GameStatics& g = s();
    const cActor* p = g.cActor_player;
    const int32_t dx = g.cGame_cameraX - p->m_x - g.cGame_cameraOffsetX;
    const int32_t dy = g.cGame_cameraY - p->m_y - g.cGame_cameraOffsetY;
    const int32_t dz = g.cGame_cameraZ - p->m_z - g.cGame_cameraOffsetZ;
    if (dx == 0 && dy == 0 && dz == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the camera stands off the player's point by (" << dx << ", " << dy << ", "
                                         << dz << "), player in state " << p->m_state;
  }
  // Frames of the game until the condition holds, at most n.
  template <class F>
  bool play(F done, int n) {
    for (int i = 0; i < n && !done(); ++i) step();
    return done();
  }
};

TEST_P(SampleCoverCameraTest, TheCameraFollowsThePlayerAfterItLeavesCover) {
  const Exit& exit = GetParam();
  // The autopilot only answers the screens: the route stands at the level's end zone.
  m_pilot.useRoute(LEVEL, {{datakit::SampleLevels::level(LEVEL).route.back().object, datakit::RouteAction::Wait}});
  load(LEVEL);
  ASSERT_FALSE(HasFatalFailure());
  // The opening shows a page, which the autopilot taps away.
  ASSERT_TRUE(m_pilot.runUntil([] { return state() == GameState::PAGE_VIEWER; }, 200, "the opening page"));
  ASSERT_TRUE(m_pilot.runUntil([] { return state() == GameState::PLAY && !s().cGame_stateChangePending; }, 200, "play again"));

  IntArray* box = coverBox();
  ASSERT_NE(box, nullptr) << "level " << LEVEL << " has a cover block";
  cActor* p = s().cActor_player;
  // 30 units before the block's near face, across from its middle; out of the start, which glides the
  // camera ahead in a short event and then brings it back.
  p->m_x = p->m_prevX = (box->data()[0] + box->data()[3]) / 2;
  p->m_y = p->m_prevY = box->data()[1] - 30 * U;
  ASSERT_TRUE(m_pilot.runUntil([] { return s().cGame_scriptedEventRunning != 0; }, 100, "the event out of the start"));
  ASSERT_TRUE(m_pilot.runUntil(
      [] { return !s().cGame_scriptedEventRunning && s().cGame_cameraTarget == s().cActor_player; }, 300,
      "the camera back on the player"));
  EXPECT_TRUE(cameraOnPlayer()) << "before the cover";

  key(VK_UP, true);
  ASSERT_TRUE(play([p] { return p->m_state == PlayerState::COVER_IDLE; }, 60)) << "in cover; state " << p->m_state;
  key(VK_UP, false);
  step();

  key(exit.key, true);
  step();
  if (!exit.held) key(exit.key, false);
  ASSERT_TRUE(play([&] { return p->m_state == exit.leaving; }, 10)) << "state " << p->m_state;
  ASSERT_TRUE(play([&] { return p->m_state != exit.leaving; }, 200)) << "state " << p->m_state;
  EXPECT_EQ(p->m_state, exit.after);
  if (exit.held) key(exit.key, false);

  // Walked on 200 units.
  const int32_t x = p->m_x;
  key(exit.walk, true);
  ASSERT_TRUE(play([&] { return std::abs(p->m_x - x) >= 200 * U; }, 100));
  EXPECT_TRUE(cameraOnPlayer()) << "after the walk";
  key(exit.walk, false);
  expectClean();
  for (const std::string& line : m_log)
    EXPECT_EQ(line.find("camera mode"), std::string::npos) << "the player asks for no mode the camera lacks: " << line;
}

INSTANTIATE_TEST_SUITE_P(Exits, SampleCoverCameraTest, ::testing::ValuesIn(EXITS),
                         [](const ::testing::TestParamInfo<Exit>& info) { return std::string(info.param.name); });

}  // namespace
