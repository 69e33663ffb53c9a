// Damage: each type's guards, sparks and counters, the bosses' phases and pools, the player's shield,
// exemptions, scaling and reactions, the threshold script, the aimed shot's blast and hits without a
// source.
#include "tests/game/actor/support/ActorCoreSupport.h"


#include <functional>
#include <string>

using namespace actortest;

namespace {

// Every test here goes through cActor::takeDamage and reads the result from the actor hit, the
// secondary actor list and the shared statics. Tests that loop over a table must undo what one
// case leaves in those statics before the next case reads them.
class ActorDamageTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    // Six entries are needed because the blast test writes the levels at indices 4 and 5 through
    // this same array.
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
    cGame::stubCalls().clear();
  }
  // Current and maximum health start equal, so a case gives one number for both. The fixed place
  // at 10, 20, 30 units is relied on by the checks of where a spark appears and by the dodge,
  // which needs the actor to the right of a player at 0.
  static cActor* target(int32_t type, int32_t health, int32_t state = 0, int32_t flags = 0) {
    cActor* a = listed(type, 10 * U, 20 * U, 30 * U);
    a->m_health = a->m_maxHealth = health;
    a->m_state = state;
    a->m_flags = flags;
    return a;
  }
  // Stands at 1, 2, 3 units, away from the target, so a spark's coordinates show whether they came
  // from the source or from the actor hit. Variant and damage are left for the test to set.
  static cActor* source(int32_t type = ActorType::PROJECTILE, int32_t kind = 0) {
    cActor* s = actor(type, 1 * U, 2 * U, 3 * U);
    s->m_projectileKind = kind;
    return s;
  }
  // Counts by walking the secondary list and skipping null entries. A spark a test builds itself
  // with actor() is not counted, which lets a case start with an effect attached and still expect
  // 0 new ones.
  static int32_t sparks() {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == ActorType::SPARK;
    return n;
  }
};

