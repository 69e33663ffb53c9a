// Projectiles: the set-up of each kind (speeds, looks, the advance, flight frames, the lead on a flying
// player), flights to arrival with their hits, sparks and blasts, the guided missile's turn limits and
// the player's dodge, cover, the beam's reach, the critical hit, and projectiles behind the camera.
// Random draws are scripted: without an answer a draw gives its minimum (the advance then takes 75 % of
// a frame's travel and every hit roll rolls 0).
#include "game/GameStates.h"
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <functional>

using namespace actortest;
using worldtest::ScriptedRandom;

namespace {

// Fires single projectiles through cActor::spawnProjectile and steps them with updateProjectile,
// without running the whole actor pass. Table-driven tests rebuild the world for each case, set
// the game statics the projectile code reads, spawn the shot, and then compare its fields, the
// health of the actors near it and the effects left in the secondary list. Set-up has to come
// before the spawn, because speed, waiting time, damage and lead are fixed there from the level,
// the gauge and the player. Positions and speeds are 24.8 fixed point, so U is 256. The secondary
// list tells whether a shot is still in flight.
class ProjectilesTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
  }
  // Sets current and maximum health together, so a target starts unhurt and its remaining health
  // shows the damage directly: 100 less a hit of 30 reads 70. Coordinates are 24.8, so callers
  // multiply units by U.
  static cActor* enemy(int32_t type, int32_t x, int32_t y, int32_t z, int32_t health = 100) {
    cActor* a = listed(type, x, y, z);
    a->m_health = a->m_maxHealth = health;
    return a;
  }
  // Frames until the projectile leaves the secondary list (at most `limit`).
  static int32_t flyToEnd(cActor* p, int32_t limit = 500) {
    // Counts from 1, so a projectile that ends in its first update returns 1. The pointer is still
    // read after the projectile has left the list, here and in the callers.
    for (int32_t frame = 1; frame <= limit; ++frame) {
      p->updateProjectile();
      if (!inSecondaryList(p)) return frame;
    }
    // A projectile that outlives the limit gives -1, which matches no expected frame count, so a
    // flight that does not end fails the test instead of hanging it.
    return -1;
  }
  // The wildcard is -2 because -1 is a real value: kinds 0, 10, 12 and 13 carry sprite -1 after
  // their set-up. Empty list slots are skipped.
  static int32_t countOf(int32_t type, int32_t spriteId = -2) {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == type && (spriteId == -2 || a->m_spriteId == spriteId);
    return n;
  }
  static int32_t sparks() { return countOf(ActorType::SPARK); }
  static int32_t explosions() { return countOf(ActorType::EFFECT, 28); }
};

