// Spawners: effects attached or free, explosions (who they hurt, the camera shake), bonus items and
// pickups over ground or none, the large enemy's minions, and the item states.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include <functional>

using namespace actortest;
using worldtest::ScriptedRandom;

namespace {

// Checks what the spawning calls of cActor leave behind: the fields of the new actors, the list
// they join, and the effects on player, enemies, camera and counters. A test builds a small world
// by hand, calls a spawner and usually finds the new actor at the end of the secondary list or of
// the actors of its type. Free effects and explosions are in the secondary list, while an attached
// effect is held by its parent instead. Statics outlive a table row, so the loops empty the world
// or reset counters where a row depends on them.
class ActorSpawnersTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    loadCosTable();
  }
  static std::vector<cActor*> secondaries() {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i))) out.push_back(a);
    return out;
  }
  // Flat ground 10 units high under x, y within 100 units of the origin.
  static void ground() {
    cActor* r = listed(ActorType::SCENERY, 0, 100 * U, 0);
    r->m_shape = 0;
    // The box is the low corner followed by the high corner; giving both the height of 10 units
    // makes it a flat surface.
    r->m_box = intArray({-100 * U, -100 * U, 10 * U, 100 * U, 100 * U, 10 * U});
  }
  // Passing flags 0 gives an enemy that is not targetable, which an explosion leaves unhurt even
  // when mask 1 selects enemies.
  static cActor* enemy(int32_t x, int32_t y, int32_t health = 100, int32_t flags = ActorFlags::TARGETABLE) {
    cActor* e = listed(ActorType::ENEMY_106, x, y, 0);
    e->m_health = health;
    e->m_flags = flags;
    return e;
  }
};

TEST_F(ActorSpawnersTest, AttachedEffectsFollowTheirParentFreeOnesAreListed) {
  cActor* parent = listed(ActorType::ENEMY_106, 5 * U, 6 * U, 7 * U);
  cActor* attached = actor(ActorType::SPARK, 0, 0, 0);
  attached->m_animation = 3;
  attached->m_frame = 2;
  // With a parent the position comes from the parent, and the 1, 2, 3 passed here are ignored. The
  // animation changes from 3 to 1, which is why frame 2 goes back to 0.
  attached->attachTo(parent, 2, 1, 1, 2, 3);
  EXPECT_EQ(parent->m_effect, attached);
  EXPECT_EQ(attached->m_target, parent);
  EXPECT_EQ(std::vector<int32_t>({attached->m_x, attached->m_y, attached->m_z}), std::vector<int32_t>({5 * U, 6 * U, 7 * U}));
  EXPECT_EQ(attached->m_frame, 0);  // a new animation starts over
  EXPECT_FALSE(inSecondaryList(attached));

  cActor* free = actor(ActorType::SPARK, 0, 0, 0);
  // A target is set beforehand so that the null parent can be seen to clear it.
  free->m_target = parent;
  free->attachTo(nullptr, 2, 0, 1, 2, 3);
  EXPECT_EQ(free->m_target, nullptr);
  EXPECT_EQ(std::vector<int32_t>({free->m_x, free->m_y, free->m_z}), std::vector<int32_t>({1, 2, 3}));
  EXPECT_TRUE(inSecondaryList(free));
  for (cActor* a : {attached, free}) {
    EXPECT_EQ(a->m_effectTime, -1);
    EXPECT_EQ(a->m_spriteId, 2);
    EXPECT_TRUE(a->m_active);
  }

  cActor::spawnEffect(1, 2, 3, 512, 9, 4);
  cActor* effect = secondaries().back();
  EXPECT_EQ(std::vector<int32_t>({effect->m_type, effect->m_spriteId, effect->m_x, effect->m_y, effect->m_z,
                                  effect->m_sizeFactor, effect->m_animation}),
            std::vector<int32_t>({61, 9, 1, 2, 3, 512, 4}));
}