// Each row is one hit on a freshly built actor. The reduced hits divide by 64: 640 / 64 = 10, so
// 1000 falls to 990, while the same 640 in an open state leaves 360. The counter of 20 is expected
// where the full hit lands on these types and stays 0 on the walking holder's reduced one.
TEST_F(ActorDamageTest, HitsByType) {
  struct Case {
    const char* what;
    // A function and not a ready actor, because the loop empties the world before each case and
    // the actor must be built after that.
    std::function<cActor*()> make;  // the actor hit
    int32_t amount;
    bool withSource;
    int32_t health, sparks;
    // Extra checks for one row, run last; nullptr means health and spark count are enough.
    std::function<void(cActor*)> check;
  } cases[] = {
      {"an enemy at 0 takes no hit and makes no spark", [] { return target(106, 0); }, 50, true, 0, 0, nullptr},
      {"an enemy loses the amount, one spark", [] { return target(106, 100); }, 30, true, 70, 1, nullptr},
      {"never below 0", [] { return target(124, 10); }, 30, true, 0, 1, nullptr},
      {"a type-102 actor at 0 still sparks", [] { return target(102, 0); }, 30, true, 0, 1, nullptr},
      {"a spark only while there is none", [] {
         // The attached spark has to be set before the hit: it is what keeps a second one from
         // being made, so the count stays 0 although the health still drops by 30.
         cActor* a = target(110, 100);
         a->m_effect = actor(ActorType::SPARK, 0, 0, 0);
         return a;
       }, 30, true, 70, 0, nullptr},
      {"the walking holder keeps UNHURT from its construction", [] { return target(127, 1000, 5, ActorFlags::UNHURT); },
       640, true, 1000, 1, nullptr},
      {"the walking holder below state 18 takes a 64th", [] { return target(127, 1000, 5); }, 640, true, 990, 1,
       [](cActor* a) { EXPECT_EQ(a->m_counter, 0); }},
      {"the walking holder from state 18 takes it all", [] { return target(127, 1000, 18); }, 640, true, 360, 1,
       [](cActor* a) { EXPECT_EQ(a->m_counter, 20); }},
      {"the junction walker outside state 20 takes a 64th", [] { return target(108, 1000, 3); }, 640, true, 990, 1,
       nullptr},
      {"the junction walker in state 20 takes it all", [] { return target(108, 1000, 20); }, 640, true, 360, 1,
       [](cActor* a) { EXPECT_EQ(a->m_counter, 20); }},
      {"a minion flashes, no spark", [] { return target(113, 300); }, 100, true, 200, 0,
       [](cActor* a) { EXPECT_EQ(a->m_counter, 20); }},
      {"UNHURT: the type's spark, nothing more", [] { return target(116, 100, 0, ActorFlags::UNHURT); }, 30, true, 100,
       1, nullptr},
      {"a type without rules loses the amount", [] { return target(150, 100); }, 30, true, 70, 0, nullptr},
      {"the threshold crossed runs its script, this hit still counts",
       [] {
         // The first table entry is the threshold and the second the script. A hit of 50 leaves
         // 50, under 60, and starts script 7; the next row's hit of 30 leaves 70 and starts
         // nothing. Maximum health is 100 here, so the two rows do not tell an absolute threshold
         // from a percentage.
         cActor* a = target(106, 100, 0, ActorFlags::THRESHOLD_SCRIPT);
         a->m_damageTable = worldtest::shortArray({60, 7, 0, 0, 0, 0});
         return a;
       },
       50, true, 50, 1,
       [](cActor* a) {
         // Position -1 with no wait is the script set up but not yet advanced, so takeDamage
         // selects the script and leaves its steps to later.
         EXPECT_EQ(std::vector<int32_t>({a->m_script, a->m_scriptPos, a->m_scriptWait}), std::vector<int32_t>({7, -1, 0}));
         // The two flags change places: the threshold flag goes, so the script cannot be started a
         // second time by it, and UNHURT comes on for the hits that follow.
         EXPECT_EQ(a->m_flags & (ActorFlags::UNHURT | ActorFlags::THRESHOLD_SCRIPT), ActorFlags::UNHURT);
       }},
      {"the threshold not reached", [] {
         cActor* a = target(106, 100, 0, ActorFlags::THRESHOLD_SCRIPT);
         a->m_damageTable = worldtest::shortArray({60, 7, 0, 0, 0, 0});
         return a;
       }, 30, true, 70, 1, [](cActor* a) { EXPECT_EQ(a->m_script, 0); }},
      {"the threshold flag without a table: no script", [] { return target(106, 100, 0, ActorFlags::THRESHOLD_SCRIPT); },
       30, true, 70, 1,
       [](cActor* a) {
         // Without a table the flag must survive as it was, neither spent nor swapped for UNHURT,
         // even though the hit itself costs its 30.
         EXPECT_EQ(a->m_script, 0);
         EXPECT_EQ(a->m_flags, ActorFlags::THRESHOLD_SCRIPT);
       }},
      {"a block hit by kind 0 while only kind 13 hurts it", [] { return target(8, 100, 0, ActorFlags::HURT_BY_KIND_13_ONLY); },
       30, true, 100, 0, nullptr},
      {"the same block hit without a source", [] { return target(8, 100, 0, ActorFlags::HURT_BY_KIND_13_ONLY); }, 30,
       false, 70, 1, nullptr},
      {"a block at 0", [] { return target(8, 0); }, 30, true, 0, 0, nullptr},
      {"a structure: no spark", [] { return target(12, 100); }, 30, true, 70, 0, nullptr},
      {"an enemy hit without a source: its spark at the enemy", [] { return target(106, 100); }, 30, false, 70, 1,
       [](cActor* a) {
         // With no source to take a place from, the spark uses the target's own coordinates, and
         // the target keeps a pointer to it in m_effect.
         cActor* spark = a->m_effect;
         ASSERT_NE(spark, nullptr);
         EXPECT_EQ(std::vector<int32_t>({spark->m_x, spark->m_y, spark->m_z}), std::vector<int32_t>({10 * U, 20 * U, 30 * U}));
       }},
      {"the two-part enemy in state 17 takes the hit twice", [] { return target(119, 1000, 17); }, 100, true, 800, 1,
       [](cActor* a) { EXPECT_EQ(a->m_counter, 20); }},
      {"the two-part enemy outside its open states takes nothing", [] { return target(119, 1000, 3); }, 100, true,
       1000, 0, nullptr},
      {"the large enemy at home waiting dodges instead", [] {
         // The dodge depends on this whole set-up: the cosine table loaded, a player to move away
         // from, state 2 and a home in the same unit as the actor. The player at x 0 is left of
         // the actor at 10 units.
         loadCosTable();
         player(0, 0, 0);
         cActor* a = target(118, 5000, 2);
         // Fills the low eight bits of y, giving the last raw value of the same unit. A y of 5120,
         // for example, gives 5375, and both are 20 after a shift by eight, so home is compared by
         // whole units and not by raw equality.
         a->m_homeY = a->m_y + 255 - (a->m_y & 255);  // the same whole unit
         // Starts away from 0 so that the expected 0 proves the dodge resets the timer.
         a->m_timer = 9;
         return a;
       }, 100, true, 5000, 0, [](cActor* a) {
         // Away from the player on its left: the dodge's animation toward -x, from its first frame.
         EXPECT_EQ(std::vector<int32_t>({a->m_state, a->m_timer, a->m_facing, a->m_animation}),
                   std::vector<int32_t>({27, 0, 2, 5}));
       }},
      {"the large enemy in state 27", [] { return target(118, 5000, 27); }, 100, true, 5000, 0, nullptr},
  };
  for (const Case& c : cases) {
    // Clears the actors and sparks of the previous row, otherwise sparks() would add them to this
    // one.
    emptyWorld();
    cGame::stubCalls().clear();
    cActor* a = c.make();
    cActor::takeDamage(a, c.amount, c.withSource ? source() : nullptr);
    EXPECT_EQ(a->m_health, c.health) << c.what;
    EXPECT_EQ(sparks(), c.sparks) << c.what;
    if (c.check) c.check(a);
  }
}