// Compares the fields right after the spawn, before any update. m_health holds the number of
// flight frames, rounded down but at least 1. For kind 0, 1002 units less the 75 unit advance
// leave 237312, which at 25600 a frame gives 9 frames and a depth speed of 26368.
TEST_F(ProjectilesTest, SetUpByKind) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int32_t kind;
    std::vector<int32_t> from, to;  // 24.8
    // m_x, m_y, m_z, m_vx, m_vy, m_vz, m_health, m_speed, m_spriteId, m_animation, m_sizeFactor
    std::vector<int32_t> expected;
    // Checks fields outside the expected list; nullptr where a case has none.
    std::function<void(cActor*)> check;
  } cases[] = {
      {"kind 0 advances 75 % of a frame and flies 2 units deeper than it lands", [] {}, 0, {0, 0, 0},
       {0, 1000 * U, 0}, {0, 19200, 0, 0, (256512 - 19200) / 9, 0, 9, 25600, -1, 0, 256},
       [](cActor* p) {
         // The 2 extra units of depth go into the speed alone: the stored aim stays at 1000 units.
         // m_startY keeps the muzzle depth, while m_y has already been advanced to 19200.
         EXPECT_EQ(p->m_prevY, 1000 * U);
         EXPECT_EQ(p->m_targetY, 1000 * U);
         EXPECT_EQ(p->m_startY, 0);
       }},
      {"a course shorter than a frame's travel still takes one frame", [] {}, 16, {0, 0, 0}, {0, 5 * U, 0},
       {0, 0, 0, 0, 0, 0, 1, 2560, 3, 1, 512}, nullptr},
      {"a shot fired at its own position stays there for one frame", [] {}, 12, {10 * U, 20 * U, 30 * U},
       {10 * U, 20 * U, 30 * U}, {10 * U, 20 * U, 30 * U, 0, 0, 0, 1, 51200, -1, 0, 256}, nullptr},
      {"kind 9 starts at rest on sprite 3", [] {}, 9, {0, 0, 0}, {0, 200 * U, 0},
       {0, 0, 0, 0, 0, 0, 10, 5120, 3, 3, 512}, nullptr},
      {"kind 10 waits 30 frames at the aim", [] {}, 10, {0, 0, 0}, {0, 90 * U, 0},
       {0, 0, 0, 0, 7680, 0, 3, 7680, -1, 0, 512}, [](cActor* p) { EXPECT_EQ(p->m_timer, 30); }},
      {"kind 10 on the second level against the flying player waits 1",
       [] {
         // Level and player type are both set here; the timer then drops from 30 to 1 while speed
         // and flight frames stay the same.
         statics().cGame_level = 2;
         player()->m_type = ActorType::PLAYER_FLIGHT;
       },
       10, {0, 0, 0}, {0, 90 * U, 0}, {0, 0, 0, 0, 7680, 0, 3, 7680, -1, 0, 512},
       [](cActor* p) { EXPECT_EQ(p->m_timer, 1); }},
      {"kind 14 gains the flying player's depth speed",
       [] {
         cActor* p = player();
         p->m_type = ActorType::PLAYER_FLIGHT;
         // 2560 is added to the kind's own 5120, giving 7680 a frame, so 150 units (38400) take 5
         // frames.
         p->m_vy = 2560;
       },
       14, {0, 0, 0}, {0, 150 * U, 0}, {0, 0, 0, 0, 7680, 0, 5, 7680, 3, 2, 256}, nullptr},
      {"kind 14 keeps 20 units a frame while the flying player glides backward",
       [] {
         cActor* p = player();
         p->m_type = ActorType::PLAYER_FLIGHT;
         // Adding -6000 to 5120 would turn the missile round; a backward speed is left out, and
         // 100 units take 5 frames at 5120.
         p->m_vy = -6000;
       },
       14, {0, 0, 0}, {0, 100 * U, 0}, {0, 0, 0, 0, 5120, 0, 5, 5120, 3, 2, 256}, nullptr},
      {"kind 16 doubles its speed on the second level against the flying player",
       [] {
         // 2560 becomes 5120, so 100 units (25600) take 5 frames instead of 10. The velocity
         // fields still start at 0.
         statics().cGame_level = 2;
         player()->m_type = ActorType::PLAYER_FLIGHT;
       },
       16, {0, 0, 0}, {0, 100 * U, 0}, {0, 0, 0, 0, 0, 0, 5, 5120, 3, 1, 512}, nullptr},
      {"kind 13 rides before the player and deals its share of the gauge",
       [] {
         // The player stands 10 units behind the muzzle depth of 50, so the shown depth (player
         // plus 5) and the true depth differ and can be told apart.
         player(0, 40 * U, 0);
         statics().cActor_gaugeLevel = 80;
       },
       13, {0, 50 * U, 0}, {0, 50 * U + 51200 * 4, 0},
       // Shown at 45 units (the player's 40 and 5), advanced 150 units of the 805 to go: 3 frames.
       {0, 45 * U + 38400, 0, 0, (50 * U + 51200 * 4 - 45 * U - 38400) / 3, 0, 3, 51200, -1, 0, 256},
       [](cActor* p) {
         // The true depth starts at the muzzle, 50 units, and takes no part in the advance that
         // m_y shows.
         EXPECT_EQ(statics().cActor_riderDepth, 50 * U);
         // 80 % of the 200 passed to the spawn.
         EXPECT_EQ(p->m_damage, 160);
       }},
  };
  for (const Case& c : cases) {
    emptyWorld();
    player();
    // The statics outlive a case, so level and gauge are cleared before setUp, which may then
    // override them. Clearing them later would undo the case.
    statics().cGame_level = 0;
    statics().cActor_gaugeLevel = 0;
    c.setUp();
    cActor* p = cActor::spawnProjectile(c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2], nullptr, c.kind,
                                        200, 256, false);
    ASSERT_NE(p, nullptr) << c.what;
    EXPECT_TRUE(inSecondaryList(p)) << c.what;
    EXPECT_EQ((std::vector<int32_t>{p->m_x, p->m_y, p->m_z, p->m_vx, p->m_vy, p->m_vz, p->m_health, p->m_speed,
                                    p->m_spriteId, p->m_animation, p->m_sizeFactor}),
              c.expected)
        << c.what;
    // m_maxHealth keeps the full number of flight frames alongside the counter in m_health.
    EXPECT_EQ(p->m_maxHealth, p->m_health) << c.what;
    if (c.check) c.check(p);
  }
}

