// The side-flying form: the steering window around the drifting view, the fire burst of a tap, the
// charge and its release, the volley, obstacles, death and the state entries. The player's sprite gives
// every animation twelve frames of one tick each; the drift is 0 unless a test sets it.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

constexpr int32_t FRAMES = 12;
constexpr int32_t ANIMATIONS = 180;

class PlayerForm25Test : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    cActor::staticInit();
    loadCosTable();
    putSprite(0, sprite(playerModel()));
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    fresh();
  }
  // The player in level flight at (1000, 100, 50) units, health 200, no keys down, a target cursor.
  void fresh() {
    emptyWorld();
    GameStatics& s = statics();
    ByteArray* keys = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_keyStates = keys;
    IntArray* holds = newArray<IntArray>(cGame::GAME_KEYS);
    s.cGame_keyHoldFrames = holds;
    s.cGame_damageFlash = 1;  // a flash already running: a hit costs exactly its amount
    s.cGame_difficulty = 0;
    s.cGame_checkpointId = -1;
    s.cGame_levelFailed = 0;
    s.cGame_weaponIndex = 0;
    s.cGame_form25DriftX = 0;
    s.cGame_scriptedEventRunning = 0;
    s.cGame_tickCount = 1;
    s.cActor_probeResult = 0;
    s.cActor_fireTimer = 0;
    s.cActor_charge = 0;
    s.cActor_autoFire = 0;
    s.cActor_gauge = 0;
    s.cActor_viewOffsetX = s.cActor_viewOffsetZ = 0;
    s.cActor_lockOnCount = 0;
    s.cActor_lockOnChoice = -1;
    cActor* cursor = actor(1, 0, 0, 0);
    s.cGame_targetCursor = cursor;
    p = listed(ActorType::PLAYER_SIDE_FLIGHT, 1000 * U, 100 * U, 50 * U);
    s.cActor_player = p;
    p->m_active = 1;
    p->m_spriteId = 0;
    p->m_subMode = -1;
    p->m_health = p->m_maxHealth = 200;
    p->m_state = 1001;
    p->m_animation = 105;
  }
  static datakit::SpriteModel playerModel() {
    datakit::SpriteModel m = boxModel(8, 20, 0, std::vector<int32_t>(FRAMES, 1));
    m.anims.assign(ANIMATIONS, {0, FRAMES});
    return m;
  }
  // Keys for the next frame: 1 pressed in it, 2 held from before, 0 up.
  static void key(int32_t k, int8_t v) { statics().cGame_keyStates->data()[k] = v; }
  static void hold(int32_t k, int32_t frames) { statics().cGame_keyHoldFrames->data()[k] = frames; }
  void step() {
    cActor::updatePlayerForm25(p);
    ++statics().cGame_tickCount;
  }
  static int32_t shots() { return statics().cGame_secondaryActorCount; }
  // A listed owner of a box slot around the player's path, from the ground to 200 units.
  cActor* obstacle(int32_t maxHealth, int32_t flags) {
    cActor* o = listed(113, p->m_x, p->m_y, 0);
    o->m_active = 1;
    o->m_health = o->m_maxHealth = maxHealth;
    o->m_flags = flags;
    o->m_boxSlot = o->allocBoxSlot();
    o->setBoxSlotExtents(p->m_x - 20 * U, p->m_y - 20 * U, 0, p->m_x + 20 * U, p->m_y + 20 * U, 200 * U);
    return o;
  }

  cActor* p = nullptr;
};