// Sounds are compared as queued commands, with the number after the @ being the channel. The list
// is compared in order, so for the charging player the new sound must be queued before the stop of
// channel 2.
TEST_F(ActorDamageTest, HitSounds) {
  BraeLibPlayer::initSound(30);
  statics().cGame_effectsOn = 1;
  statics().cGame_musicOn = 1;
  struct Case {
    const char* what;
    // May also set the shield count, which is why the loop puts it back to 0 after each hit.
    std::function<cActor*()> make;
    std::vector<std::string> sounds;
  } cases[] = {
      {"an enemy: channel 2 first", [] { return target(106, 100); }, {"play 20@2"}},
      {"an enemy at 0 makes none", [] { return target(106, 0); }, {}},
      {"a minion: channel 1 first", [] { return target(113, 300); }, {"play 20@1"}},
      {"a drone makes none", [] { return target(102, 50); }, {}},
      {"the player", [] { return target(20, 100); }, {"play 19@1"}},
      {"the player in a state without harm makes none", [] { return target(20, 100, 88); }, {}},
      {"the player charging: its charge sound stops, the release takes the hit's channel",
       [] { return target(20, 100, 33); }, {"play 14@1", "stop@2"}},
      {"form 24 shielded still sounds", [] {
         statics().cActor_shieldHits = 2;
         return target(24, 100);
       }, {"play 19@1"}},
      {"form 25 shielded makes none", [] {
         statics().cActor_shieldHits = 2;
         return target(25, 100);
       }, {}},
  };
  for (const Case& c : cases) {
    cActor* a = c.make();
    // The player pointer follows the type of the actor hit, so an enemy row runs with no player
    // and a player row with the target itself as the player.
    statics().cActor_player = cActor::isPlayerType(a->m_type) ? a : nullptr;
    cActor::takeDamage(a, 10, source());
    // The expected lists do not build up from row to row, so queuedSounds must hand over just what
    // was queued since it was last asked.
    EXPECT_EQ(queuedSounds(), c.sounds) << c.what;
    // Forms 24 and 25 set two shield hits while being built; left over, these would change a later
    // row.
    statics().cActor_shieldHits = 0;
  }
}

// A block differs from an enemy here: the enemy keeps one spark while it has it, the block makes a
// new one per hit and points m_effect at the newest.
TEST_F(ActorDamageTest, ABlockSparksAtItsNearFaceWithEveryHit) {
  cActor* block = target(8, 100);
  // The second entry, 15 units, is the face the spark must lie on. The spark's x and z are taken
  // from the shot, 1 and 3 units, so the expected place mixes both actors.
  block->m_box = intArray({0, 15 * U, 0, 20 * U, 25 * U, 40 * U});
  cActor* shot = source();
  cActor::takeDamage(block, 10, shot);
  cActor* first = block->m_effect;
  cActor::takeDamage(block, 10, shot);
  // The first spark is still in the list, so two are counted after two hits, and only the pointer
  // has moved on.
  EXPECT_NE(block->m_effect, first);
  EXPECT_EQ(sparks(), 2);
  cActor* spark = block->m_effect;
  EXPECT_EQ(std::vector<int32_t>({spark->m_x, spark->m_y, spark->m_z}), std::vector<int32_t>({1 * U, 15 * U, 3 * U}));
  EXPECT_EQ(std::vector<int32_t>({spark->m_spriteId, spark->m_animation, spark->m_effectTime}),
            std::vector<int32_t>({2, 1, -1}));
  EXPECT_EQ(block->m_health, 80);
}