// The flight time is worked out first and the lead from it. At 51200 a frame, 256000 less the
// advance of 38400 gives 4 frames; form 24 then aims at 268800, which makes 57600 a frame. In form
// 24 the sideways lead shows in m_vx but not in m_prevX, whereas form 25 stores its drift there
// too.
TEST_F(ProjectilesTest, LeadOnAFlyingPlayer) {
  struct Case {
    const char* what;
    int32_t type, vy, altMode, movedX;
    // m_vx, m_vy, m_health, m_prevX, m_prevY, m_projectileFlag
    std::vector<int32_t> expected;
  } cases[] = {
      // Advanced 150 units; 850 units to go: 4 frames, aimed 50 units beyond the player.
      {"form 24 at rest: 50 units ahead, flag forced", 24, 0, 0, 0, {0, (268800 - 38400) / 4, 4, 0, 256000, 1}},
      {"form 24 moving sideways: its motion times the frames", 24, 0, 0, 1 * U,
       {4 * U / 4, (268800 - 38400) / 4, 4, 0, 256000, 1}},
      {"form 24 moving in depth: half the frames, pushed ahead by its top speed", 24, 512, 0, 0,
       {0, (268800 + 2 * (15360 + 768) - 38400) / 2, 2, 0, 256000 + 2 * (15360 + 768), 1}},
      {"the same at its boost speed", 24, 512, 1, 0,
       {0, (268800 + 2 * (20000 + 768) - 38400) / 2, 2, 0, 256000 + 2 * (20000 + 768), 1}},
      {"form 25: the scroll drift across", 25, 512, 0, 0, {2048 * 4 / 4, (256000 - 38400) / 4, 4, 2048 * 4, 256000, 0}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = player(0, 1000 * U, 0);
    p->m_type = c.type;
    // With the player at x 0, this makes last frame's motion equal movedX. One unit a frame over 4
    // frames is a lead of 4 units, spread again over 4 frames: m_vx is 256.
    p->m_prevX = -c.movedX;
    // No depth motion between the frames, so the depth lead can come only from m_vy.
    p->m_prevY = p->m_y;
    p->m_vy = c.vy;
    statics().cGame_form24AltMode = static_cast<int8_t>(c.altMode);
    // Set in every case but used only with the alternate mode on: the lead over 2 frames is then 2
    // * (20000 + 768) = 41536 instead of 2 * (15360 + 768) = 32256.
    statics().cGame_form24AltSpeedCap = 20000;
    cActor* shot = cActor::spawnProjectile(0, 0, 0, 0, 1000 * U, 0, p, 12, 10, 256, false);
    EXPECT_EQ((std::vector<int32_t>{shot->m_vx, shot->m_vy, shot->m_health, shot->m_prevX, shot->m_prevY,
                                    shot->m_projectileFlag}),
              c.expected)
        << c.what;
  }
}

// With every slot taken the spawn still hands back a set-up projectile, so callers may write to
// the result without a null check. It is in no list, however, so a pass over the secondary list
// will not move it.
TEST_F(ProjectilesTest, AFullSecondaryListStillReturnsTheProjectile) {
  for (int32_t i = 0; i < cGame::SECONDARY_LIST_SIZE; ++i) secondary(ActorType::EFFECT);
  cActor* shot = cActor::spawnProjectile(0, 0, 0, 0, 100 * U, 0, nullptr, 12, 10, 256, false);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->m_type, ActorType::PROJECTILE);
  EXPECT_FALSE(inSecondaryList(shot));
}

