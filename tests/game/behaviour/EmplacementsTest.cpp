// The gun emplacements: their salvos by type and by the way the turning gun faces, the fire and cool-down
// cycle, the aim kept through a scripted event, the wreck, and the box slot. Built from hand-placed level
// objects; random draws are scripted (each gives its minimum). Every animation of their sprite runs 4
// frames of 3 ticks, 21 pixels wide.
#include "tests/game/behaviour/support/LinkWalkerSupport.h"

#include "runtime/DebugLog.h"

#include <string>

using namespace actortest;

namespace {

constexpr int32_t SPRITE = 48;
constexpr int32_t FRAMES = 4;
constexpr int32_t TICKS = 3;
constexpr int32_t WIDTH = 21;
// Level objects: an emplacement linked to the target post, one linked to nothing, the post.
constexpr int32_t AIMING = 0, BLIND = 1, POST = 2;
constexpr int32_t HOME_Y = 1000 * U;
constexpr int32_t POST_X = 200 * U, POST_Y = 1500 * U, POST_Z = 50 * U;
constexpr int32_t SPREAD = 2560;

class EmplacementsTest : public LinkWalkerTest {
 protected:
  void SetUp() override {
    LinkWalkerTest::SetUp();
    world();
  }
  static void world() {
    emptyWorld();
    putWalkerSprite(SPRITE, 10, FRAMES, TICKS, WIDTH);
    worldtest::setLevelObjects({
        {4, -1, -1, 0, HOME_Y, 0, 0, 0, 0, {116}, {POST}},
        {4, -1, -1, 0, HOME_Y, 0, 0, 0, 0, {116}, {}},
        {6, -1, -1, POST_X, POST_Y, POST_Z, 0, 0, 0, {}, {}},
    });
    GameStatics& s = statics();
    s.cActor_player = nullptr;
    s.cActor_probeResult = 0;
    s.cActor_enemyDamageScale = 512;
    s.cGame_scriptedEventRunning = 0;
  }
  // An emplacement of `type` built from `object`, on screen so that it can sense the player.
  static cActor* emplacement(int32_t type, int32_t object = BLIND) {
    cActor* e = build(type, object);
    e->m_screenX = 400;
    e->m_screenY = 100;
    return e;
  }
  // In the fire state one tick before frame 1: the next update is the salvo's tick.
  static void aboutToFire(cActor* e) {
    e->m_state = 2;
    e->m_frame = 0;
    e->m_frameTime = TICKS - 1;
  }
  static int32_t aimDraws() {
    int32_t n = 0;
    for (const auto& [min, max] : worldtest::ScriptedRandom::calls) n += min == -SPREAD && max == SPREAD;
    return n;
  }
};

using Point = std::vector<int32_t>;

Point startOf(cActor* shot) { return {shot->m_startX, shot->m_startY, shot->m_startZ}; }
Point aimOf(cActor* shot) { return {shot->m_targetX, shot->m_targetY, shot->m_targetZ}; }

TEST_F(EmplacementsTest, SalvoByTypeAndFacing) {
  constexpr int32_t NONE = INT32_MIN;
  struct Case {
    const char* what;
    int32_t type, object;
    int32_t playerX;  // NONE: no player; the emplacement aims at its post
    int32_t restAnimation, fireAnimation;
    int32_t kind, damage;
    std::vector<Point> starts;
  } cases[] = {
      {"two barrels", 116, BLIND, 0, 6, 8, 9, 500, {{-45 * U, HOME_Y, 80 * U}, {45 * U, HOME_Y, 80 * U}}},
      {"ahead, 200 units right", 117, BLIND, 200 * U, 0, 3, 17, 100,
       {{0, HOME_Y, 80 * U}, {0, HOME_Y - 40 * U, 80 * U}, {0, HOME_Y - 80 * U, 80 * U}}},
      {"right, beyond 200 units", 117, BLIND, 200 * U + 1, 1, 4, 17, 100,
       {{0, HOME_Y, 80 * U}, {20 * U, HOME_Y, 60 * U}, {40 * U, HOME_Y, 40 * U}}},
      {"left, beyond 200 units", 117, BLIND, -200 * U - 1, 2, 5, 17, 100,
       {{0, HOME_Y, 80 * U}, {-20 * U, HOME_Y, 60 * U}, {-40 * U, HOME_Y, 40 * U}}},
      {"the post alone: ahead", 117, AIMING, NONE, 0, 3, 17, 100,
       {{0, HOME_Y, 80 * U}, {0, HOME_Y - 40 * U, 80 * U}, {0, HOME_Y - 80 * U, 80 * U}}},
  };
  for (const Case& c : cases) {
    world();
    cActor* p = c.playerX == NONE ? nullptr : player(c.playerX, 900 * U, 0);
    cActor* e = emplacement(c.type, c.object);
    e->acquireTarget();
    ASSERT_EQ(e->m_target, p) << c.what;
    c.type == 116 ? e->setStateType116(0) : e->setStateType117(0);
    EXPECT_EQ(e->m_animation, c.restAnimation) << c.what;
    c.type == 116 ? e->setStateType116(2) : e->setStateType117(2);
    EXPECT_EQ(e->m_animation, c.fireAnimation) << c.what;
    aboutToFire(e);
    worldtest::ScriptedRandom::calls.clear();
    c.type == 116 ? e->updateType116() : e->updateType117();
    const std::vector<cActor*> shots = projectiles();
    ASSERT_EQ(shots.size(), c.starts.size()) << c.what;
    EXPECT_EQ(aimDraws(), 2) << c.what << ": one aim point for the salvo";
    for (size_t i = 0; i < shots.size(); ++i) {
      cActor* shot = shots[i];
      EXPECT_EQ(startOf(shot), c.starts[i]) << c.what << " shot " << i;
      EXPECT_EQ(aimOf(shot), aimOf(shots[0])) << c.what << " shot " << i;
      EXPECT_EQ((std::vector<int32_t>{shot->m_projectileKind, shot->m_damage, shot->m_projectileArg,
                                      shot->m_projectileFlag}),
                (std::vector<int32_t>{c.kind, c.damage, 256, 1}))
          << c.what << " shot " << i;
      EXPECT_EQ(shot->m_target, p) << c.what;
    }
    if (!p) {
      EXPECT_EQ(aimOf(shots[0]), (Point{POST_X - SPREAD, POST_Y, POST_Z - SPREAD})) << c.what;
    }
  }
}

// From idle with the player in reach: the gun is raised over one pass of the 12-tick rest animation
// (frame 11), the salvo leaves on the first tick of frame 1 three ticks later; the fire animation ends on
// frame 22, the cool-down counts 50 (40) frames, the next frame starts the fire animation over.
TEST_F(EmplacementsTest, OneSalvoPerPassThroughFrame1ThenCoolDown) {
  struct Case {
    int32_t type;
    size_t shots;
    std::vector<int32_t> salvoFrames;
  } cases[] = {
      {116, 2, {14, 76, 138}},
      {117, 3, {14, 66, 118}},
  };
  for (const Case& c : cases) {
    world();
    player(0, 900 * U, 0);
    cActor* e = emplacement(c.type);
    std::vector<int32_t> salvoFrames;
    for (int32_t frame = 1; frame <= 150; ++frame) {
      const size_t before = projectiles().size();
      c.type == 116 ? e->updateType116() : e->updateType117();
      const size_t fired = projectiles().size() - before;
      if (fired == 0) continue;
      EXPECT_EQ(fired, c.shots) << c.type << " frame " << frame;
      salvoFrames.push_back(frame);
    }
    EXPECT_EQ(salvoFrames, c.salvoFrames) << c.type;
  }
}

TEST_F(EmplacementsTest, CoolDownEndsOnlyForATargetActor) {
  struct Case {
    const char* what;
    int32_t object;
    bool withPlayer;
    int32_t state;
  } cases[] = {
      {"a target actor", BLIND, true, 2},
      {"the post alone", AIMING, false, 4},
      {"nothing", BLIND, false, 4},
  };
  for (const Case& c : cases) {
    world();
    if (c.withPlayer) player(0, 900 * U, 0);
    cActor* e = emplacement(116, c.object);
    e->setStateType116(4);
    e->m_timer = 0;
    // Showing the fire animation already, part way through.
    e->m_animation = 8;
    e->m_frame = 2;
    for (int32_t frame = 0; frame < (c.state == 2 ? 1 : 60); ++frame) e->updateType116();
    EXPECT_EQ(e->m_state, c.state) << c.what;
    if (c.state == 2)
      EXPECT_EQ((std::vector<int32_t>{e->m_animation, e->m_frame, e->m_frameTime}), (std::vector<int32_t>{8, 0, 0}))
          << c.what << ": the fire animation starts over";
    else
      EXPECT_EQ(e->m_timer, 0) << c.what;
    EXPECT_TRUE(projectiles().empty()) << c.what;
  }
}

TEST_F(EmplacementsTest, ScriptedEventKeepsTheAimedPost) {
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
    cActor* e = emplacement(116);
    e->m_target = p;
    e->m_aimState = c.aim;
    aboutToFire(e);
    e->updateType116();
    EXPECT_EQ(e->m_target, nullptr) << c.what;
    EXPECT_EQ(e->m_aimState, c.aim) << c.what;
    const std::vector<cActor*> shots = projectiles();
    EXPECT_EQ(shots.size(), c.fires ? 2u : 0u) << c.what;
    for (cActor* shot : shots) EXPECT_EQ(aimOf(shot), (Point{POST_X - SPREAD, POST_Y, POST_Z - SPREAD})) << c.what;
    if (!c.fires) {
      EXPECT_EQ(e->m_frame, 0) << c.what << ": without aim the gun holds at its first frame";
    }
  }
}