// A hit that starts above a mark and ends below it sets one phase flag, the highest one passed.
// From 3760 a hit of 1300 ends at 2460, below the second mark too, yet sets the first flag alone.
// From 3750 the same hit sets the second, so 3750 itself no longer counts as above the first mark.
// From 1250 nothing is left to set.
TEST_F(ActorDamageTest, LargeEnemyPhasesOnePerHit) {
  struct Case {
    int32_t health, amount;
    int8_t phases[3];
  } cases[] = {
      {3800, 100, {1, 0, 0}},
      {3760, 1300, {1, 0, 0}},
      {3750, 1300, {0, 1, 0}},
      {2600, 2000, {0, 1, 0}},
      {1300, 100, {0, 0, 1}},
      {1250, 100, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    GameStatics& s = statics();
    // The flags outlive a hit, so they are cleared per row to show just what this hit set.
    s.cActor_bossPhase1 = s.cActor_bossPhase2 = s.cActor_bossPhase3 = 0;
    // State 5 and a home ten units away keep the boss from dodging, which would cost it no health
    // and hide the phases.
    cActor* boss = target(118, c.health, 5);
    boss->m_homeY = boss->m_y + 10 * U;
    cActor::takeDamage(boss, c.amount, source());
    EXPECT_EQ(std::vector<int>({s.cActor_bossPhase1, s.cActor_bossPhase2, s.cActor_bossPhase3}),
              std::vector<int>({c.phases[0], c.phases[1], c.phases[2]}))
        << c.health << " hit for " << c.amount;
    // The amount is never cut at a mark: the boss loses it in full even when it passes two of
    // them.
    EXPECT_EQ(boss->m_health, c.health - c.amount);
  }
}

// Each part has a pool of its own that falls beside the boss's health, and the player's column
// decides which pool is drawn on. Emptying a pool moves the boss to that part's state and
// animation, 14 for the left and 15 for the right.
TEST_F(ActorDamageTest, TwoPartEnemyPoolsBreakTheirParts) {
  GameStatics& s = statics();
  // With cells 100 units wide the column is the player's x divided by 100: 150 gives column 1 and
  // 350 gives column 3.
  s.cActor_partCellWidth = s.cActor_partCellDepth = 100 * U;
  cActor* p = player(150 * U, 0, 0);  // column 1: the left part is open
  cActor* boss = target(119, 10000, 2);
  // 150 outlasts one hit of 100 and not two: 50 is left after the first, then -50. The pool is not
  // held at 0, and the part breaks on the hit that takes it there.
  s.cActor_partPoolLeft = 150;
  cActor::takeDamage(boss, 100, source());
  EXPECT_EQ(s.cActor_partPoolLeft, 50);
  EXPECT_EQ(boss->m_state, 2);
  cActor::takeDamage(boss, 100, source());
  EXPECT_EQ(s.cActor_partPoolLeft, -50);
  EXPECT_EQ(std::vector<int32_t>({boss->m_state, boss->m_animation}), std::vector<int32_t>({14, 14}));
  // Two hits of 100 from 10000: drawing on the pool does not double the cost to health, unlike the
  // hit taken in state 17.
  EXPECT_EQ(boss->m_health, 9800);

  p->m_x = 350 * U;  // column 3: the right part
  // The left part's break left the boss in state 14, so it is put into another state before the
  // right pool is tried.
  boss->m_state = 5;
  // Exactly one hit's worth: the pool ends at 0, which shows that reaching 0 is enough to break
  // the part.
  s.cActor_partPoolRight = 100;
  cActor::takeDamage(boss, 100, source());
  EXPECT_EQ(std::vector<int32_t>({s.cActor_partPoolRight, boss->m_state, boss->m_animation}),
            std::vector<int32_t>({0, 15, 15}));
}

// Scaling is by percent: 15 at 120 % costs 18 and 100 at 110 % costs 110. The rows start from 1000
// health, so 985 means an unscaled 15 and 1000 means the hit was refused.
TEST_F(ActorDamageTest, ThePlayer) {
  struct Case {
    const char* what;
    int32_t type, state, amount;
    // Runs after the loop has reset the switches and before the player is built, so a row states
    // only what differs from the defaults.
    std::function<void()> before;
    std::function<cActor*()> source;
    int32_t health;
    std::vector<int32_t> states;  // the state setters' calls
  } cases[] = {
      {"difficulty 2: 15 costs 18, the HUD flashes", 20, 0, 15, [] { statics().cGame_difficulty = 2; },
       [] { return source(); }, 982, {}},
      {"difficulty 1: 110 %", 20, 0, 100, [] { statics().cGame_difficulty = 1; }, [] { return source(); }, 890, {}},
      {"during the HUD flash the hit is unscaled", 20, 0, 15,
       [] {
         statics().cGame_difficulty = 2;
         // A flash still running turns the scaling off, so 15 costs 15 even at difficulty 2.
         statics().cGame_damageFlash = 3;
       },
       [] { return source(); }, 985, {}},
      {"a scripted event protects", 24, 0, 15, [] { statics().cGame_scriptedEventRunning = 1; },
       [] { return source(); }, 1000, {}},
      {"states without harm", 20, 88, 15, [] {}, [] { return source(); }, 1000, {}},
      {"state 26: a hazard of variant 0 hurts", 20, 26, 15, [] {},
       [] {
         // The variant is the first parameter: in state 26 a hazard with 0 gets through and one
         // with 2 does not.
         cActor* h = source(ActorType::HAZARD);
         h->m_params = worldtest::shortArray({0});
         return h;
       },
       985, {}},
      {"state 26: a hazard of another variant does not", 20, 26, 15, [] {},
       [] {
         cActor* h = source(ActorType::HAZARD);
         h->m_params = worldtest::shortArray({2});
         return h;
       },
       1000, {}},
      {"state 26: no source does not", 20, 26, 15, [] {}, [] { return nullptr; }, 1000, {}},
      {"a kind-15 shot", 20, 0, 15, [] {}, [] { return source(ActorType::PROJECTILE, 15); }, 985, {16}},
      {"state 33 goes to 35", 20, 33, 15, [] {}, [] { return source(); }, 985, {35}},
      {"state 97 goes to 98", 20, 97, 15, [] {}, [] { return source(); }, 985, {98}},
      {"a kind-21 shot", 20, 0, 15, [] {}, [] { return source(ActorType::PROJECTILE, 21); }, 985, {94}},
      {"a kind-21 shot in state 94", 20, 94, 15, [] {}, [] { return source(ActorType::PROJECTILE, 21); }, 985, {}},
      {"a kind-21 shot without a source is no shot", 20, 0, 15, [] {}, [] { return nullptr; }, 985, {}},
      {"form 24: state 2097 goes to 2098", 24, 2097, 15, [] {}, [] { return source(); }, 985, {2098}},
      {"form 25: state 1097 goes to 1098", 25, 1097, 15, [] {}, [] { return source(); }, 985, {1098}},
      {"debug invulnerability", 25, 0, 15, [] { statics().cGame_debugInvulnerable = 1; }, [] { return source(); },
       1000, {}},
  };
  for (const Case& c : cases) {
    GameStatics& s = statics();
    // Rows switch these on in their set-up, and the flash is left running by a hit; without the
    // reset one row would scale or refuse the next row's damage.
    s.cGame_difficulty = 0;
    s.cGame_damageFlash = 0;
    s.cGame_scriptedEventRunning = 0;
    s.cGame_debugInvulnerable = 0;
    cGame::stubCalls().clear();
    c.before();
    cActor* p = target(c.type, 1000, c.state);
    s.cActor_player = p;
    cActor::takeDamage(p, c.amount, c.source());
    EXPECT_EQ(p->m_health, c.health) << c.what;
    std::vector<int32_t> states;
    // Compares the state before and after, so setting the state it already had looks the same as
    // setting none. That is what the kind-21 row in state 94 expects: an empty list.
    if (p->m_state != c.state) states.push_back(p->m_state);
    EXPECT_EQ(states, c.states) << c.what;
    // The charged release takes the flash palette and the counter for its own charge.
    const bool released = (c.type == ActorType::PLAYER && (p->m_state == 35 || p->m_state == 98)) ||
                          (c.type == ActorType::PLAYER_FLIGHT && p->m_state == 2098) || p->m_state == 1098;
    // The flash checks apply to rows that lost health unscaled. Refused hits, state 26, the other
    // difficulties and charged releases are left out, the releases because they use these fields
    // themselves.
    if (c.health < 1000 && c.state != 26 && !s.cGame_difficulty && !released) {
      EXPECT_EQ(s.cGame_damageFlash, 11) << c.what;
      EXPECT_EQ(s.cGame_playerFlashPalette, 1) << c.what;
      EXPECT_EQ(p->m_counter, 20) << c.what;
    }
  }
}

// The count is noted after each hit: 4 falls to 2 at once, then 1, then 0. The fourth hit meets an
// empty shield and is the one that costs health, 1000 - 10 = 990.
TEST_F(ActorDamageTest, TheShieldAbsorbsThreeHits) {
  cActor* p = target(ActorType::PLAYER_SIDE_FLIGHT, 1000);
  statics().cActor_player = p;
  statics().cActor_shieldHits = 4;
  std::vector<int32_t> shield;
  for (int k = 0; k < 4; ++k) {
    cActor::takeDamage(p, 10, source());
    shield.push_back(statics().cActor_shieldHits);
  }
  EXPECT_EQ(shield, (std::vector<int32_t>{2, 1, 0, 0}));
  EXPECT_EQ(p->m_health, 990);
}

// The shot sets off a blast when its own damage equals the player's current aimed damage. The row
// with 200 is therefore an ordinary hit of 100.
TEST_F(ActorDamageTest, TheAimedShotSetsOffABlast) {
  GameStatics& s = statics();
  s.cGame_upgradeLevels->data()[4] = 1;  // aimed damage 400
  s.cGame_upgradeLevels->data()[5] = 3;  // blast radius 300 units
  struct Case {
    const char* what;
    int32_t shotDamage;
    int32_t targetFlags;
    bool blast;
  } cases[] = {
      {"the current aimed damage", 400, 0, true},
      {"another damage", 200, 0, false},
      {"a target only kind 13 hurts starts none", 400, ActorFlags::HURT_BY_KIND_13_ONLY, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // The three enemies share y and z and differ in x alone, so the distance is simply 0, 299 or
    // 300 units. At exactly 300 the far one is already outside.
    cActor* hit = target(106, 1000, 0, c.targetFlags | ActorFlags::TARGETABLE);
    cActor* near = target(106, 1000, 0, ActorFlags::TARGETABLE);
    near->m_x += 299 * U;  // inside the 300-unit radius
    cActor* far = target(106, 1000, 0, ActorFlags::TARGETABLE);
    far->m_x += 300 * U;
    cActor* shot = source(ActorType::PROJECTILE, 13);
    // Used to recognise the shot, not to measure the hit: the health lost comes from the 100
    // passed to takeDamage, in the blast as well.
    shot->m_damage = c.shotDamage;
    cActor::takeDamage(hit, 100, shot);
    // The blast hurts the hit actor too, with the same amount, before the hit lowers its health.
    EXPECT_EQ(std::vector<int32_t>({hit->m_health, near->m_health, far->m_health}),
              c.blast ? std::vector<int32_t>({800, 900, 1000}) : std::vector<int32_t>({900, 1000, 1000}))
        << c.what;
    // Blasts are told from sparks and other secondary actors by their sprite, 28.
    int32_t blasts = 0;
    for (int32_t i = 0; i < s.cGame_secondaryActorCount; ++i)
      if (auto* e = static_cast<cActor*>(ObjectArray::get(s.cGame_secondaryActorList, i)); e && e->m_spriteId == 28) {
        ++blasts;
        // The blast sits one raw step, not one unit, before the hit actor in y and six units above
        // it.
        EXPECT_EQ(std::vector<int32_t>({e->m_x, e->m_y, e->m_z, e->m_sizeFactor, e->m_animation}),
                  std::vector<int32_t>({hit->m_x, hit->m_y - 1, hit->m_z + 6 * U, 768, 4}));
      }
    EXPECT_EQ(blasts, c.blast ? 1 : 0) << c.what;
  }
}

}  // namespace
