// The play modes: the player's form, first state and speed, camera offset and projection, and the
// fresh target cursor each mode leaves.
#include "game/GameStates.h"
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <array>
#include <string>

using namespace actortest;

namespace {

// Calls cActor::setPlayMode on a newly made player and compares the player's fields, the camera
// statics and the target cursor with what the mode should leave. The fixture first gives the
// weapon, horizon, focal length and cursor values unlike the expected ones, so a skipped reset
// fails. Further tests cover landing from a flying form, the lowest starting height and refused
// mode numbers. The statics are shared, so a case sets again what an earlier one may have changed.
class PlayModesTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    prepare();
  }
  // A level's projection, the second weapon, auto fire and a cursor locked on.
  void prepare() {
    GameStatics& s = statics();
    IntArray* levels = newArray<IntArray>(6);
    s.cGame_upgradeLevels = levels;
    s.cGame_baseHorizon = 190;
    s.cGame_horizonY = s.cGame_horizonTarget = 90;
    s.cGame_focalLength = s.cGame_focalTarget = 300;
    s.cGame_weaponIndex = 2;
    s.cActor_autoFire = 1;
    cursor = actor(-1, 0, 0, 0);
    s.cGame_targetCursor = cursor;
    // Each value here and below differs from what expectFreshCursor wants: 2 against 0, 400
    // against 256, 3 against 0, 4 against -1, 0 against 1.
    cursor->m_state = 2;
    cursor->m_scale = 400;
    cursor->m_palette = 3;
    s.cActor_lockOnChoice = 4;
    s.cActor_cursorIdle = 0;
  }
  static std::array<int32_t, 3> cameraOffset() {
    const GameStatics& s = statics();
    return {s.cGame_cameraOffsetX, s.cGame_cameraOffsetY, s.cGame_cameraOffsetZ};
  }
  static void expectFreshCursor(cActor* cursor, const std::string& what) {
    EXPECT_EQ(cursor->m_state, 0) << what;
    EXPECT_EQ(cursor->m_scale, 256) << what;
    EXPECT_EQ(cursor->m_palette, 0) << what;
    EXPECT_EQ(statics().cActor_lockOnChoice, -1) << what;
    EXPECT_EQ(statics().cActor_cursorIdle, 1) << what;
  }
  cActor* cursor = nullptr;
};

