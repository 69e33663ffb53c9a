// The walking gunner: its shot cycle on the move, what its shots are by target, its aim during a
// scripted event, its box slot and its death. Built from hand-placed level objects; random draws are
// scripted (each gives its minimum). Every animation of its sprite runs 4 frames of 2 ticks, 21 pixels
// wide.
#include "tests/game/behaviour/support/LinkWalkerSupport.h"

using namespace actortest;

namespace {

constexpr int32_t FRAMES = 4;
constexpr int32_t TICKS = 2;
constexpr int32_t WIDTH = 21;
// Level objects: the gunner's node, a node far ahead, the target post linked to the first.
constexpr int32_t NODE = 0, FAR_NODE = 1, POST = 2;
constexpr int32_t POST_X = 200 * U, POST_Y = 1500 * U, POST_Z = 50 * U;

class GunnerTest : public LinkWalkerTest {
 protected:
  void SetUp() override {
    LinkWalkerTest::SetUp();
    world();
  }
  // An empty world with the gunner's sprite and level objects.
  static void world() {
    emptyWorld();
    putWalkerSprite(8, 7, FRAMES, TICKS, WIDTH);
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 1000 * U, 0, 0, 0, 0, {105}, {FAR_NODE, POST}},
        {4, -1, -1, 0, 10000 * U, 0, 0, 0, 0, {}, {}},
        {6, -1, -1, POST_X, POST_Y, POST_Z, 0, 0, 0, {}, {}},
    });
  }
  static cActor* gunner() { return build(ActorType::HEAVY_ENEMY, NODE); }
  static cActor* lastShot() {
    const std::vector<cActor*> shots = projectiles();
    return shots.empty() ? nullptr : shots.back();
  }
  // In state 3 with animation 3 one tick before its frame 1: the next update is the shot tick.
  static void aboutToShoot(cActor* g) {
    g->m_state = 3;
    g->m_animation = 3;
    g->m_frame = 0;
    g->m_frameTime = TICKS - 1;
  }
};

TEST_F(GunnerTest, WalkingWithAimFiresOncePerCycle) {
  cActor* g = gunner();
  // As the stand leaves it for a walk: the countdown at -80, heading for the far node.
  g->m_state = 1;
  g->m_timer = -80;
  g->m_targetObject = FAR_NODE;
  std::vector<int32_t> fired;
  for (int32_t frame = 1; frame <= 250; ++frame) {
    const size_t before = projectiles().size();
    g->updateType105();
    if (projectiles().size() > before) fired.push_back(frame);
  }
  // 80 frames to raise the gun, then its frame 1 two ticks later; each shot restarts the count at -79.
  EXPECT_EQ(fired, (std::vector<int32_t>{82, 163, 244}));
  EXPECT_EQ(g->m_state, 1);
  EXPECT_GT(g->m_y, 1000 * U);
}

TEST_F(GunnerTest, ShotByTarget) {
  struct Case {
    const char* what;
    int32_t playerForm;  // -1 none: the gunner aims at its post
    int32_t kind, flag;
    bool returnable;
  } cases[] = {
      {"the flying player", ActorType::PLAYER_FLIGHT, 9, 1, false},
      {"the player on foot", ActorType::PLAYER, 15, 0, true},
      {"the post, without a target actor", -1, 15, 0, true},
  };
  for (const Case& c : cases) {
    world();
    GameStatics& s = statics();
    s.cActor_player = nullptr;
    s.cActor_probeResult = 0;
    s.cActor_enemyDamageScale = 512;
    s.cActor_holder = nullptr;
    s.cActor_holdValue = -1;
    cActor* p = nullptr;
    if (c.playerForm >= 0) {
      p = player(0, 900 * U, 0);
      p->m_type = c.playerForm;
    }
    cActor* g = gunner();
    g->m_screenX = 400;
    g->m_screenY = 100;
    aboutToShoot(g);
    g->updateType105();
    EXPECT_EQ(g->m_target, p) << c.what;
    cActor* shot = lastShot();
    ASSERT_NE(shot, nullptr) << c.what;
    EXPECT_EQ((std::vector<int32_t>{shot->m_projectileKind, shot->m_projectileFlag, shot->m_damage}),
              (std::vector<int32_t>{c.kind, c.flag, 500}))
        << c.what;
    EXPECT_EQ((std::vector<int32_t>{shot->m_startX, shot->m_startY, shot->m_startZ}),
              (std::vector<int32_t>{0, 1000 * U, 116 * U}))
        << c.what;
    EXPECT_EQ(s.cActor_holder, c.returnable ? g : nullptr) << c.what;
    EXPECT_EQ(s.cActor_holdValue, c.returnable ? 500 : -1) << c.what;
  }
}