TEST_F(ActorSpawnersTest, ExplosionsHurtWhatTheMaskSelectsWithinTheRadius) {
  struct Case {
    const char* what;
    int32_t damage, radius, mask;
    // Health left of: the player, a targetable enemy inside, one not targetable inside, one exactly on
    // the radius, one 299 units away.
    std::vector<int32_t> health;
  } cases[] = {
      {"mask 1: targetable actors only", 30, 50 * U, 1, {100, 70, 100, 100, 100}},
      {"mask 2: the player only", 30, 50 * U, 2, {70, 100, 100, 100, 100}},
      {"mask 3: both", 30, 50 * U, 3, {70, 70, 100, 100, 100}},
      {"damage 0 hurts nothing", 0, 50 * U, 3, {100, 100, 100, 100, 100}},
      {"radius 0 hurts nothing", 30, 0, 3, {100, 100, 100, 100, 100}},
      // (300 units)^2 passes the int range: the reach is taken in 64 bits.
      {"a 300-unit blast reaches 299 units", 30, 300 * U, 1, {100, 70, 100, 70, 70}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = player(0, 0, 0);
    p->m_health = 100;
    EXPECT_GE(cGame::addActor(p), 0);
    statics().cGame_damageFlash = 5;  // taken unscaled
    // The order matches the health columns of the table. The enemy at (30, 40) is exactly 50 units
    // away, 900 + 1600 = 2500, and stays unhurt at radius 50, so the distance must be strictly
    // below the radius.
    std::vector<cActor*> hit = {p, enemy(10 * U, 0), enemy(0, 10 * U, 100, 0), enemy(30 * U, 40 * U),
                                enemy(0, 299 * U)};
    enemy(5 * U, 0, 0);  // no health left: passed over
    // At 256 per unit a 300-unit radius is 76800, whose square 5898240000 is past the int limit of
    // 2147483647. In 32 bits the last row's comparison would go wrong.
    cActor::spawnExplosion(0, 0, 0, 256, 2, false, c.damage, c.radius, c.mask);
    std::vector<int32_t> health;
    for (cActor* a : hit) health.push_back(a->m_health);
    EXPECT_EQ(health, c.health) << c.what;
    const std::vector<cActor*> shown = secondaries();
    ASSERT_FALSE(shown.empty()) << c.what;
    cActor* e = shown.back();
    EXPECT_EQ(std::vector<int32_t>({e->m_type, e->m_spriteId, e->m_sizeFactor, e->m_animation}),
              std::vector<int32_t>({61, 28, 384, 2}))
        << c.what;
  }
}

TEST_F(ActorSpawnersTest, ExplosionsInViewShakeTheCamera) {
  viewFromOrigin();
  // The explosion must be within this distance as well as ahead and on the screen; the last row,
  // at 1801 units, is one too far.
  statics().cGame_modelViewDistance = 1800;
  player(0, 0, 0);
  struct Case {
    const char* what;
    int32_t x, y;
    bool shake;
    int32_t timer, strength;
  } cases[] = {
      // 100 units from the player: 1600 sixteenths; 5760 / 1920 = 3.
      {"ahead, on screen", 0, 100 * U, true, 12, 3},
      {"ahead, 1 unit", 0, U, true, 12, 5760 / (16 + 320)},
      {"damage 0 still shakes", 0, 100 * U, true, 12, 3},
      {"not asked", 0, 100 * U, false, 0, 0},
      {"off the screen's side", 1000 * U, 100 * U, true, 0, 0},
      {"behind the camera", 0, -10 * U, true, 0, 0},
      {"beyond the shape draw distance", 0, 1801 * U, true, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared for each row, since a row that must not shake would otherwise show the values left
    // by the one before.
    statics().cGame_shakeTimer = statics().cGame_shakeStrength = 0;
    // Damage and radius are 0 in all rows, so the shake does not depend on anyone being hurt.
    cActor::spawnExplosion(c.x, c.y, 0, 256, 0, c.shake, 0, 0, 3);
    EXPECT_EQ(statics().cGame_shakeTimer, c.timer) << c.what;
    // The strength is stored with 8 fractional bits and falls with distance: 1 unit away gives
    // 5760 / 336 = 17, and 100 units away gives 5760 / 1920 = 3.
    EXPECT_EQ(statics().cGame_shakeStrength, c.strength << 8) << c.what;
  }
}

TEST_F(ActorSpawnersTest, BonusItemsRestOnTheGroundOrKeepTheirHeight) {
  ground();
  cActor* carrier = listed(ActorType::ENEMY_106);
  carrier->spawnBonusItem(0, 0, 50 * U, 300, 0);
  EXPECT_TRUE(listedOfType(ActorType::ITEM).empty()) << "no bonus flag, no item";
  carrier->m_flags = ActorFlags::CARRIES_BONUS;
  struct Case {
    const char* what;
    bool onGround;
    int32_t x, animation;
    int32_t z, state;
    std::vector<int32_t> slot;  // whole units
  } cases[] = {
      {"animation 0 over ground", false, 0, 0, 10 * U, 1, {-40, -40, -80, 40, 40, 100}},
      {"animation 2", false, 0, 2, 10 * U, 3, {-40, -40, -80, 40, 40, 100}},
      {"any other animation", false, 0, 7, 10 * U, 5, {-40, -40, -80, 40, 40, 100}},
      {"standing on the ground", true, 0, 0, 10 * U, 1, {-40, -40, 10, 40, 40, 100}},
      {"over no ground the height stays", false, 500 * U, 0, 50 * U, 1, {460, -40, -40, 540, 40, 140}},
  };
  for (const Case& c : cases) {
    if (c.onGround)
      carrier->spawnBonusItemOnGround(c.x, 0, 50 * U, 300, c.animation);
    else
      carrier->spawnBonusItem(c.x, 0, 50 * U, 300, c.animation);
    cActor* item = listedOfType(ActorType::ITEM).back();
    // The state follows from the animation: 0 gives state 1, 2 gives state 3, and the 7 tried here
    // falls to state 5.
    EXPECT_EQ(std::vector<int32_t>({item->m_spriteId, item->m_x, item->m_z, item->m_sizeFactor, item->m_animation,
                                    item->m_state}),
              std::vector<int32_t>({29, c.x, c.z, 300, c.animation, c.state}))
        << c.what;
    std::vector<int32_t> slot;
    for (int32_t v : ints(slotBoxOf(item))) slot.push_back(v / U);
    // The box reaches 40 units sideways and 90 up and down from the item: at height 10 that is -80
    // to 100, at height 50 it is -40 to 140. spawnBonusItemOnGround raises the lower edge to the
    // ground's 10 and keeps the top at 100.
    EXPECT_EQ(slot, c.slot) << c.what;
  }
}

TEST_F(ActorSpawnersTest, PickupsFlyOutEvenlyOrWait) {
  ground();
  // The scripted answer 0 fixes the direction of the first pickup; with a real random start the
  // four velocities could not be compared exactly.
  ScriptedRandom::answers = {0};
  cActor::dropPickups(0, 0, 50 * U, 4);
  const std::vector<cActor*> four = listedOfType(ActorType::ITEM);
  ASSERT_EQ(four.size(), 4u);
  // The pickups share the full circle evenly, and each leaves at 2048, which is 8 units.
  const int32_t expected[4][2] = {{2048, 0}, {0, 2048}, {-2048, 0}, {0, -2048}};  // a quarter turn apart
  for (int k = 0; k < 4; ++k) {
    cActor* p = four[k];
    EXPECT_EQ(std::vector<int32_t>({p->m_vx, p->m_vy, p->m_timer}), std::vector<int32_t>({expected[k][0], expected[k][1], 0}))
        << k;
    // The height is the ground's 10 units less 40, giving -30, and not the 50 that was passed in.
    EXPECT_EQ(std::vector<int32_t>({p->m_spriteId, p->m_animation, p->m_state, p->m_sizeFactor, p->m_z}),
              std::vector<int32_t>({7, 10, 26, 256, -30 * U}))
        << k;
  }

  cActor::dropPickups(500 * U, 0, 50 * U, 1);
  cActor* one = listedOfType(ActorType::ITEM).back();
  EXPECT_EQ(std::vector<int32_t>({one->m_vx, one->m_vy, one->m_timer}), std::vector<int32_t>({0, 0, 8}));
  EXPECT_EQ(one->m_z, 50 * U) << "over no ground the height stays";
  std::vector<int32_t> slot;
  for (int32_t v : ints(slotBoxOf(one))) slot.push_back(v / U);
  EXPECT_EQ(slot, (std::vector<int32_t>{460, -40, -40, 540, 40, 140}));
}

TEST_F(ActorSpawnersTest, ScoredLevelsCountInsteadOfDropping) {
  ShortArray* scores = newArray<ShortArray>(3);
  statics().cGame_levelCounters = scores;
  struct Case {
    const char* what;
    int32_t level, count;
    bool alternate;
    int32_t score, dropped;
  } cases[] = {
      {"level 7 scores once whatever the count", 7, 3, false, 1, 0},
      {"level 2 drops", 2, 2, false, 0, 2},
      {"the alternate mode drops nothing", 2, 2, true, 0, 0},
      {"count 0 drops nothing", 2, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    scores->data()[1] = 0;
    statics().cGame_level = c.level;
    statics().cGame_alternateMode = c.alternate;
    cActor::dropPickups(0, 0, 0, c.count);
    EXPECT_EQ(scores->data()[1], c.score) << c.what;
    EXPECT_EQ(static_cast<int32_t>(listedOfType(ActorType::ITEM).size()), c.dropped) << c.what;
  }
}

TEST_F(ActorSpawnersTest, MinionsFillTheFreeSummonSlots) {
  player(0, 1000 * U, 0);
  cActor* boss = listed(ActorType::LARGE_ENEMY, 7 * U, 2000 * U, 0);
  GameStatics& s = statics();
  s.cActor_summonSlotCount = 3;
  BoolArray* used = newArray<BoolArray>(3);
  s.cActor_summonUsed = used;
  ObjectArray* actors = newObjectArray(3);
  s.cActor_summonActors = actors;
  s.cActor_summonX = intArray({-100 * U, 0, 100 * U});
  // Slot 1 is taken beforehand and counted in cActor_summonLive below, so the two agree. The boss
  // then fills slots 0 and 2, and the live count ends at 3.
  s.cActor_summonUsed->data()[1] = true;
  s.cActor_summonLive = 1;
  putSprite(47, sprite(boxModel(50, 10)));
  boss->spawnMinions();
  const std::vector<cActor*> minions = listedOfType(ActorType::MINION);
  ASSERT_EQ(minions.size(), 2u);
  const int32_t slots[] = {0, 2};
  for (int k = 0; k < 2; ++k) {
    cActor* m = minions[k];
    const int32_t slot = slots[k];
    // Minions start at the boss's x and y, 160 units up. The target x is the slot's own value, not
    // shifted by the boss's 7 units, and the target y is 150 units past the player's 1000.
    EXPECT_EQ(std::vector<int32_t>({m->m_x, m->m_y, m->m_z, m->m_targetX, m->m_targetY, m->m_targetZ}),
              std::vector<int32_t>({7 * U, 2000 * U, 160 * U, IntArray::get(s.cActor_summonX, slot), 1150 * U, 160 * U}))
        << slot;
    // The size comes from sprite 47 although the minion wears sprite 46: the 100 units of
    // m_senseRange over a frame 50 wide give 2, which is 512 where 256 means 1:1.
    EXPECT_EQ(std::vector<int32_t>({m->m_spriteId, m->m_senseRange, m->m_sizeFactor, m->m_summonSlot, m->m_health,
                                    m->m_animation, m->m_state, m->m_jitterZ}),
              std::vector<int32_t>({46, 100 * U, 512, slot, 300, 1, 1, 0}))
        << slot;
    EXPECT_TRUE(BoolArray::get(s.cActor_summonUsed, slot));
    EXPECT_EQ(ObjectArray::get(s.cActor_summonActors, slot), m);
  }
  EXPECT_EQ(s.cActor_summonLive, 3);

  // Without a frame to measure by, a minion is drawn 1:1 (logged).
  putSprite(47, nullptr);
  // Called directly, because all three slots are taken by now and spawnMinions would find none
  // free.
  boss->spawnMinion(0, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(listedOfType(ActorType::MINION).back()->m_sizeFactor, 256);
  EXPECT_TRUE(m_log.contains("no frame of sprite 47"));
}

TEST_F(ActorSpawnersTest, ItemStates) {
  cActor* p = player();
  // Item 10 restores 200 health up to this maximum: from 450 it would reach 650 and stops at 600,
  // while from 300 the full 200 shows.
  p->m_maxHealth = 600;
  // The before step runs right ahead of its own row's collectItem, so rows can share the same
  // statics. Gauge upgrade level 3 is not undone and stays set for later rows, so the row that
  // checks the cap of 25 has to come before it.
  struct Case {
    const char* what;
    int32_t kind;
    std::function<void()> before;
    std::function<void(cActor*)> check;
  } cases[] = {
      {"2: the gauge by 5", 2, [] { statics().cActor_gauge = 10; },
       [](cActor*) {
         EXPECT_EQ(statics().cActor_gauge, 15);
         EXPECT_TRUE(statics().cActor_specialReady);
       }},
      {"4: the gauge at its cap stays", 4, [] { statics().cActor_gauge = 25; },
       [](cActor*) { EXPECT_EQ(statics().cActor_gauge, 25); }},
      {"2: the cap of gauge upgrade 3", 2,
       [] {
         // Entry 1 raises the gauge's cap from 25 to 99, so 97 + 5 = 102 is cut to 99.
         statics().cGame_upgradeLevels->data()[1] = 3;
         statics().cActor_gauge = 97;
       },
       [](cActor*) { EXPECT_EQ(statics().cActor_gauge, 99); }},
      {"6: the heat down by 210, not below 0, the player flashes", 6, [] { statics().cGame_playerGauge = 100; },
       [p](cActor*) {
         EXPECT_EQ(statics().cGame_playerGauge, 0);
         EXPECT_EQ(p->m_counter, 20);
         EXPECT_EQ(statics().cGame_playerFlashPalette, 4);
       }},
      {"8: the shield", 8, [] {}, [](cActor*) { EXPECT_EQ(statics().cActor_shieldHits, 4); }},
      {"10: 150 below the maximum fills it", 10, [p] { p->m_health = 450; },
       [p](cActor*) { EXPECT_EQ(p->m_health, 600); }},
      {"10: 200 more", 10, [p] { p->m_health = 300; }, [p](cActor*) { EXPECT_EQ(p->m_health, 500); }},
      {"13: its animation", 13, [] {}, [](cActor* item) { EXPECT_EQ(item->m_animation, 6); }},
      {"15: its animation", 15, [] {}, [](cActor* item) { EXPECT_EQ(item->m_animation, 9); }},
      {"23: animation 10", 23, [] {}, [](cActor* item) { EXPECT_EQ(item->m_animation, 10); }},
      {"9: nothing more", 9, [] {}, [](cActor* item) { EXPECT_EQ(item->m_animation, 2); }},
      {"27: counted toward the next step, the item leaves", 27, [] { statics().cGame_progressPoints = 0; },
       [](cActor* item) {
         EXPECT_EQ(statics().cGame_progressPoints, 1);
         EXPECT_FALSE(inDrawList(item));
       }},
      {"27: the step reached", 27,
       [] {
         // Starting one short of the step's value lets a single item complete it: the progress
         // points return to 0 and one upgrade point is gained.
         statics().cGame_progressPoints = cGame::getProgressTableValue() - 1;
         statics().cGame_upgradePoints = 0;
       },
       [](cActor*) {
         EXPECT_EQ(statics().cGame_progressPoints, 0);
         EXPECT_EQ(statics().cGame_upgradePoints, 1);
       }},
  };
  for (const Case& c : cases) {
    cActor* item = listed(ActorType::ITEM);
    // A known starting animation shows which kinds change it: kind 9 leaves the 2, while 13, 15
    // and 23 replace it.
    item->m_animation = 2;
    c.before();
    item->collectItem(c.kind);
    EXPECT_EQ(item->m_state, c.kind) << c.what;
    c.check(item);
    // Kind 27 leaves the draw list during collectItem itself; the other kinds stay listed in their
    // new state.
    if (c.kind != 27) {
      EXPECT_TRUE(inDrawList(item)) << c.what;
    }
  }
}

}  // namespace
