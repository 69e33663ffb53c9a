// The lock-on list and the target cursor: which actors are candidates (their screen points from
// project()), the list nearest first and capped at its 50 entries, the choice following its actor, and
// the cursor idling ahead of the player, sliding onto its choice, locking, letting go and stepping
// through the targets with the star key; last, the playing tick driving the cursor over a loaded level.
#include "game/GameStates.h"
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <functional>
#include <utility>
#include <vector>

using namespace actortest;

namespace {

constexpr int32_t IDLE = 0, LOCKING = 1, LOCKED = 2;
constexpr int32_t STAR = 16;
// An enemy type whose visual centre is its position.
constexpr int32_t ENEMY = ActorType::ARTILLERY;
// At this depth (whole units) from the camera at the origin a unit across or up is one pixel.
constexpr int32_t PIXEL_DEPTH = 450;

class LockOnTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    viewFromOrigin();
    statics().cGame_modelViewDistance = 2000;
    statics().cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    player(0, 100 * U, 0);
    statics().cGame_targetCursor = actor(-1, 0, 0, 0);
    cGame::resetTargetCursor();
  }
  // The player and the cursor live in the statics (roots), not in the fixture.
  static cActor* thePlayer() { return statics().cActor_player; }
  static cActor* cursor() { return statics().cGame_targetCursor; }
  // The lists made afresh; the player kept.
  static void freshWorld() {
    cActor* p = statics().cActor_player;
    emptyWorld();
    statics().cActor_player = p;
  }

  // A targetable enemy of the main list whose last projection put it at screen (sx, sy), depth units
  // ahead of the camera.
  static cActor* enemy(int32_t sx, int32_t sy, int32_t depth = PIXEL_DEPTH, int32_t type = ENEMY) {
    cActor* a = listed(type, (sx - 400) * U * depth / PIXEL_DEPTH, depth * U, (180 - sy) * U * depth / PIXEL_DEPTH);
    a->m_flags = ActorFlags::TARGETABLE;
    a->m_active = 1;
    a->m_health = a->m_maxHealth = 90;
    a->project();
    return a;
  }
  static int32_t slotOf(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return i;
    return -1;
  }
  static std::vector<int32_t> lockOnList() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < statics().cActor_lockOnCount; ++i)
      out.push_back(ShortArray::get(statics().cActor_lockOnList, i));
    return out;
  }
  static void setList(const std::vector<cActor*>& targets, int32_t choice) {
    for (size_t i = 0; i < targets.size(); ++i)
      ShortArray::set(statics().cActor_lockOnList, static_cast<int32_t>(i), static_cast<int16_t>(slotOf(targets[i])));
    statics().cActor_lockOnCount = static_cast<int32_t>(targets.size());
    statics().cActor_lockOnChoice = choice;
  }
  static void press(int32_t key) { statics().cGame_keyStates->data()[key] = 1; }
  static void releaseKeys() {
    for (int32_t k = 0; k < cGame::GAME_KEYS; ++k) statics().cGame_keyStates->data()[k] = 0;
  }
  static void update() { cActor::updateTargetCursor(cursor()); }
  static std::pair<int32_t, int32_t> screen() { return {cursor()->m_screenX, cursor()->m_screenY}; }
};