TEST_F(PlayModesTest, EachModeSetsTheFormTheCameraAndTheCursor) {
  struct Case {
    const char* what;
    int32_t mode;
    bool sideView;
    int32_t type, state, vy;
    std::array<int32_t, 3> offset;
    bool boost;
  } cases[] = {
      {"on foot", 20, false, 20, 0, 0, {0, -61440, 39680}, false},
      {"on foot, side view", 20, true, 20, 0, 0, {13312, -68864, 25600}, false},
      {"boost", 22, false, 24, 4, 2048, {0, -61440, 29440}, true},
      {"flight", 24, false, 24, 0, 10240, {0, -61440, 29440}, false},
      {"side flight", 25, false, 25, 1000, 0, {0, -61440, 39680}, false},
      {"common steps only", 21, false, 21, 7, 0, {1, 2, 3}, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // The case before has already reset the weapon, camera and cursor; without this call the next
    // case could pass on those leftovers.
    prepare();
    GameStatics& s = statics();
    s.cActor_viewMode = c.sideView;
    // Starts at 1 so that clearing it shows; of the modes listed, only 22 may leave it at 1.
    s.cGame_form24AltMode = 1;
    s.cGame_form24SpeedCap = s.cGame_form24AltSpeedCap = 0;
    s.cGame_cameraOffsetX = 1, s.cGame_cameraOffsetY = 2, s.cGame_cameraOffsetZ = 3;
    cActor* p = player(0, 0, 0);
    p->m_type = ActorType::PLAYER;
    p->m_state = PlayerState::COVER_IDLE;
    p->m_spriteId = 5;
    cActor::setPlayMode(p, c.mode);
    EXPECT_EQ(p->m_type, c.type) << c.what;
    EXPECT_EQ(p->m_state, c.state) << c.what;
    EXPECT_EQ(p->m_vy, c.vy) << c.what;
    EXPECT_EQ(cameraOffset(), c.offset) << c.what;
    EXPECT_EQ(s.cGame_form24AltMode, c.boost ? 1 : 0) << c.what;
    // Mode 21 takes only the common steps, so these resets are not asked of it, while its type,
    // the cleared alternate mode and the fresh cursor are.
    if (c.mode != 21) {
      EXPECT_EQ(p->m_spriteId, 0) << c.what;
      EXPECT_EQ(s.cGame_weaponIndex, 0) << c.what;
      EXPECT_EQ(s.cActor_autoFire, 0) << c.what;
      EXPECT_EQ(s.cGame_horizonY, 190) << c.what;
      EXPECT_EQ(s.cGame_focalLength, 450) << c.what;
      EXPECT_EQ(s.cGame_cameraTarget, p) << c.what;
    }
    EXPECT_EQ((s.cActor_probeResult & ProbeResult::AIRBORNE) != 0, c.mode >= 22) << c.what;
    expectFreshCursor(cursor, c.what);
  }
}

// The form being left decides the state. From form 24, either cap being nonzero gives 30, even a
// cap of 1, and two zeros give 0; form 25 gives 30 with both caps at 0.
TEST_F(PlayModesTest, OnFootAFlyingPlayerLandsWithTheStompOnlyAtSpeed) {
  struct Case {
    const char* what;
    int32_t form, cap, altCap, state;
  } cases[] = {
      {"flight at cruise speed", 24, 15360, 0, 30},
      {"flight at boost speed", 24, 0, 1, 30},
      {"flight with both limits 0 just stands", 24, 0, 0, 0},
      {"side flight", 25, 0, 0, 30},
  };
  for (const Case& c : cases) {
    GameStatics& s = statics();
    s.cGame_form24SpeedCap = c.cap;
    s.cGame_form24AltSpeedCap = c.altCap;
    cActor* p = player();
    p->m_type = c.form;
    p->m_state = 9;
    p->m_animation = 200;
    cActor::setPlayMode(p, 20);
    EXPECT_EQ(p->m_type, 20) << c.what;
    EXPECT_EQ(p->m_state, c.state) << c.what;
    // State 0 must be reached without its entry effects, so the animation 200 set above has to
    // survive.
    if (c.state == 0) {
      EXPECT_EQ(p->m_animation, 200) << c.what << ": no entry effects";
    }
  }
}

// The expected height is the largest of the player's z, the respawn height and 5120: 0 and 0 give
// 5120, 30000 and 20000 give 30000.
TEST_F(PlayModesTest, FlightNeverStartsBelowItsLowestHeights) {
  struct Case {
    int32_t z, respawnZ, expected;
  } cases[] = {{0, 0, 5120}, {9000, 0, 9000}, {0, 20000, 20000}, {30000, 20000, 30000}};
  for (const Case& c : cases) {
    statics().cActor_respawnZ = c.respawnZ;
    cActor* p = player(0, 0, c.z);
    cActor::setPlayMode(p, 24);
    EXPECT_EQ(p->m_z, c.expected) << "from " << c.z << " with restart height " << c.respawnZ;
  }
}

TEST_F(PlayModesTest, AModeOutsideThePlayersFormsChangesNothing) {
  for (int32_t mode : {19, 26, 102, -1}) {
    cActor* p = player();
    p->m_type = ActorType::PLAYER;
    p->m_state = PlayerState::COVER_IDLE;
    cActor::setPlayMode(p, mode);
    EXPECT_EQ(p->m_type, ActorType::PLAYER) << mode;
    EXPECT_EQ(p->m_state, PlayerState::COVER_IDLE) << mode;
    // Still the 2 from prepare; a refused mode must return before the cursor reset, which would
    // leave 0.
    EXPECT_EQ(cursor->m_state, 2) << mode;
  }
}

}  // namespace