// A straight shot of n flight frames moves n times and arrives in the frame after; the hit roll passes
// below m_projectileArg.
TEST_F(ProjectilesTest, StraightShotsArriveWithARollAndASpark) {
  struct Case {
    const char* what;
    int32_t kind, arg, roll, gauge;
    bool withTarget;
    int32_t health, sparks;
  } cases[] = {
      {"kind 0, chance 256: always a hit, no spark", 0, 256, 255, 0, true, 70, 0},
      {"kind 0, chance 0: never a hit, a spark", 0, 0, 0, 0, true, 100, 1},
      {"kind 0 without a target: a spark", 0, 256, 0, 0, false, 100, 1},
      {"kind 12: a hit, the spark only on a critical hit", 12, 256, 0, 0, true, 70, 0},
      {"kind 12 rolling the chance misses", 12, 100, 100, 0, true, 100, 0},
      {"kind 13 at gauge 80 deals 80 % of its damage", 13, 256, 0, 80, true, 76, 0},
      {"kind 13 without a target flies straight on to a spark", 13, 256, 0, 80, false, 100, 1},
  };
  for (const Case& c : cases) {
    emptyWorld();
    player(0, 0, 0);
    statics().cActor_gaugeLevel = c.gauge;
    cActor* target = enemy(113, 0, 400 * U, 0);
    // Answers are used in the order of the draws: 192 of 256 is the 75 % advance made by the
    // spawn, the next is the hit roll on arrival. A roll equal to the chance misses, as 100
    // against 100 shows.
    ScriptedRandom::answers = {192, c.roll};
    cActor* shot = cActor::spawnProjectile(0, 50 * U, 0, 0, 400 * U, 0, c.withTarget ? target : nullptr, c.kind, 30,
                                           c.arg, false);
    // Read before the flight, while the counter still holds the full number of frames.
    const int32_t frames = shot->m_health;
    EXPECT_EQ(flyToEnd(shot), frames + 1) << c.what;
    EXPECT_EQ(target->m_health, c.health) << c.what;
    EXPECT_EQ(sparks(), c.sparks) << c.what;
  }
}

// Separates the depth a kind-13 shot is drawn at from the depth it has really reached. m_y stays 5
// units before the player, while cActor_riderDepth grows by m_vy each update.
TEST_F(ProjectilesTest, AKind13ShotWithoutATargetKeepsItsTrueDepth) {
  cActor* p = player(0, 10 * U, 0);
  cActor* shot = cActor::spawnProjectile(0, 10 * U, 0, 0, 10 * U + 51200 * 6, 0, nullptr, 13, 30, 256, false);
  std::vector<int32_t> depths;
  while (inSecondaryList(shot) && depths.size() < 20) {
    shot->updateProjectile();
    depths.push_back(statics().cActor_riderDepth);
    EXPECT_EQ(shot->m_y, p->m_y + 1280);
  }
  // The course of 1200 units, less 5 for the shown start and 150 for the advance, leaves 267520.
  // At 51200 a frame that is 5 flight frames, and the arrival frame makes 6.
  ASSERT_EQ(depths.size(), 6u);
  for (size_t i = 1; i < depths.size(); ++i) EXPECT_EQ(depths[i] - depths[i - 1], shot->m_vy);
}

// The aim passed in is the target's plain position, so the centre offsets checked here must come
// from the target itself. The short course leaves one flight frame, and that one update puts the
// shot on the centre. Chance 0 rules out a hit.
TEST_F(ProjectilesTest, AKind13ShotLandsOnItsTargetsCentre) {
  player(0, 0, 0);
  cActor* target = enemy(106, 10, 300 * U, 0);
  cActor* shot = cActor::spawnProjectile(0, 0, 0, 10, 300 * U, 0, target, 13, 30, 0, false);
  shot->updateProjectile();
  EXPECT_EQ(statics().cActor_riderDepth, target->m_y);
  EXPECT_EQ(shot->m_x, target->m_x + target->getCentreOffsetX());
  EXPECT_EQ(shot->m_z, target->m_z + target->getCentreHeight());
}