TEST_F(LockOnTest, CandidatesByFlagsDepthScreenAndType) {
  struct Case {
    const char* what;
    int32_t sx, sy;
    std::function<void(cActor*)> change;
    bool listed;
    int32_t playerDepth = 100;
  } cases[] = {
      {"screen x 41", 41, 200, nullptr, true},
      {"screen x 40", 40, 200, nullptr, false},
      {"screen x 759", 759, 200, nullptr, true},
      {"screen x 760", 760, 200, nullptr, false},
      {"screen y 71", 400, 71, nullptr, true},
      {"screen y 70", 400, 70, nullptr, false},
      {"screen y 439", 400, 439, nullptr, true},
      {"screen y 440", 400, 440, nullptr, false},
      {"invulnerable (0x200)", 400, 200, [](cActor* a) { a->m_flags |= ActorFlags::UNHURT; }, false},
      {"not targetable", 400, 200, [](cActor* a) { a->m_flags = 0; }, false},
      {"inactive", 400, 200, [](cActor* a) { a->m_active = 0; }, false},
      {"health 0", 400, 200, [](cActor* a) { a->m_health = 0; }, false},
      {"level with the player", 400, 200, nullptr, false, PIXEL_DEPTH},
      {"behind the player", 400, 200, nullptr, false, PIXEL_DEPTH + 1},
      {"just before the draw distance", 400, 200, [](cActor* a) { a->m_y = 1800 * U - 1; }, true},
      {"at the draw distance", 400, 200, [](cActor* a) { a->m_y = 1800 * U; }, false},
      {"large enemy's part in state 3", 400, 200, [](cActor* a) { a->m_type = 161, a->m_state = 3; }, true},
      {"large enemy's part in state 2", 400, 200, [](cActor* a) { a->m_type = 161, a->m_state = 2; }, false},
      {"minion in state 2", 400, 200, [](cActor* a) { a->m_type = 113, a->m_state = 2; }, true},
      {"minion in state 1", 400, 200, [](cActor* a) { a->m_type = 113, a->m_state = 1; }, false},
      {"large enemy in state 26", 400, 200, [](cActor* a) { a->m_type = 118, a->m_state = 26; }, true},
      {"large enemy in state 27", 400, 200, [](cActor* a) { a->m_type = 118, a->m_state = 27; }, false},
      {"two-part boss open (state 17)", 400, 200, [](cActor* a) { a->m_type = 119, a->m_state = 17; }, true},
      {"two-part boss closed", 400, 200, [](cActor* a) { a->m_type = 119, a->m_state = 0; }, false},
      {"ambusher 50 units from the player", 400, 180, [](cActor* a) { a->m_type = 124; }, false, PIXEL_DEPTH - 50},
      {"ambusher 49 units from the player", 400, 180, [](cActor* a) { a->m_type = 124; }, true, PIXEL_DEPTH - 49},
  };
  for (const Case& c : cases) {
    freshWorld();
    thePlayer()->m_y = c.playerDepth * U;
    cActor* a = enemy(c.sx, c.sy);
    ASSERT_EQ(std::make_pair(a->m_screenX, a->m_screenY), std::make_pair(c.sx, c.sy)) << c.what;
    if (c.change) c.change(a);
    cursor()->refreshTargetList(true, true);
    EXPECT_EQ(lockOnList(), c.listed ? std::vector<int32_t>{0} : std::vector<int32_t>{}) << c.what;
  }
}