TEST_F(EmplacementsTest, WreckStaysWithItsLastSlot) {
  struct Case {
    int32_t type, flags, timer;
  } cases[] = {{116, 0, 45}, {117, 0, 45}, {116, 0x2000, 0}};
  for (const Case& c : cases) {
    world();
    cActor* e = emplacement(c.type);
    e->m_flags |= c.flags;
    c.type == 116 ? e->updateType116() : e->updateType117();
    const std::vector<int32_t> box = ints(slotBoxOf(e));
    const int32_t effects = statics().cGame_secondaryActorCount;
    e->m_health = 0;
    c.type == 116 ? e->updateType116() : e->updateType117();
    EXPECT_EQ((std::vector<int32_t>{e->m_state, e->m_animation, e->m_timer}), (std::vector<int32_t>{3, 9, c.timer}))
        << c.type;
    EXPECT_NE(slotFlagsOf(e) & BoxSlotFlags::LEDGE, 0) << c.type;
    EXPECT_EQ(listedOfType(ActorType::ITEM).size(), 2u) << c.type;
    const int32_t dyingEffects = statics().cGame_secondaryActorCount;
    EXPECT_GT(dyingEffects, effects) << c.type;
    // Pushed and left for a while: no second death, and the slot keeps its extent.
    e->m_vx = 1000;
    for (int32_t frame = 0; frame < 100; ++frame) c.type == 116 ? e->updateType116() : e->updateType117();
    EXPECT_EQ(e->m_state, 3) << c.type;
    EXPECT_EQ(builtFrom(BLIND), e) << c.type;
    EXPECT_GT(e->m_x, 0) << c.type;
    EXPECT_EQ(ints(slotBoxOf(e)), box) << c.type;
    EXPECT_EQ(listedOfType(ActorType::ITEM).size(), 2u) << c.type;
    EXPECT_LE(statics().cGame_secondaryActorCount, dyingEffects) << c.type;
  }
}