// A kind-12 hit makes a further draw for the critical hit, which counts only with the target
// cursor in state 4. Below 256 it takes the whole health and ties a spark to the target; otherwise
// the plain damage of 10 leaves 90.
TEST_F(ProjectilesTest, TheCriticalHitKillsOnHalfTheRolls) {
  struct Case {
    const char* what;
    int32_t cursorState, criticalRoll;
    int32_t health;
    bool sparkOnTarget;
  } cases[] = {
      {"cursor state 4, roll below 256: the whole health", 4, 255, 0, true},
      {"cursor state 4, roll 256: the plain hit", 4, 256, 90, false},
      {"cursor state 2: the plain hit", 2, 0, 90, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    player();
    cActor* cursor = actor(5, 0, 0, 0);
    cursor->m_state = c.cursorState;
    statics().cGame_targetCursor = cursor;
    cActor* target = enemy(113, 0, 300 * U, 0);
    target->m_screenX = 400;
    target->m_screenY = 200;
    target->m_scale = target->m_sizeFactor = 256;
    // In order: the advance, the hit roll (0 passes), the critical roll.
    ScriptedRandom::answers = {192, 0, c.criticalRoll};
    cActor* shot = cActor::spawnProjectile(0, 0, 0, 0, 300 * U, 0, target, 12, 10, 256, false);
    shot->m_screenX = 400;
    shot->m_screenY = 200;
    flyToEnd(shot);
    EXPECT_EQ(target->m_health, c.health) << c.what;
    cActor* spark = target->m_effect;
    EXPECT_EQ(spark != nullptr && spark->m_type == ActorType::SPARK && spark->m_effectTime == 10, c.sparkOnTarget)
        << c.what;
  }
}

// The last spawn argument, true here, makes a hit depend on where the projectile is on the screen.
// With chance 256 the roll cannot miss, so a health of 100 means that the screen test refused the
// hit. For the beams, 599 pixels across still hits and 603 does not, while 4 pixels above already
// misses.
TEST_F(ProjectilesTest, HitsWithTheScreenPointNeeded) {
  struct Case {
    const char* what;
    int32_t kind, dx, dy;  // the projectile's screen point from the target's
    int32_t health;
  } cases[] = {
      {"the point inside", 16, 0, 0, 70},
      {"the point beside it", 16, 50, 0, 100},
      {"a beam 600 pixels to each side", 19, 599, 0, 70},
      {"a beam just short", 20, 603, 0, 100},
      {"a beam above", 19, 50, -4, 100},
  };
  for (const Case& c : cases) {
    emptyWorld();
    player();
    cActor* target = enemy(113, 0, 300 * U, 0);
    target->m_screenX = 400;
    target->m_screenY = 200;
    cActor* shot = cActor::spawnProjectile(0, 290 * U, 0, 0, 300 * U, 0, target, c.kind, 30, 256, true);
    shot->m_screenX = 400 + c.dx;
    shot->m_screenY = 200 + c.dy;
    flyToEnd(shot);
    EXPECT_EQ(target->m_health, c.health) << c.what;
  }
}

TEST_F(ProjectilesTest, CoverTakesTheHit) {
  cActor* p = player(0, 300 * U, 0);
  p->m_health = 100;
  cActor* cover = enemy(113, 0, 310 * U, 0);
  // The player and the cover share one box slot, which links the two.
  p->m_boxSlot = cover->allocBoxSlot();
  cover->m_boxSlot = p->m_boxSlot;
  statics().cActor_probeResult = ProbeResult::ZONE;
  // Makes sure the set-up counts as standing in a marked zone; otherwise the checks below would
  // say nothing about cover.
  ASSERT_TRUE(cActor::isPlayerInMarkedZone());
  cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 0, 300 * U, 0, p, 17, 30, 256, false);
  flyToEnd(shot);
  EXPECT_EQ(p->m_health, 100);
  EXPECT_EQ(cover->m_health, 70);
}

// The aim point lies 300 units beyond the target, so the hit cannot come from arriving there: it
// comes from passing close by.
TEST_F(ProjectilesTest, Kind17HitsInFlightNearItsTarget) {
  player();
  cActor* target = enemy(113, 0, 100 * U, 0);
  cActor* shot = cActor::spawnProjectile(0, 60 * U, 0, 0, 400 * U, 0, target, 17, 30, 256, false);
  // 40 units off: the first frame already hits and ends the flight.
  EXPECT_EQ(flyToEnd(shot), 1);
  EXPECT_EQ(target->m_health, 70);
  EXPECT_EQ(sparks(), 0);
}