TEST_F(LockOnTest, TheListIsNearestFirstAndKeepsTheFirst50InSlotOrder) {
  // Slot order far, near, middle.
  enemy(400, 200, 900);
  cActor* near = enemy(450, 200, 300);
  enemy(300, 200, 600);
  EXPECT_TRUE(cursor()->refreshTargetList(true, true)) << "a rebuild always reports";
  EXPECT_EQ(lockOnList(), (std::vector<int32_t>{1, 2, 0}));
  EXPECT_EQ(IntArray::get(statics().cActor_lockOnDistances, 0), thePlayer()->distanceSquaredXY(near));

  // 60 candidates, each later one nearer: the first 50 in slot order stay, the 10 nearest do not.
  freshWorld();
  for (int32_t k = 0; k < 60; ++k) enemy(400, 200, 1000 - 10 * k);
  cursor()->refreshTargetList(true, true);
  std::vector<int32_t> expected;
  for (int32_t slot = 49; slot >= 0; --slot) expected.push_back(slot);
  EXPECT_EQ(lockOnList(), expected);
  EXPECT_EQ(statics().cActor_lockOnScratchCount, 50);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(LockOnTest, TheChoiceFollowsItsActorOrIsReportedLost) {
  enum Change { NONE, SWAP_NEAR_AND_FAR, DROP_MIDDLE, DROP_CHOSEN, DROP_ALL };
  struct Case {
    const char* what;
    Change change;
    bool rebuild, keepForward;
    int32_t choiceBefore;
    bool lost;
    int32_t choice;
  } cases[] = {
      {"unchanged", NONE, false, false, 1, false, 1},
      {"reordered: the choice follows", SWAP_NEAR_AND_FAR, false, false, 0, false, 2},
      {"reordered, forward only: not found ahead, kept", SWAP_NEAR_AND_FAR, false, true, 0, false, 0},
      {"reordered, forward only: found ahead", SWAP_NEAR_AND_FAR, false, true, 2, false, 0},
      {"reordered without a choice", SWAP_NEAR_AND_FAR, false, false, -1, false, -1},
      {"shorter: the choice follows", DROP_MIDDLE, false, false, 2, false, 1},
      {"shorter without the chosen actor", DROP_CHOSEN, false, false, 1, true, 1},
      {"emptied", DROP_ALL, false, false, 0, true, 0},
      {"a rebuild reports however little changed", NONE, true, false, 1, true, 1},
  };
  for (const Case& c : cases) {
    freshWorld();
    cActor* near = enemy(400, 200, 300);
    cActor* middle = enemy(400, 200, 400);
    cActor* far = enemy(400, 200, 500);
    setList({near, middle, far}, c.choiceBefore);
    switch (c.change) {
      case SWAP_NEAR_AND_FAR: std::swap(near->m_y, far->m_y); break;
      case DROP_MIDDLE: middle->m_health = 0; break;
      case DROP_CHOSEN: middle->m_active = 0; break;
      case DROP_ALL: for (cActor* a : {near, middle, far}) a->m_health = 0; break;
      case NONE: break;
    }
    EXPECT_EQ(cursor()->refreshTargetList(c.rebuild, c.keepForward), c.lost) << c.what;
    EXPECT_EQ(statics().cActor_lockOnChoice, c.choice) << c.what;
  }
}

TEST_F(LockOnTest, TheCursorIdlesAheadOfThePlayerThenSlidesThreeFramesAndLocksInTheFourth) {
  GameStatics& s = statics();
  s.cGame_screenCentreX = 420;
  thePlayer()->m_x = 10 * U;
  update();
  EXPECT_EQ(cursor()->m_state, IDLE);
  EXPECT_EQ((std::vector<int32_t>{cursor()->m_x, cursor()->m_y, cursor()->m_z}),
            (std::vector<int32_t>{10 * U, 1300 * U, 50 * U}));
  // Projected 1300 units ahead about the line of sight at x 420, then re-centred as if it were at 400.
  EXPECT_EQ(screen(), std::make_pair(400 + 10 * 450 / 1300, 180 - 50 * 450 / 1300));
  EXPECT_EQ(cursor()->m_scale, (450 << 8) / 1300);

  s.cGame_screenCentreX = 400;
  cursor()->m_screenX = 100;
  cursor()->m_screenY = 100;
  cActor* target = enemy(420, 300);
  update();
  EXPECT_EQ(cursor()->m_state, LOCKING);
  EXPECT_EQ(s.cActor_lockOnChoice, 0);
  EXPECT_EQ(cursor()->m_palette, 3);
  EXPECT_EQ(s.cActor_lockOnTimer, 0);
  EXPECT_EQ(screen(), std::make_pair(100, 100)) << "the first frame only picks the target";

  const std::pair<int32_t, int32_t> slide[] = {{260, 200}, {340, 250}, {380, 275}, {420, 300}};
  for (int32_t frame = 0; frame < 4; ++frame) {
    update();
    EXPECT_EQ(screen(), slide[frame]) << "frame " << frame;
    EXPECT_EQ(cursor()->m_state, frame < 3 ? LOCKING : LOCKED) << "frame " << frame;
    EXPECT_EQ(s.cActor_lockOnTimer, frame + 1);
    EXPECT_EQ(cursor()->m_scale, (450 << 8) / (PIXEL_DEPTH * U)) << "locking scales by the raw depth";
  }
  // Locked on the player's target: its health in thirds picks the palette, the scale takes whole units.
  thePlayer()->m_target = target;
  struct { int32_t health, maxHealth, palette; } thirds[] = {{90, 90, 0}, {60, 90, 0}, {59, 90, 1}, {30, 90, 1},
                                                               {29, 90, 2}, {5, 0, 0}};
  for (const auto& t : thirds) {
    target->m_health = t.health;
    target->m_maxHealth = t.maxHealth;
    update();
    EXPECT_EQ(cursor()->m_state, LOCKED) << t.health;
    EXPECT_EQ(cursor()->m_palette, t.palette) << t.health << "/" << t.maxHealth;
    EXPECT_EQ(cursor()->m_scale, (450 << 8) / PIXEL_DEPTH);
    EXPECT_EQ(screen(), std::make_pair(420, 300));
  }
}

TEST_F(LockOnTest, BelowLine420TheCursorLetsGoAndThenTakesTheNearest) {
  GameStatics& s = statics();
  cActor* far = enemy(400, 300, 600);
  cActor* near = enemy(400, 300, 500);
  setList({near, far}, 1);
  cursor()->m_state = LOCKED;
  thePlayer()->m_target = far;
  far->m_z = -82262;  // its centre now at screen y 421; its last screen point keeps it listed
  update();
  EXPECT_EQ(cursor()->m_state, IDLE);
  EXPECT_EQ(s.cActor_lockOnChoice, -1);
  EXPECT_EQ(s.cActor_cursorIdle, 1);
  thePlayer()->m_target = nullptr;
  update();
  EXPECT_EQ(cursor()->m_state, LOCKING);
  EXPECT_EQ(cActor::getLockOnTarget(s.cActor_lockOnChoice), near);

  // Locked, and the chosen actor leaves a list that shrinks: the cursor starts over on the nearest.
  cursor()->m_state = LOCKED;
  s.cActor_lockOnChoice = 1;
  cActor* nearer = enemy(400, 300, 450);
  far->m_health = 0;
  near->m_health = 0;
  update();
  EXPECT_EQ(cursor()->m_state, LOCKING);
  EXPECT_EQ(cActor::getLockOnTarget(s.cActor_lockOnChoice), nearer);
  // And an emptied list sends it back to idle.
  nearer->m_active = 0;
  cursor()->m_state = LOCKED;
  update();
  EXPECT_EQ(cursor()->m_state, IDLE);
}

TEST_F(LockOnTest, TheStarKeyStepsThroughTwoOrMoreTargets) {
  GameStatics& s = statics();
  for (int32_t targets : {1, 3}) {
    freshWorld();
    for (int32_t k = 0; k < targets; ++k) enemy(400, 300, 500 + 100 * k);
    cursor()->refreshTargetList(true, true);
    s.cActor_lockOnChoice = 0;
    s.cActor_cursorIdle = 1;
    std::vector<int32_t> choices;
    for (int32_t n = 0; n < 4; ++n) {
      cursor()->m_state = LOCKED;
      releaseKeys();
      press(STAR);
      update();
      choices.push_back(s.cActor_lockOnChoice);
      EXPECT_EQ(cursor()->m_state, targets > 1 ? LOCKING : LOCKED) << targets;
    }
    EXPECT_EQ(choices, targets > 1 ? (std::vector<int32_t>{1, 2, 0, 1}) : (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(s.cActor_cursorIdle, targets > 1 ? 0 : 1) << targets;
  }
}

// A target less than a unit ahead of the camera cannot be projected: the cursor idles instead.
TEST_F(LockOnTest, ATargetAtTheCameraSendsTheCursorIdle) {
  struct Case {
    const char* what;
    int32_t state, depth;  // raw 24.8 depth of the target
    int32_t stateAfter;
  } cases[] = {
      {"locking, 255 ahead", LOCKING, 255, IDLE},
      {"locking, at the camera", LOCKING, 0, IDLE},
      {"locking, 256 ahead", LOCKING, 256, LOCKING},
      {"locked, 255 ahead", LOCKED, 255, IDLE},
      {"locked, behind the camera", LOCKED, -3000, IDLE},
      {"locked, 256 ahead", LOCKED, 256, LOCKED},
  };
  for (const Case& c : cases) {
    freshWorld();
    thePlayer()->m_y = -10 * U;
    cActor* t = enemy(400, 180);
    t->m_y = c.depth;
    setList({t}, 0);
    thePlayer()->m_target = t;
    cursor()->m_state = c.state;
    statics().cActor_lockOnTimer = 0;
    update();
    EXPECT_EQ(cursor()->m_state, c.stateAfter) << c.what;
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
  }
}

// The playing tick over a level from the game's loader: the enemy, projected after each tick as the
// world painter does, is picked by the idle cursor in the first tick, slid onto in the next three and
// locked on in the fifth. (The loader makes the cursor with the level's sprites; this level has none.)
TEST_F(LockOnTest, ThePlayingTickLocksTheCursorOntoAnEnemyOfALoadedLevel) {
  ASSERT_TRUE(loadLevel({playerStart(), spawned(106, {}, 0, 0, 400, 0)}));
  cGame::resetLevelState();
  GameStatics& s = statics();
  cActor* enemy = builtFrom(1);
  ASSERT_NE(enemy, nullptr);
  s.cGame_targetCursor = actor(-1, 0, 0, 0);
  s.cGame_pendingKeyStates = newArray<ByteArray>(cGame::GAME_KEYS);
  s.cGame_state = GameState::PLAY;
  std::vector<int32_t> states;
  for (int32_t t = 0; t < 6; ++t) {
    enemy->project();
    cGame::tickPlaying(nullptr);
    states.push_back(cursor()->m_state);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{LOCKING, LOCKING, LOCKING, LOCKING, LOCKED, LOCKED}));
  EXPECT_EQ(cActor::getLockOnTarget(s.cActor_lockOnChoice), enemy);
  // Its centre, 65 units up, 640 units ahead of the camera (240 behind the player, 155 up).
  EXPECT_EQ(screen(), std::make_pair(400, 180 + (155 - 65) * 450 / 640));
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

}  // namespace