// A tap runs the fire routine (which steps the fire charge) in the frame of the press and the nine after
// it; the shots leave on the even frames among them.
TEST_F(PlayerForm25Test, ATapFiresForTenFrames) {
  std::vector<int32_t> firing, shooting;
  key(5, 1);
  for (int32_t tick = 1; tick <= 14; ++tick) {
    const int32_t charge = statics().cActor_charge;
    const int32_t before = shots();
    step();
    key(5, 0);
    if (statics().cActor_charge != charge) firing.push_back(tick);
    if (shots() != before) shooting.push_back(tick);
  }
  EXPECT_EQ(firing, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(shooting, (std::vector<int32_t>{2, 4, 6, 8, 10}));
}

// Each edge of the window: a step that would pass it is undone and the player does not move in that
// frame. Sideways the offset moves 2048 and the player 2047.
TEST_F(PlayerForm25Test, TheWindowStopsTheStepThatWouldPassItsEdge) {
  struct Case {
    const char* what;
    int32_t key, frames, z;
    int32_t offsetX, offsetZ, dx, dz;
  } cases[] = {
      {"left: 8 steps reach -16384", 3, 9, 50 * U, -16384, 0, -8 * 2047, 0},
      {"right", 12, 9, 50 * U, 16384, 0, 8 * 2047, 0},
      {"up: 33 steps reach -25344", 8, 34, 50 * U, 0, -25344, 0, 33 * 2560},
      {"down: 10 steps reach 7680", 2, 11, 200 * U, 0, 7680, 0, -10 * 2560},
  };
  for (const Case& c : cases) {
    fresh();
    p->m_z = c.z;
    const int32_t x = p->m_x, z = p->m_z;
    key(c.key, 2);
    int32_t lastX = 0, lastZ = 0;
    for (int32_t n = 0; n < c.frames; ++n) {
      lastX = p->m_x;
      lastZ = p->m_z;
      step();
    }
    EXPECT_EQ(statics().cActor_viewOffsetX, c.offsetX) << c.what;
    EXPECT_EQ(statics().cActor_viewOffsetZ, c.offsetZ) << c.what;
    EXPECT_EQ(p->m_x - x, c.dx) << c.what;
    EXPECT_EQ(p->m_z - z, c.dz) << c.what;
    EXPECT_EQ(p->m_x, lastX) << c.what;
    EXPECT_EQ(p->m_z, lastZ) << c.what;
  }
}

// The player's own input never takes it below height 0.
TEST_F(PlayerForm25Test, ADownStepBelowHeightZeroIsRefused) {
  const struct {
    int32_t z, expectedZ, offsetZ;
  } cases[] = {{2560, 0, 768}, {2559, 2559, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    fresh();
    p->m_z = c.z;
    key(14, 2);
    step();
    EXPECT_EQ(p->m_z, c.expectedZ) << c.z;
    EXPECT_EQ(statics().cActor_viewOffsetZ, c.offsetZ) << c.z;
  }
}

// During the charge and the release the keys do not steer; the drift still carries the player.
TEST_F(PlayerForm25Test, ChargeAndReleaseDriftWithoutSteering) {
  const struct {
    int32_t state, dx, offsetX;
  } cases[] = {{1001, 2048 - 2047, -2048}, {1097, 2048, 0}, {1098, 2048, 0}};
  for (const auto& c : cases) {
    fresh();
    statics().cGame_form25DriftX = 2048;
    cActor::setStatePlayerForm25(p, c.state);
    key(3, 2);
    key(5, 2);  // held: the charge goes on
    const int32_t x = p->m_x;
    step();
    EXPECT_EQ(p->m_state, c.state) << c.state;
    EXPECT_EQ(p->m_x - x, c.dx) << c.state;
    EXPECT_EQ(statics().cActor_viewOffsetX, c.offsetX) << c.state;
  }
}

// Fire held in level flight without a direction asks for no shot; past 8 frames of hold it charges,
// and letting go releases the beam, which returns to level flight with the first weapon.
TEST_F(PlayerForm25Test, AHoldChargesAndTheReleaseFiresTheBeam) {
  key(5, 1);
  hold(5, 1);
  step();
  key(5, 2);
  statics().cActor_fireTimer = 0;  // the tap's burst over
  for (int32_t held = 2; held <= 8; ++held) {
    hold(5, held);
    step();
    EXPECT_EQ(statics().cActor_fireRequest, 0) << held;
    EXPECT_EQ(p->m_state, 1001) << held;
  }
  hold(5, 9);
  step();
  EXPECT_EQ(p->m_state, 1097);
  EXPECT_EQ(p->m_animation, 166);
  key(5, 0);
  step();
  EXPECT_EQ(p->m_state, 1098);
  EXPECT_EQ(statics().cGame_weaponIndex, 1);
  int32_t frames = 0;
  while (p->m_state == 1098 && frames < 2 * FRAMES) {
    step();
    ++frames;
  }
  EXPECT_EQ(p->m_state, 1001);
  EXPECT_EQ(statics().cGame_weaponIndex, 0);
}

TEST_F(PlayerForm25Test, AHoldWithADirectionKeepsFiring) {
  key(5, 2);
  key(1, 2);
  hold(5, 20);
  step();
  EXPECT_EQ(p->m_state, 1001);
  EXPECT_EQ(statics().cActor_fireRequest, 1);
}

// The special key starts the volley only in level flight and with the gauge not empty; the volley
// returns to level flight with the first weapon.
TEST_F(PlayerForm25Test, TheVolleyNeedsTheGaugeAndLevelFlight) {
  const struct {
    const char* what;
    int32_t state, gauge, expected;
  } cases[] = {
      {"level flight", 1001, 1, 1006},
      {"empty gauge", 1001, 0, 1001},
      {"bouncing", 1007, 3, 1007},
  };
  for (const auto& c : cases) {
    fresh();
    p->m_state = c.state;
    statics().cActor_gauge = c.gauge;
    key(17, 1);
    step();
    EXPECT_EQ(p->m_state, c.expected) << c.what;
  }
  fresh();
  statics().cActor_gauge = 2;
  key(17, 1);
  step();
  key(17, 0);
  EXPECT_EQ(statics().cGame_weaponIndex, 2);
  while (p->m_state == 1006 && statics().cGame_tickCount < 3 * FRAMES) step();
  EXPECT_EQ(p->m_state, 1001);
  EXPECT_EQ(statics().cGame_weaponIndex, 0);
  EXPECT_EQ(statics().cActor_gauge, 1);  // one shot at the cursor
}

// Flying into a live obstacle costs 20, disarms it and bounces the player; a disarmed one or one flagged
// 0x20 does neither.
TEST_F(PlayerForm25Test, ALiveObstacleBouncesThePlayerAndIsDisarmed) {
  const struct {
    const char* what;
    int32_t maxHealth, flags;
    int32_t state, health, obstacleMax;
  } cases[] = {
      {"live", 100, 0, 1007, 180, 0},
      {"disarmed", 0, 0, 1001, 200, 0},
      {"flagged 0x20", 100, 0x20, 1001, 200, 100},
  };
  for (const auto& c : cases) {
    fresh();
    cActor* o = obstacle(c.maxHealth, c.flags);
    step();
    EXPECT_EQ(p->m_state, c.state) << c.what;
    EXPECT_EQ(p->m_health, c.health) << c.what;
    EXPECT_EQ(o->m_maxHealth, c.obstacleMax) << c.what;
  }
  // The bounce ends with its animation.
  fresh();
  obstacle(100, 0);
  step();
  int32_t frames = 0;
  while (p->m_state == 1007 && frames < 2 * FRAMES) {
    step();
    ++frames;
  }
  EXPECT_EQ(p->m_state, 1001);
  EXPECT_EQ(p->m_health, 180);
}

// Against a level box the forward move is undone, while the sideways move with the drift stands.
TEST_F(PlayerForm25Test, ALevelBoxUndoesTheForwardMoveAndKeepsTheDrift) {
  worldtest::setLevelObjects({{.kind = 5, .x = 1000 * U, .y = 100 * U, .halfX = 50, .halfY = 50}});
  cActor::addActiveLevelBox(0);
  IntArray* outline = intArray({-5, -30, 5, 0});
  p->m_localRect = outline;
  statics().cGame_form25DriftX = 2048;
  p->m_vy = 1024;
  const int32_t x = p->m_x, y = p->m_y;
  step();
  EXPECT_EQ(p->m_x, x + 2048);
  EXPECT_EQ(p->m_y, y);
  EXPECT_NE(statics().cActor_probeResult & ProbeResult::BLOCKED, 0);
  EXPECT_EQ(p->m_state, 1001);
}

// No health left: the dying state stops the movement; at the end of its animation a checkpoint offers
// the retry.
TEST_F(PlayerForm25Test, DeathStopsTheMoveAndEndsTheRun) {
  statics().cGame_form25DriftX = 2048;
  statics().cGame_checkpointId = 0;
  p->m_health = 0;
  step();
  EXPECT_EQ(p->m_state, 1005);
  EXPECT_EQ(p->m_animation, 90);
  EXPECT_NE(statics().cActor_probeResult & ProbeResult::DYING, 0);
  const int32_t x = p->m_x;
  key(3, 2);
  for (int32_t n = 0; n < FRAMES && !statics().cGame_levelFailed; ++n) step();
  EXPECT_EQ(p->m_x, x);
  EXPECT_EQ(statics().cGame_levelFailed, 1);
}

// Entries: the arrival animation and lift, level flight's animation by the state before and the drift.
TEST_F(PlayerForm25Test, StateEntries) {
  const struct {
    const char* what;
    int32_t from, facing, drift, animation;
  } cases[] = {
      {"after 1002 facing 4", 1002, 4, 2048, 103},
      {"after 1003 facing 0", 1003, 0, -2048, 105},
      {"drifting right", 1007, 4, 2048, 105},
      {"drifting left", 1007, 0, -2048, 103},
      {"no drift", 1002, 0, 0, 103},
  };
  for (const auto& c : cases) {
    fresh();
    statics().cGame_form25DriftX = c.drift;
    statics().cGame_weaponIndex = 2;
    p->m_state = c.from;
    p->m_facing = c.facing;
    p->m_animation = 0;
    cActor::setStatePlayerForm25(p, 1001);
    EXPECT_EQ(p->m_animation, c.animation) << c.what;
    EXPECT_EQ(p->m_state, 1001) << c.what;
    EXPECT_EQ(statics().cGame_weaponIndex, 0) << c.what;
  }
  // The arrival lifts 7680 on its seventh frame and flies on at its end.
  fresh();
  cActor::setStatePlayerForm25(p, 1000);
  EXPECT_EQ(p->m_animation, 34);
  std::vector<int32_t> rises;
  for (int32_t n = 0; n < FRAMES && p->m_state == 1000; ++n) {
    const int32_t z = p->m_z;
    step();
    rises.push_back(p->m_z - z);
  }
  std::vector<int32_t> expected(FRAMES - 1, 0);
  expected[5] = 7680;
  EXPECT_EQ(rises, expected);
  EXPECT_EQ(p->m_state, 1001);
  EXPECT_NE(statics().cActor_probeResult & ProbeResult::AIRBORNE, 0);
}

}  // namespace