// A grenade lies at its aim point from the frame after its flight counter reaches 0, then explodes in the
// 31st frame after that (the second with a wait of 1), hurting by distance.
TEST_F(ProjectilesTest, GrenadesWaitThenHurtByDistance) {
  struct Case {
    const char* what;
    int32_t level, playerType, frames;
  } cases[] = {
      {"a wait of 30", 0, ActorType::PLAYER, 3 + 31},
      {"a wait of 1", 2, ActorType::PLAYER_FLIGHT, 3 + 2},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = player(0, -200 * U, 0);
    p->m_type = c.playerType;
    statics().cGame_level = c.level;
    // Any value but 0 will do, to show that the explosion clears the timer.
    statics().cActor_seenTimer = 9;
    // Three frames of travel at 7680, so the grenade arrives with no remainder.
    const int32_t aimY = 100 * U + 7680 * 3;
    cActor* near = enemy(113, 0, aimY, 0, 300);
    cActor* mid = enemy(113, 75 * U, aimY, 0, 300);
    cActor* far = enemy(113, 0, aimY + 90 * U, 0, 300);
    // The hit chance is 0 and the actors are still hurt: the blast works by distance and makes no
    // roll against the chance.
    cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 0, aimY, 0, nullptr, 10, 100, 0, false);
    // Stops one update short of the explosion, so the checks after the loop catch one that comes
    // too early and the single update after them one that comes too late.
    for (int32_t frame = 1; frame < c.frames; ++frame) {
      shot->updateProjectile();
      if (frame >= 4) {
        EXPECT_EQ((std::vector<int32_t>{shot->m_x, shot->m_y, shot->m_z}), (std::vector<int32_t>{0, aimY, 0}))
            << c.what << " frame " << frame;
      }
    }
    EXPECT_TRUE(inSecondaryList(shot)) << c.what;
    EXPECT_EQ(explosions(), 0) << c.what;
    shot->updateProjectile();
    EXPECT_FALSE(inSecondaryList(shot)) << c.what;
    EXPECT_EQ(explosions(), 1) << c.what;
    EXPECT_EQ(statics().cActor_seenTimer, 0) << c.what;
    // The damage falls evenly from 100 at the centre to 0 at 23040 (90 units). At 75 units it is
    // 3840 * 100 / 23040 = 16, rounded down, which leaves 284; at exactly 90 units nothing is
    // lost.
    EXPECT_EQ((std::vector<int32_t>{near->m_health, mid->m_health, far->m_health}),
              (std::vector<int32_t>{200, 300 - (23040 - 75 * U) * 100 / 23040, 300}))
        << c.what;
  }
}

// The depths 206 and 207 pin the edge: from the burst at 107 units they are 99 and 100 away, and
// only the first is hurt, so the limit itself is outside. The distance counts from the burst, not
// from the aim point at 120.
TEST_F(ProjectilesTest, ShellsHurtThePlayerWithin100Units) {
  for (int32_t playerDepth : {150, 206, 207, 300}) {
    emptyWorld();
    cActor* p = player(0, playerDepth * U, 0);
    p->m_health = p->m_maxHealth = 100;
    cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 0, 120 * U, 0, p, 18, 30, 0, false);
    EXPECT_EQ(flyToEnd(shot), 2) << playerDepth;
    // It moved 7 units before it burst: 100 units from the player at depth 207.
    EXPECT_EQ(countOf(ActorType::EFFECT, 28), 1) << playerDepth;
    EXPECT_EQ(p->m_health < 100, playerDepth <= 206) << playerDepth;
  }
}

// Kind 9 starts at rest and the aim is 2000 units to the side, far more than one frame can turn,
// so the sideways speed after one update is the turn limit itself: 2.5, 3.75 and 5 units a frame.
TEST_F(ProjectilesTest, GuidedMissilesTurnByDifficulty) {
  for (int32_t difficulty : {0, 1, 2}) {
    emptyWorld();
    player();
    statics().cGame_difficulty = static_cast<int8_t>(difficulty);
    cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 2000 * U, 300 * U, 0, nullptr, 9, 30, 256, false);
    shot->updateProjectile();
    EXPECT_EQ(shot->m_vx, (std::vector<int32_t>{640, 960, 1280})[difficulty]) << difficulty;
    EXPECT_LE(shot->m_vy, 1792) << difficulty;
  }
}

TEST_F(ProjectilesTest, GuidedMissilesBlastNearTheirTarget) {
  player(0, 0, 0);
  cActor* target = enemy(113, 0, 160 * U, 0);
  // Without motion since the last frame the target counts as standing still.
  target->m_prevY = target->m_y;
  cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 0, 160 * U, 0, target, 14, 30, 0, false);
  // From 60 units off the first update must not set off the blast; a flight that never ends gives
  // -1 and fails here too.
  EXPECT_GT(flyToEnd(shot), 1);
  EXPECT_EQ(explosions(), 1);
  // The full 30 although the chance is 0: the blast does not depend on the hit roll.
  EXPECT_EQ(target->m_health, 70);
}