TEST_F(GunnerTest, ScriptedEventClearsTheTargetButNotTheStoredAim) {
  struct Case {
    const char* what;
    int32_t aim;
    bool fires;
  } cases[] = {
      {"the stored post", POST, true},
      {"a post index outside the level", 99, false},
  };
  for (const Case& c : cases) {
    world();
    cActor* p = player(0, 900 * U, 0);
    statics().cGame_scriptedEventRunning = 1;
    cActor* g = gunner();
    g->m_target = p;
    g->m_aimState = c.aim;
    aboutToShoot(g);
    g->updateType105();
    EXPECT_EQ(g->m_target, nullptr) << c.what;
    EXPECT_EQ(g->m_aimState, c.aim) << c.what;
    cActor* shot = lastShot();
    EXPECT_EQ(shot != nullptr, c.fires) << c.what;
    if (shot)
      EXPECT_EQ((std::vector<int32_t>{shot->m_targetX, shot->m_targetY, shot->m_targetZ}),
                (std::vector<int32_t>{POST_X - 2560, POST_Y, POST_Z - 2560}))
          << c.what;
    else
      EXPECT_EQ(g->m_frame, 0) << c.what << ": without aim the gun is held at its first frame";
  }
}

TEST_F(GunnerTest, BoxSlotUntilDeath) {
  cActor* g = gunner();
  const int32_t slot = g->m_boxSlot;
  ASSERT_GE(slot, 0);
  g->updateType105();
  // 21 pixels wide: twice its half of 10 to each side.
  EXPECT_EQ(ints(slotBoxOf(g)), (std::vector<int32_t>{-20 * U, 1000 * U, -10 * U, 20 * U, 1040 * U, 96 * U}));
  g->m_health = 0;
  g->updateType105();
  EXPECT_EQ(g->m_state, 5);
  EXPECT_EQ(g->m_boxSlot, -1);
  EXPECT_NE(ShortArray::get(statics().cActor_slotFlags, slot) & BoxSlotFlags::FREE, 0);
}

// The usual death timer runs out after 15 frames: three pickups, the blast, and the gunner leaves. A
// timer that starts at 0 (flag 0x2000) counts on below 0: that wreck stays in its dying state for
// good, drops nothing and makes no blast, and adds nothing to either list while it lies there.
TEST_F(GunnerTest, DeathTimerEndsOnlyWhenItComesDownTo0) {
  constexpr int32_t FRAMES_WATCHED = 300;
  struct Case {
    const char* what;
    int32_t flags;
    int32_t frames;  // until it leaves the world, its dying frame counted; -1 never
    size_t pickups;
  } cases[] = {
      {"the usual timer", 0, 15, 3},
      {"a zero timer (flag 0x2000) stays", 0x2000, -1, 0},
  };
  for (const Case& c : cases) {
    world();
    cActor* g = gunner();
    g->m_flags |= c.flags;
    g->m_health = 0;
    g->updateType105();
    ASSERT_EQ(g->m_state, 5) << c.what;
    const int32_t listed = statics().cGame_actorCount, secondary = statics().cGame_secondaryActorCount;
    const int32_t blasts = countOf(ActorType::EFFECT);
    int32_t left = builtFrom(NODE) ? -1 : 1;
    for (int32_t frame = 2; frame <= FRAMES_WATCHED && left < 0; ++frame) {
      g->updateType105();
      if (!builtFrom(NODE)) left = frame;
    }
    EXPECT_EQ(left, c.frames) << c.what;
    EXPECT_EQ(listedOfType(ActorType::ITEM).size(), c.pickups) << c.what;
    if (c.frames < 0) {
      EXPECT_EQ(g->m_state, 5) << c.what;
      EXPECT_EQ(g->m_timer, -FRAMES_WATCHED) << c.what << ": it counts on below 0";
      EXPECT_EQ(countOf(ActorType::EFFECT), blasts) << c.what << ": no blast";
      EXPECT_EQ(statics().cGame_actorCount, listed) << c.what << ": the main list does not grow";
      EXPECT_EQ(statics().cGame_secondaryActorCount, secondary) << c.what << ": nor the second list";
      EXPECT_EQ(g->m_boxSlot, -1) << c.what << ": the wreck holds no box slot";
    }
  }
}

}  // namespace