TEST_F(EmplacementsTest, WreckMarksOnlyASlotOfItsOwn) {
  struct Case {
    const char* what;
    bool handedOn;
  } cases[] = {{"no slot", false}, {"a slot handed on to another actor", true}};
  for (const Case& c : cases) {
    world();
    cActor* other = build(116, BLIND);
    cActor* e = emplacement(116);
    e->releaseOwnBoxSlot();
    e->m_boxSlot = c.handedOn ? other->m_boxSlot : -1;
    std::vector<std::string> log;
    g_SetDebugLogSink([&log](const char* text) { log.emplace_back(text); });
    e->m_health = 0;
    e->updateType116();
    g_SetDebugLogSink({});
    EXPECT_EQ(e->m_state, 3) << c.what;
    EXPECT_EQ(slotFlagsOf(other) & BoxSlotFlags::LEDGE, 0) << c.what;
    EXPECT_TRUE(log.empty()) << c.what << ": " << (log.empty() ? "" : log.front());
  }
}

TEST_F(EmplacementsTest, FrameRectangleSlotAndPush) {
  cActor* e = emplacement(117);
  e->m_vx = 400;
  e->m_vy = -100;
  e->updateType117();
  // The push loses a quarter; a negative one stops at once.
  EXPECT_EQ((std::vector<int32_t>{e->m_x, e->m_y, e->m_vx, e->m_vy}), (std::vector<int32_t>{300, HOME_Y, 300, 0}));
  const std::vector<int32_t> raised = ints(e->m_localRect);
  std::vector<int32_t> frame = ints(e->computeFrameRect());
  frame[1] -= 40;
  EXPECT_EQ(raised, frame);
  // 21 pixels wide: 10 units to each side.
  EXPECT_EQ(ints(slotBoxOf(e)), (std::vector<int32_t>{300 - 10 * U, HOME_Y, -10 * U, 300 + 10 * U, HOME_Y + 20 * U, 96 * U}));
}

}  // namespace