// A kind-15 missile starts the player's dodge once; one that met the player in a state that may not
// dodge never does, even after the player leaves that state.
TEST_F(ProjectilesTest, TheMissileDodge) {
  struct Case {
    const char* what;
    int32_t state;
    bool dodges;
    int32_t airborne;
  } cases[] = {
      {"standing", 0, true, 0},
      {"in the air", 28, true, 1},
      {"in state 93", 93, false, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = player(0, 400 * U, 0);
    p->m_prevY = p->m_y;
    p->m_state = c.state;
    statics().cActor_dodgeProjectile = nullptr;
    cGame::resetButtonPrompt();
    // Preset to 1, so that a dodge can be seen clearing the old result.
    statics().cGame_promptSucceeded = 1;
    cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 0, 400 * U, 0, p, 15, 30, 256, false);
    shot->updateProjectile();
    EXPECT_EQ(statics().cActor_dodgeAirborne, c.airborne) << c.what;
    EXPECT_EQ(p->m_state, c.dodges ? PlayerState::DODGE : c.state) << c.what;
    EXPECT_EQ(statics().cActor_dodgeProjectile == shot, c.dodges) << c.what;
    EXPECT_EQ(statics().cGame_promptSucceeded, c.dodges ? 0 : 1) << c.what;
    // The dodge runs its timed press; while it runs the missile starts no second dodge.
    EXPECT_EQ(statics().cGame_promptKind, c.dodges ? 1 : -1) << c.what;
    // The player is put back into a state that allows a dodge, and still none starts: in the first
    // two cases the missile already has its dodge, in the third m_struck bars it.
    p->m_state = PlayerState::STANDING;
    shot->updateProjectile();
    EXPECT_EQ(p->m_state, PlayerState::STANDING) << c.what;
    EXPECT_EQ(shot->m_struck, c.dodges ? 0 : 1) << c.what;
  }
}

TEST_F(ProjectilesTest, BehindTheCameraNothingHappens) {
  for (int32_t kind : {3, 12, 16}) {
    emptyWorld();
    player();
    statics().cGame_cameraY = 200 * U;
    cActor* target = enemy(113, 0, 100 * U, 0);
    cActor* shot = cActor::spawnProjectile(0, 100 * U, 0, 0, 100 * U, 0, target, kind, 30, 256, false);
    // One 256th of a unit behind the camera, the nearest depth that still counts as behind. It is
    // set after the spawn so that the spawn cannot move it.
    shot->m_y = 200 * U - 1;
    EXPECT_EQ(flyToEnd(shot), 1) << kind;
    // Chance 256 and a target right beside the shot would otherwise make a hit certain, so the
    // full health shows that the camera test comes first.
    EXPECT_EQ(target->m_health, 100) << kind;
    EXPECT_EQ(explosions() + sparks(), 0) << kind;
  }
}

TEST_F(ProjectilesTest, WeavingBeamsSwingToOppositeSides) {
  for (int32_t kind : {19, 20}) {
    emptyWorld();
    player();
    cActor* shot = cActor::spawnProjectile(0, 0, 0, 0, 400 * U, 0, nullptr, kind, 30, 0, false);
    shot->updateProjectile();
    shot->updateProjectile();
    // The course runs along x 0, so the sideways position is the swing alone.
    EXPECT_EQ(shot->m_x, shot->m_jitterX) << kind;
    EXPECT_EQ(shot->m_jitterX < 0, kind == 19) << kind;
    EXPECT_NE(shot->m_jitterX, 0) << kind;
  }
}

// spawnBlast shows the explosion and shakes the view but takes no health, even from a targetable
// actor at its centre. Code that wants a blast to hurt must deal the damage itself.
TEST_F(ProjectilesTest, TheBlastHurtsNobody) {
  viewFromOrigin();
  statics().cGame_modelViewDistance = 1800;
  cActor* near = enemy(113, 0, 100 * U, 0);
  near->m_flags = ActorFlags::TARGETABLE;
  cActor::spawnBlast(0, 100 * U, 0, 256, 7, true);
  EXPECT_EQ(explosions(), 1);
  EXPECT_EQ(near->m_health, 100);
  EXPECT_GT(statics().cGame_shakeTimer, 0);
}

}  // namespace
