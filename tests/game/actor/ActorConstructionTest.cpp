// Construction: levels from datakit's level writer, built by the game's loader, and what each actor
// type makes of its level object: the type rows, lurkers, scenery boxes, items, blocks in the player's
// forms, hazard variants, holders' children, the cluster's segments, the large enemy's summon slots and
// the two-part boss's grid, before and after a checkpoint restore.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "classlib/util/java_util_Random.h"
#include "game/world/check/LevelCheck.h"
#include "tools/datakit/SaveRecordWriter.h"

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

using namespace actortest;
using worldtest::ScriptedRandom;
using worldtest::setLevelObjects;
using datakit::GeometryModel;
using datakit::GeometryRecord;
using datakit::GeometrySet;
using datakit::LevelObjectSpec;

namespace {

// Slot flags of 0 are a valid expectation in the tables, so having no slot needs a value of its
// own.
constexpr int32_t NO_SLOT = -1;

// Most tests here load a small level whose object 0 is the player start and compare the actor
// built from object 1. The helpers below keep that numbering and the default position (100, 200,
// 0) the same everywhere, and the expected boxes are worked out from them.
class ActorConstructionTest : public ActorCoreTest {
 protected:
  // Set 0: a face from (-10, 0, 0) to (30, 10, 40). Set 1: a billboard 10 wide and 200 high at depth 10.
  static GeometryModel shapes() {
    // Its extents are uneven around x 0, so mirroring shows: -10 to 30 becomes -30 to 10.
    GeometrySet face;
    face.colours = {0x00010005u};
    face.records = {GeometryRecord::triangle(0, 0, {-10, 0, 0, 30, 0, 0, 30, 10, 40})};
    // Five units to each side and 200 high, which also makes it the tall shape in the hazard test.
    GeometrySet board;
    board.colours = {0x00010005u};
    board.records = {GeometryRecord::rectangle(0, {33, -5, 10, 200, 5, 0})};
    GeometryModel g;
    // The order matters: an object's shape number is the index of its set, and the tests pass 0
    // for the face and 1 for the billboard.
    g.sets = {face, board};
    return g;
  }
  // A shape of -1 means none. The fixed 10 and 20 are the half sizes in x and y, from which boxes
  // such as x 90 to 110 and y 180 to 220 follow.
  static LevelObjectSpec object(int32_t kind, std::vector<int32_t> params = {}, int32_t flags = 0, int32_t x = 100,
                                int32_t y = 200, int32_t z = 0, int32_t shape = -1) {
    return {kind, 0xFF, shape, x, y, z, flags, 10, 20, std::move(params), {}};
  }
  // Object 1 after a player start of `form`, loaded; its actor.
  cActor* buildOne(const LevelObjectSpec& o, int32_t form = 20) {
    // EXPECT is used because the ASSERT macros return without a value and can't stand in a
    // function that returns one. A failed load is therefore reported and the lookup still runs.
    EXPECT_TRUE(loadLevel({playerStart(form), o}, false, shapes()));
    cActor* a = cActor::findDrawnActorByLevelIndex(1);
    EXPECT_NE(a, nullptr);
    return a;
  }
  static std::vector<int32_t> boxOf(IntArray* box) { return ints(box); }
};

TEST_F(ActorConstructionTest, TypeRows) {
  struct Case {
    const char* what;
    LevelObjectSpec object;
    // sprite, health, maximum, range, speed, size, flags, slot flags (-1: no slot), state, animation
    std::vector<int32_t> fields;
  };
  // The two flag bits shared by the common enemy types; the rows add to them whatever the level
  // object's own flags bring along.
  const int32_t enemy = 0x4020;
  // Object flags reach the actor under other bits: 2 becomes 0x10, 8 becomes 0x400000, 0x200
  // becomes 0x1000000, 0x2000 becomes 0x20000000 and 0x4000 becomes 0x40000000. Types differ in
  // which they carry: 124 is given 0x200 | 0x2000 and shows 0x1000000 alone. In the first row for
  // 12, health 300 is parameter 0 and speed 768 is 256 times parameter 4.
  const Case cases[] = {
      {"102", spawned(102, {}, 8), {5, 50, 50, 307200, 15360, 256, 0x20 | 0x400000, 0, 0, 0}},
      {"105", spawned(105, {}, 2), {8, 2000, 2000, 384000, 4608, 512, 0x20 | 0x10, 0, 0, 0}},
      {"106 with every carried flag", spawned(106, {}, 0x2000 | 0x4000 | 8 | 2 | 0x200),
       {11, 110, 110, 102400, 5120, 256, enemy | 0x20000000 | 0x40000000 | 0x400000 | 0x10 | 0x1000000, 0, 0, 0}},
      {"107", spawned(107), {11, 110, 110, 102400, 5120, 256, enemy, 0, 0, 0}},
      {"108 carries nothing", spawned(108, {}, 8 | 2), {14, 2000, 2000, 409600, 5120, 384, enemy, 0, 0, 0}},
      {"109", spawned(109, {}, 8), {5, 0, 0, 0, 12800, 256, 0, NO_SLOT, 0, 0}},
      {"110", spawned(110), {11, 110, 110, 102400, 5120, 256, enemy, 0, 0, 0}},
      {"111", spawned(111), {-1, 0, 0, 0, 0, 256, 0x4000020, NO_SLOT, 0, 0}},
      {"112", spawned(112, {}, 8 | 2 | 0x2000), {14, 20000, 20000, 409600, 15360, 384, 0x20 | 0x400000 | 0x10, 0, 0, 0}},
      {"116", spawned(116, {}, 2), {48, 900, 900, 512000, 0, 512, 0x30, 0, 0, 6}},
      {"117", spawned(117), {48, 900, 900, 512000, 0, 512, 0x20, 0, 0, 0}},
      {"121", spawned(121), {19, 2000, 2000, 384000, 2560, 768, 0x8000020, NO_SLOT, 0, 0}},
      {"122", spawned(122, {}, 0x2000), {11, 111, 111, 307200, 5120, 256, enemy | 0x20000000, 0, 0, 0}},
      {"123", spawned(123, {}, 0x4000), {11, 112, 112, 256000, 5120, 256, enemy | 0x40000000, 0, 0, 0}},
      {"124 carries 8, 2 and 0x200 only", spawned(124, {}, 0x200 | 0x2000),
       {11, 115, 115, 51200, 7680, 256, enemy | 0x1000000, 0, 0, 91}},
      {"125", spawned(125, {}, 8), {11, 113, 113, 153600, 5120, 256, enemy | 0x400000, 0, 0, 61}},
      {"126", spawned(126, {}, 2), {11, 114, 114, 179200, 5120, 256, enemy | 0x10, 0, 0, 32}},
      {"127", spawned(127), {20, 1200, 1200, 384000, 2560, 768, 0x8000220, 0, 0, 0}},
      {"128 without links", spawned(128), {30, 20, -1, 0, 15360, 256, 0x20, NO_SLOT, 3, 0}},
      {"129 carries no 2", spawned(129, {}, 0x2000 | 2), {50, 110, 110, 102400, 5120, 256, enemy | 0x20000000, 0, 0, 0}},
      {"129 hidden", spawned(129, {}, 0x800), {50, 110, 110, 102400, 5120, 256, enemy, 0, 20, 0}},
      {"150", spawned(150), {12, 0, 0, 0, 5120, 256, 0, NO_SLOT, 0, 0}},
      {"150 slow", spawned(150, {}, 8), {12, 0, 0, 0, 1536, 256, 0x400000, NO_SLOT, 0, 0}},
      {"151 slow", spawned(151, {}, 8), {13, 0, 0, 0, 1536, 256, 0x400000, NO_SLOT, 0, 0}},
      {"152", spawned(152), {18, 0, 0, 0, 0, 256, 0, 0, 0, 0}},
      {"153", spawned(153, {}, 8), {26, 0, 0, 0, 0, 256, 0x400000, 0, 0, 0}},
      {"154", spawned(154), {38, 0, 0, 0, 0, 256, 0, 0, 0, 0}},
      {"155", spawned(155), {39, 0, 0, 0, 0, 256, 0, 0, 0, 0}},
      {"160", spawned(160), {49, 0, 0, 0, 0, 256, 0, 0, 0, 0}},
      {"161", spawned(161), {38, 300, 300, 0, 0, 256, 0x20, 0, 0, 0}},
      {"13 from a kind-4 object: sprite, animation, palette, size", spawned(13, {4, 2, 0, 300}),
       {13, 0, 0, 0, 0, 300, 0, NO_SLOT, 0, 4}},
      {"12", object(12, {300, 12, 0, 4, 3, 0}, 64 | 16), {12, 300, 300, 0, 768, 1280, 0x800000 | 0x20, 0, 0, 0}},
      {"12 that nothing hurts", object(12, {-1, 12, 0, 0, 0, 0}), {12, -1, -1, 0, 0, 1280, 0x200, 0, 0, 0}},
      {"14 by flag 64", object(14, {}, 64), {-1, 1, 1, 0, 0, 256, 0, NO_SLOT, 0, 0}},
      {"14", object(14), {-1, 0, 0, 0, 0, 256, 0, NO_SLOT, 0, 0}},
  };
  for (const Case& c : cases) {
    cActor* a = buildOne(c.object);
    // The missing actor has already been reported by buildOne, so the remaining rows still run.
    if (!a) continue;
    // Comparing the ten values as one vector prints them all on a mismatch. The slot flags are
    // read only when the actor has a slot, because a negative m_boxSlot refers to none.
    const std::vector<int32_t> fields = {a->m_spriteId, a->m_health,    a->m_maxHealth,
                                         a->m_senseRange, a->m_speed,   a->m_sizeFactor,
                                         a->m_flags,      a->m_boxSlot < 0 ? NO_SLOT : slotFlagsOf(a),
                                         a->m_state,      a->m_animation};
    EXPECT_EQ(fields, c.fields) << c.what;
    // Whatever the type, the actor stands exactly on its object, with level units multiplied by U.
    EXPECT_EQ(std::vector<int32_t>({a->m_x, a->m_y, a->m_z}), std::vector<int32_t>({100 * U, 200 * U, 0})) << c.what;
  }
}

TEST_F(ActorConstructionTest, PerTypeFieldsBeyondTheRows) {
  cActor* a = buildOne(spawned(105));
  EXPECT_EQ(std::vector<int32_t>({a->m_facing, a->m_side}), std::vector<int32_t>({3, 3}));
  a = buildOne(spawned(108));
  EXPECT_EQ(std::vector<int32_t>({a->m_route, a->m_timer2}), std::vector<int32_t>({200, 8}));
  // Elsewhere a timer of 0 is an ordinary starting value, so -1 has to be set explicitly for these
  // three types.
  for (int32_t type : {121, 127, 128}) EXPECT_EQ(buildOne(spawned(type))->m_timer, -1) << type;
  a = buildOne(spawned(128));
  // Without links both fields hold the index of the actor's own level object, 1, and not -1.
  EXPECT_EQ(std::vector<int32_t>({a->m_carrierObject, a->m_targetObject}), std::vector<int32_t>({1, 1}));
  a = buildOne(object(12, {300, 12, 0, 4, 3, 0}, 0, 100, 200, 30));
  // The vertical speed 1024 is 256 times parameter 3, which is 4. The previous height starts at
  // the object's own z of 30, so the first comparison of heights finds no movement.
  EXPECT_EQ(std::vector<int32_t>({a->m_vz, a->m_prevZ, a->m_jitterZ}), std::vector<int32_t>({1024, 30 * U, 0}));
  // The structure's script byte is its arrival script; a walker keeps its as the route.
  LevelObjectSpec scripted = object(12, {300, 12, 0, 4, 3, 0});
  scripted.byteParam = 7;
  EXPECT_EQ(buildOne(scripted)->m_arrivalScript, 7);
  // No answers are queued here, so the scripted generator returns the lower end of the range it is
  // asked for.
  a = buildOne(object(1));
  EXPECT_EQ(a->m_timer, 0) << "randomInt(0, 6) answering its least";
  // The scripted generator uses up an answer even for a jitter of width 0. Two draws for the
  // player and two for the object take the four zeros, which leaves 5 for the timer.
  ScriptedRandom::answers = {0, 0, 0, 0, 5};  // the jitters of the player and the object first
  EXPECT_EQ(buildOne(object(1))->m_timer, 5);
  // The timer's draw has to be the last one made; a later draw added to the build would fail here.
  EXPECT_EQ(ScriptedRandom::calls.back(), std::make_pair(0, 6));
}

TEST_F(ActorConstructionTest, LevelObjectEdgeCases) {
  // Flag 1 starts every type inactive but scenery.
  for (const LevelObjectSpec& o : {object(7, {}, 1), spawned(106, {}, 1), object(14, {}, 1)})
    EXPECT_FALSE(buildOne(o)->m_active) << o.kind;
  // The same flag has another meaning for scenery, where it makes the box flat, so the actor stays
  // active.
  EXPECT_TRUE(buildOne(object(0, {0, 0, 0}, 1))->m_active);

  // A jitter width of 40 draws x and y within 20 units, never z.
  setLevelObjects({{.x = 100 * U, .y = 200 * U, .z = 30 * U}});
  // Drops the draws recorded by the loads above, so that the comparison below sees this actor's
  // alone.
  ScriptedRandom::calls.clear();
  // Answers for x and then y: 100 - 20 = 80 and 200 + 19 = 219.
  ScriptedRandom::answers = {-20 * U, 19 * U};
  // init is called directly, without the loader: the second argument is the type, the third the
  // level object's index and the fourth the jitter width.
  cActor* a = newDefault<cActor>(ID_cActor);
  a->init(-1, 106, 0, 40);
  // Exactly two draws, each over half the width to either side; a third would mean that z is
  // jittered as well.
  EXPECT_EQ(ScriptedRandom::calls, (std::vector<std::pair<int32_t, int32_t>>{{-20 * U, 20 * U}, {-20 * U, 20 * U}}));
  EXPECT_EQ(std::vector<int32_t>({a->m_x, a->m_y, a->m_z}), std::vector<int32_t>({80 * U, 219 * U, 30 * U}));
  // Width 0: exactly on the object.
  a = newDefault<cActor>(ID_cActor);
  a->init(-1, 106, 0, 0);
  EXPECT_EQ(std::vector<int32_t>({a->m_x, a->m_y, a->m_z}), std::vector<int32_t>({100 * U, 200 * U, 30 * U}));

  // The walking holder is worth 500 against the third form, 1200 against the others and without a
  // player (a restore builds it from the snapshot, after the player).
  EXPECT_EQ(buildOne(spawned(127), 25)->m_health, 500);
  EXPECT_EQ(buildOne(spawned(127), 24)->m_health, 1200);
  // The level loaded above stays in place, so object 1 is still the holder and only the player is
  // gone when init looks for its form.
  statics().cActor_player = nullptr;
  a = newDefault<cActor>(ID_cActor);
  a->init(-1, 127, 1, 0);
  EXPECT_EQ(a->m_health, 1200);
}

// Each form resets only its own statics: 20 clears the weapon byte and leaves the weapon index, 24
// does the reverse and also sets its flag. The input cooldown is cleared by both.
TEST_F(ActorConstructionTest, PlayersClearTheirFormsStatics) {
  GameStatics& s = statics();
  for (int32_t form : {20, 24}) {
    // Values that a fresh start would not leave behind are planted again for each form, so that a
    // field that was cleared can be told from one that was not touched.
    s.cActor_inputCooldown = 5;
    s.cGame_weaponByte = 6;
    s.cGame_weaponIndex = 2;
    s.cActor_form24Flag = 0;
    ASSERT_TRUE(loadLevel({playerStart(form)}));
    cActor* p = s.cActor_player;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::vector<int32_t>({p->m_spriteId, p->m_health, p->m_maxHealth}), std::vector<int32_t>({0, 600, 600}));
    EXPECT_EQ(s.cActor_inputCooldown, 0) << form;
    EXPECT_EQ(s.cGame_weaponByte, form == 20 ? 0 : 6) << form;
    EXPECT_EQ(s.cGame_weaponIndex, form == 24 ? 0 : 2) << form;
    EXPECT_EQ(s.cActor_form24Flag, form == 24 ? 1 : 0) << form;
    EXPECT_EQ(p->m_side, form == 20 ? 0 : -1) << form;
    EXPECT_EQ(p->m_speed, form == 24 ? 10240 : 0) << form;
  }
}

// Every form a level may start the player in begins at full health for the health upgrade bought;
// a start in the side-flight form is no exception (without it the player would die on its first tick).
TEST_F(ActorConstructionTest, EveryPlayerFormStartsAtFullHealth) {
  GameStatics& s = statics();
  for (int32_t form : {20, 24, 25}) {
    for (int32_t upgrade : {0, 3}) {
      // Set before the load, because the player's health is worked out while the level is being
      // built. Entry 0 is the health upgrade: level 0 gives 600 and level 3 gives 1200.
      s.cGame_upgradeLevels = intArray({upgrade, 0, 0, 0, 0, 0});
      ASSERT_TRUE(loadLevel({playerStart(form)}));
      cActor* p = s.cActor_player;
      ASSERT_NE(p, nullptr);
      const int32_t full = upgrade == 0 ? 600 : 1200;
      // The type is compared too, so a start that fell back to another form could not pass on its
      // health alone.
      EXPECT_EQ(std::vector<int32_t>({p->m_type, p->m_health, p->m_maxHealth}),
                std::vector<int32_t>({form, full, full}))
          << "form " << form << ", upgrade " << upgrade;
    }
  }
}

// Two generators run from the same seed: the game draws from one while the test predicts each
// result from the other. This ties the animations to the real generator's sequence, and to the
// number and order of the draws.
TEST_F(ActorConstructionTest, LurkersByTheSeededGenerator) {
  // Removes the scripted generator, so that the game draws from cGame_random instead.
  cGame::s_testRandom = nullptr;
  java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
  random->initWithSeed(0);
  statics().cGame_random = random;
  java_util_Random* reference = newDefault<java_util_Random>(ID_java_util_Random);
  for (int64_t seed : {1, 2, 3, 4, 5, 6, 42, 1234}) {
    // Seeded again in place, because the game's static refers to this same object; both generators
    // thus start every round in the same state.
    random->setSeed(seed);
    reference->initWithSeed(seed);
    // One draw per lurker in file order: the jitter of width 0 draws nothing.
    std::vector<LevelObjectSpec> objects = {playerStart()};
    // Position k in this array is level object k + 1, after the player start. The order is also
    // the order of the draws, so rearranging the types changes which draw each one gets.
    const int32_t types[] = {106, 107, 110, 122, 123, 125, 126, 124};
    for (int32_t type : types) objects.push_back(spawned(type, {}, 0x800));
    // It comes last, so a draw made for it would not shift the others and would show only in the
    // comparison of seeds.
    objects.push_back(spawned(106));  // not hidden: draws nothing
    ASSERT_TRUE(loadLevel(objects));
    for (int32_t k = 0; k < 8; ++k) {
      // Remainders 51 to 99 choose the first animation and 0 to 50 the second, so 50 itself
      // belongs to the second.
      const bool first = std::abs(reference->nextInt()) % 100 > 50;
      cActor* a = builtFrom(k + 1);
      // Type 124 has its own pair of hidden animations; the other seven types share 157 and 159.
      const int32_t expected = types[k] == 124 ? (first ? 161 : 164) : (first ? 157 : 159);
      EXPECT_EQ(a->m_state, 20) << types[k];
      EXPECT_EQ(a->m_animation, expected) << "seed " << seed << " type " << types[k];
    }
    EXPECT_EQ(builtFrom(9)->m_state, 0);
    // The internal states match only if both generators have advanced equally far, which also
    // catches a draw whose result nobody used.
    EXPECT_EQ(random->seed, reference->seed) << "one draw per lurker";
  }
}

// Without a shape the box comes from the object's half sizes and parameters; with one, it comes
// from the shape's bounds moved to the object. In the raised row, x2 is 110 + 30 + 5 = 145 and z1
// is 40 - 15 = 25, while the flat row ignores its parameters and keeps both heights at 7.
TEST_F(ActorConstructionTest, SceneryBoxes) {
  struct Case {
    const char* what;
    LevelObjectSpec object;
    std::vector<int32_t> box;
    // The actor's y is not always the object's: unshaped scenery takes its far edge, 200 + 20 =
    // 220, while shaped scenery stays at 200 and has a half width of 0.
    int32_t y, halfWidth;
  } cases[] = {
      {"flat (flag 1)", object(0, {30, 5, 15}, 1, 100, 200, 7),
       {90 * U, 180 * U, 7 * U, 110 * U, 220 * U, 7 * U}, 220 * U, 10 * U},
      {"raised: ledge, width, ramp", object(0, {30, 5, -15}, 0, 100, 200, 40),
       {90 * U, 180 * U, 25 * U, 145 * U, 220 * U, 40 * U}, 220 * U, 10 * U},
      {"shaped: the face's bounds, no half sizes", object(0, {}, 0, 100, 200, 0, 0),
       {90 * U, 200 * U, 0, 130 * U, 210 * U, 40 * U}, 200 * U, 0},
      {"shaped and mirrored", object(0, {}, 2, 100, 200, 0, 0), {70 * U, 200 * U, 0, 110 * U, 210 * U, 40 * U}, 200 * U,
       0},
      {"a billboard: 30 units deep", object(0, {}, 0, 100, 200, 0, 1),
       {95 * U, 210 * U, 0, 105 * U, 240 * U, 200 * U}, 200 * U, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(loadLevel({playerStart(), c.object}, false, shapes())) << c.what;
    // Scenery is kept in a list of its own, so it is fetched from there and not through buildOne;
    // as the level's only scenery object it has index 0.
    auto* prop = static_cast<cActor*>(ObjectArray::get(statics().cGame_propList, 0));
    ASSERT_NE(prop, nullptr) << c.what;
    EXPECT_EQ(boxOf(prop->m_box), c.box) << c.what;
    EXPECT_EQ(prop->m_y, c.y) << c.what;
    EXPECT_EQ(prop->m_halfWidth, c.halfWidth) << c.what;
    EXPECT_TRUE(prop->m_active) << c.what;
  }
  // The local rectangle: {min x, -max z, max x, -min z}; mirrored, x turns over.
  for (int32_t flags : {0, 2}) {
    ASSERT_TRUE(loadLevel({playerStart(), object(0, {}, flags, 100, 200, 0, 0)}, false, shapes()));
    auto* prop = static_cast<cActor*>(ObjectArray::get(statics().cGame_propList, 0));
    // Heights are negated: z from 0 to 40 becomes -40 to 0. Mirroring swaps and negates the x
    // limits, so that the smaller one still comes first.
    const std::vector<int32_t> rect = flags ? std::vector<int32_t>{-30, -40, 10, 0} : std::vector<int32_t>{-10, -40, 30, 0};
    EXPECT_EQ(ints(prop->m_localRect), rect);
  }
}

TEST_F(ActorConstructionTest, ItemStatesByAnimation) {
  // Indexed by the item's animation. Animation 5 gives state 0 and still gets a slot, so state 0
  // alone does not mean that an item has none.
  const int32_t states[] = {1, 5, 3, 7, 9, 0};
  for (int32_t animation = 0; animation < 6; ++animation) {
    cActor* item = buildOne(object(7, {29, animation, 0, 0}, 0, 100, 200, 10));
    EXPECT_EQ(item->m_state, states[animation]) << animation;
    EXPECT_EQ(item->m_animation, animation);
    // A previous height far below the item, unlike the structure of kind 12, which starts with its
    // own.
    EXPECT_EQ(item->m_prevZ, -2560000);
    ASSERT_GE(item->m_boxSlot, 0);
    // The slot reaches 40 units to each side in x and y and 90 up and down: around z 10 that is
    // -80 to 100.
    EXPECT_EQ(boxOf(slotBoxOf(item)), (std::vector<int32_t>{60 * U, 160 * U, -80 * U, 140 * U, 240 * U, 100 * U}));
  }
  // Another sprite: state 0, no slot. No parameters: sprite 29, state 0, no slot.
  cActor* other = buildOne(object(7, {10, 2, 0, 0}));
  EXPECT_EQ(std::vector<int32_t>({other->m_spriteId, other->m_state, other->m_boxSlot}), std::vector<int32_t>({10, 0, -1}));
  cActor* bare = buildOne(object(7));
  EXPECT_EQ(std::vector<int32_t>({bare->m_spriteId, bare->m_state, bare->m_boxSlot, bare->m_animation}),
            std::vector<int32_t>({29, 0, -1, 0}));
}

// These slots are uneven around the object. For 154 it is 50 units to each side in x, 30 back and
// 70 forward in y, and 70 up from the object's own height; 152 differs in reaching 100 to each
// side, and 153 is narrower but 150 high.
TEST_F(ActorConstructionTest, SlotsAroundLiftableObjects) {
  struct Case {
    int32_t type;
    std::vector<int32_t> box;  // around (100, 200, 10)
  } cases[] = {
      {152, {0, 170 * U, 10 * U, 200 * U, 270 * U, 80 * U}},
      {153, {73 * U, 170 * U, 10 * U, 127 * U, 230 * U, 160 * U}},
      {154, {50 * U, 170 * U, 10 * U, 150 * U, 270 * U, 80 * U}},
      {155, {50 * U, 170 * U, 10 * U, 150 * U, 270 * U, 80 * U}},
      {160, {50 * U, 170 * U, 10 * U, 150 * U, 270 * U, 80 * U}},
  };
  for (const Case& c : cases) {
    cActor* a = buildOne(spawned(c.type, {}, 0, 100, 200, 10));
    EXPECT_EQ(boxOf(slotBoxOf(a)), c.box) << c.type;
    // The slot has an array of its own here, so changing the actor's box does not move it; the
    // blocks below share theirs.
    EXPECT_NE(slotBoxOf(a), a->m_box) << c.type;
  }
}

// All rows use shape 0, whose box at the object is x 90 to 130, y 200 to 210 and z 0 to 40. Form
// 20 widens x by 15 and z by 20 on both sides and adds 50 to y2, giving 260. Object flag 16 adds
// the ledge of 10 in either form: 270 in form 20, 220 in form 24.
TEST_F(ActorConstructionTest, BlocksInTheMainAndFlightForms) {
  struct Case {
    const char* what;
    int32_t form;
    std::vector<int32_t> params;
    int32_t objectFlags;
    std::vector<int32_t> box;
    int32_t flags;
    // A block without a slot must be told apart from one whose slot flags are 0, as in the second
    // row.
    int32_t slotFlags;  // -1: no slot
  } cases[] = {
      {"form 20: deeper and wider, a ledge 10 units on", 20, {50, 0, 8, 0, -1, 2, -1, 0}, 16 | 32 | 0x800 | 64,
       {75 * U, 200 * U, -20 * U, 145 * U, 270 * U, 60 * U}, 0x20 | 0x10000000, 2 | 8 | 0x200},
      {"form 24: the shape's box", 24, {50, 300, 8, 0, -1, 2, -1, 0}, 0x400, {90 * U, 200 * U, 0, 130 * U, 210 * U, 40 * U},
       0x4000000, 0},
      {"form 24, ledge", 24, {50, 0, 8, 0, -1, 2, -1, 0}, 16, {90 * U, 200 * U, 0, 130 * U, 220 * U, 40 * U}, 0, 2},
      {"no slot, hurt by kind 13 only", 20, {50, 0, 8, 0, -1, 2, -1, 0}, 0x200,
       {75 * U, 200 * U, -20 * U, 145 * U, 260 * U, 60 * U}, 0x800000, -1},
      {"negative health: nothing hurts it", 24, {-1, 0, 8, 0, -1, 2, -1, 0}, 0, {90 * U, 200 * U, 0, 130 * U, 210 * U, 40 * U},
       0x200, 0},
  };
  for (const Case& c : cases) {
    cActor* block = buildOne(object(8, c.params, c.objectFlags, 100, 200, 0, 0), c.form);
    EXPECT_EQ(boxOf(block->m_box), c.box) << c.what;
    EXPECT_EQ(block->m_flags, c.flags) << c.what;
    EXPECT_EQ(block->m_boxSlot < 0 ? -1 : slotFlagsOf(block), c.slotFlags) << c.what;
    if (block->m_boxSlot >= 0) {
      // This compares the arrays themselves and not their contents: whatever is written to the
      // block's box is seen in the slot at once.
      EXPECT_EQ(slotBoxOf(block), block->m_box) << c.what << ": the slot shares the box";
    }
    EXPECT_EQ(std::vector<int32_t>({block->m_spriteId, block->m_health, block->m_facing, block->m_moving}),
              std::vector<int32_t>({8, c.params[0], 2, 0}))
        << c.what;
    // Parameter 1 is the size, with 0 standing for 1:1. The row with 300 still expects the shape's
    // unscaled box, so the size does not enter the collision box.
    EXPECT_EQ(block->m_sizeFactor, c.params[1] > 0 ? c.params[1] : 256) << c.what;
  }
  // Without a player the block is built as in a form other than 20.
  cActor* block = buildOne(object(8, {50, 0, 8, 0, -1, 2, -1, 0}, 0, 100, 200, 0, 0));
  // The same actor is initialised again from object 1, now with no player to ask for a form. Its
  // first box was the enlarged one of form 20, so the plain box below can't be left over from it.
  statics().cActor_player = nullptr;
  block->init(-1, 8, 1, 0);
  EXPECT_EQ(boxOf(block->m_box), (std::vector<int32_t>{90 * U, 200 * U, 0, 130 * U, 210 * U, 40 * U}));
}

// Parameter 0 selects the variant, which decides the sprite, the slot and its flags, and the first
// state. Boxes are measured from (100, 200, 50): the trap reaches 50 to each side in x and y and
// 20 up and down, while variant 8 covers 500 up and down, from -450 to 550.
TEST_F(ActorConstructionTest, HazardVariants) {
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    int32_t objectFlags, shape;
    int32_t sprite;
    // Six zeros and an empty list are different expectations: variants 1 and 5 do own a slot,
    // whose box is still all zero, while the mirrored variant 2 owns none.
    std::vector<int32_t> box;  // the slot's; empty: no slot
    int32_t slotFlags, timer, state;
  } cases[] = {
      {"0: a trap", {0}, 0, -1, -1, {50 * U, 150 * U, 30 * U, 150 * U, 250 * U, 70 * U}, 0x2000, 0, 0},
      {"1 armed at once", {1, 7, 0, 0}, 0, -1, 55, {0, 0, 0, 0, 0, 0}, 0x4000, -2, 3},
      {"3: the beam reaches left", {3, 30, 1, 1}, 0, -1, 55, {70 * U, 190 * U, -10 * U, 100 * U, 210 * U, 110 * U},
       0x4000, 30, 2},
      {"4: the beam reaches right", {4, 30, 1, 0}, 0, -1, 55,
       {100 * U, 190 * U, -10 * U, 130 * U, 210 * U, 110 * U}, 0x4000, -2, 2},
      {"5", {5, 7, 2, 0}, 0, -1, 55, {0, 0, 0, 0, 0, 0}, 0x4000, -2, 2},
      {"2: its timer restarts from parameter 2", {2, 9, 4, 0}, 0, -1, 6,
       {90 * U, 180 * U, 30 * U, 110 * U, 220 * U, 70 * U}, 0x8000 | 0x1000, 4, 10},
      {"2 waiting for the script", {2, 9, 0, 0}, 0, -1, 6, {90 * U, 180 * U, 30 * U, 110 * U, 220 * U, 70 * U},
       0x8000 | 0x1000, -2, 10},
      {"2 mirrored: no slot", {2, 9, 4, 0}, 2, -1, 6, {}, 0, 4, 10},
      {"8", {8}, 0, -1, 6, {90 * U, 180 * U, -450 * U, 110 * U, 220 * U, 550 * U}, 0x1000, 0, 18},
      {"9 low", {9}, 0, 0, -1, {90 * U, 260 * U, -100 * U, 110 * U, 280 * U, 200 * U}, 0x1000, 0, 20},
      {"9 tall: higher and wider", {9}, 0, 1, -1, {70 * U, 260 * U, -170 * U, 130 * U, 280 * U, 270 * U}, 0x1000, 0,
       20},
      {"6: nothing more", {6}, 0, -1, -1, {}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    cActor* h = buildOne(object(9, c.params, c.objectFlags, 100, 200, 50, c.shape));
    EXPECT_EQ(h->m_spriteId, c.sprite) << c.what;
    // An empty expectation has to be handled first, since there is no slot whose box or flags
    // could be read.
    if (c.box.empty()) {
      EXPECT_EQ(h->m_boxSlot, -1) << c.what;
    } else {
      ASSERT_GE(h->m_boxSlot, 0) << c.what;
      EXPECT_EQ(boxOf(slotBoxOf(h)), c.box) << c.what;
      EXPECT_EQ(slotFlagsOf(h), c.slotFlags) << c.what;
    }
    EXPECT_EQ(h->m_timer, c.timer) << c.what;
    EXPECT_EQ(h->m_state, c.state) << c.what;
    EXPECT_EQ(h->m_sizeFactor, 256) << c.what;
  }
  // The beam's far edge is also held in the actor itself, on the side it reaches to: x1 for
  // variant 3 and x2 for variant 4.
  EXPECT_EQ(buildOne(object(9, {3, 30, 1, 1}, 0, 100, 200, 50))->m_boxX1, 70 * U);
  EXPECT_EQ(buildOne(object(9, {4, 30, 1, 1}, 0, 100, 200, 50))->m_boxX2, 130 * U);
  EXPECT_EQ(buildOne(object(9, {9}, 0, 100, 200, 50, 0))->m_health, 1);
}

// Children are first built as their own types, and then the holder overwrites sprite, health,
// size, range and position with its own figures. Their flags are not overwritten, which is why the
// two children end up with different ones.
TEST_F(ActorConstructionTest, HoldersBuildAndListTheirChildren) {
  for (int32_t holder : {121, 127}) {
    // Objects 1 and 2 are children (rider, common enemy); 3 is linked but no child.
    LevelObjectSpec rider = object(4, {111}, 0x400, 10, 20, 0);
    LevelObjectSpec walker = object(4, {106}, 0x400, 30, 40, 0);
    LevelObjectSpec other = object(6, {}, 0, 50, 60, 0);
    LevelObjectSpec parent = spawned(holder, {}, 0, 300, 400, 5);
    // The link that is no child stands between the two that are, so a holder that stopped at it
    // would miss object 2.
    parent.links = {1, 3, 2};
    ASSERT_TRUE(loadLevel({playerStart(), rider, walker, other, parent})) << holder;
    // The children were listed while their holder was built; the loader listed the holder after them.
    EXPECT_EQ(actorList(), (std::vector<std::pair<int32_t, int32_t>>{{20, 0}, {111, 1}, {106, 2}, {holder, 4}}));
    cActor* p = builtFrom(4);
    for (int32_t k : {1, 2}) {
      cActor* child = builtFrom(k);
      ASSERT_NE(child, nullptr);
      // The children show the sprite of the holder itself: 19 for 121 and 20 for 127.
      EXPECT_EQ(child->m_spriteId, holder == 121 ? 19 : 20) << holder;
      EXPECT_EQ(std::vector<int32_t>({child->m_health, child->m_maxHealth, child->m_sizeFactor}),
                std::vector<int32_t>({holder == 121 ? 800 : 1600, holder == 121 ? 800 : 1600, 768}));
      // The holder's position, not the children's own at (10, 20) and (30, 40).
      EXPECT_EQ(std::vector<int32_t>({child->m_x, child->m_y, child->m_z}),
                std::vector<int32_t>({300 * U, 400 * U, 5 * U}));
      // Stored as the level object's index, next to the direct pointer in m_parent.
      EXPECT_EQ(child->m_carrierObject, 4);
      EXPECT_EQ(child->m_parent, p);
      EXPECT_EQ(child->m_senseRange, 384000);
    }
    // Built as their own types first.
    EXPECT_EQ(builtFrom(1)->m_flags, 0x4000020);
    EXPECT_EQ(builtFrom(2)->m_flags, 0x4020);
  }
}

// Objects are built in file order, so what a segment can take over depends on where it stands: an
// item before the cluster already has an actor, and one after it has none yet. The level places
// one item on either side to cover both.
TEST_F(ActorConstructionTest, ClusterSegmentsAndTheirLinks) {
  // 1: an item; 2: a segment carrying the item, a segment member (3) and an item after the cluster
  // (6); 4: a segment of its own target without links; 5: the cluster; 6: the later item.
  LevelObjectSpec item = object(7, {29, 0, 0, 0}, 0, 10, 10, 0);
  LevelObjectSpec first = object(4, {161}, 0x400, 50, 60, 5);
  // One link of each sort: an existing item, a member that the cluster has to build, and an item
  // that comes too late.
  first.links = {1, 3, 6};
  LevelObjectSpec member = object(6, {151}, 0, 70, 80, 0);
  LevelObjectSpec second = object(4, {161}, 0x400 | 8, 90, 100, 0);
  LevelObjectSpec cluster = spawned(128, {}, 0, 500, 500, 0);
  cluster.links = {2, 4};
  LevelObjectSpec later = object(7, {29, 0, 0, 0}, 0, 20, 20, 0);
  ASSERT_TRUE(loadLevel({playerStart(), item, first, member, second, cluster, later}));
  // Pairs of type and object index, each object once: the segments and the member were listed
  // while the cluster was built, ahead of the cluster itself, and the loader did not build them a
  // second time.
  EXPECT_EQ(actorList(),
            (std::vector<std::pair<int32_t, int32_t>>{{20, 0}, {7, 1}, {161, 2}, {151, 3}, {161, 4}, {128, 5}, {7, 6}}));
  cActor* c = builtFrom(5);
  cActor* a = builtFrom(2);
  cActor* b = builtFrom(4);
  // The maximum is 1 here, where a cluster without links has -1.
  EXPECT_EQ(std::vector<int32_t>({c->m_state, c->m_maxHealth, c->m_health}), std::vector<int32_t>({3, 1, 20}));
  // Segments stand at their objects, in state 1; the one with links takes the cluster's maximum,
  // the one without has no health; flag 8 keeps a segment's own target.
  EXPECT_EQ(std::vector<int32_t>({a->m_x, a->m_y, a->m_z}), std::vector<int32_t>({50 * U, 60 * U, 5 * U}));
  // The target is the cluster, object 5, because this segment lacks flag 8; the second segment
  // keeps its own index, 4. The carrier is the cluster for both.
  EXPECT_EQ(std::vector<int32_t>({a->m_state, a->m_health, a->m_maxHealth, a->m_targetObject, a->m_carrierObject}),
            std::vector<int32_t>({1, 300, 1, 5, 5}));
  EXPECT_EQ(std::vector<int32_t>({b->m_state, b->m_health, b->m_maxHealth, b->m_targetObject, b->m_carrierObject}),
            std::vector<int32_t>({1, 0, 300, 4, 5}));
  EXPECT_EQ(a->m_parent, c);
  EXPECT_EQ(b->m_parent, c);
  // The earlier item now belongs to the first segment; the member was built for it; the later item
  // was left out and built on its own by the loader.
  EXPECT_EQ(builtFrom(1)->m_parent, a);
  // For the item and the member, the carrier is the segment's object, 2, and not the cluster's, so
  // the links form two levels.
  EXPECT_EQ(builtFrom(1)->m_carrierObject, 2);
  EXPECT_EQ(builtFrom(3)->m_parent, a);
  EXPECT_EQ(builtFrom(3)->m_carrierObject, 2);
  EXPECT_EQ(builtFrom(6)->m_parent, nullptr);
  EXPECT_EQ(builtFrom(6)->m_carrierObject, -1);
  // Being left out is reported and not fatal, so the message is the only trace besides the item's
  // empty parent.
  EXPECT_TRUE(m_log.contains("level object 6 of cluster segment 2 not read yet"));

  // An item without an actor (collected) is left out when a cluster is built later.
  cGame::removeActor(builtFrom(1));
  cActor* again = newDefault<cActor>(ID_cActor);
  again->init(-1, 128, 5, 0);
  EXPECT_TRUE(m_log.contains("item 1 of cluster segment 2 has no actor"));
}

// The floor under the enemy decides how many summon slots there are and where they stand, and
// sprite 57 supplies the sizes and the attack time.
TEST_F(ActorConstructionTest, LargeEnemySummonSlotsOverItsFloor) {
  putSprite(57, sprite(boxModel(40, 60, 16, {3, 4, 5})));
  // The floor reaches 250 units to each side of x 1000; its far edge is at the enemy's depth.
  LevelObjectSpec floor = {0, 0xFF, -1, 1000, 500, 0, 0, 250, 100, {0, 0, 0}, {}};
  ASSERT_TRUE(loadLevel({playerStart(), floor, spawned(118, {}, 8, 1000, 600, 0)}));
  GameStatics& s = statics();
  EXPECT_EQ(s.cActor_summonSlotCount, 3);
  // The slots are 100 units apart and centred on x 1000; both arrays checked below must have one
  // entry for each.
  EXPECT_EQ(ints(s.cActor_summonX), (std::vector<int32_t>{900 * U, 1000 * U, 1100 * U}));
  ASSERT_NE(s.cActor_summonUsed, nullptr);
  EXPECT_EQ(s.cActor_summonUsed->m_length, 3);
  EXPECT_EQ(s.cActor_summonActors->m_length, 3);
  EXPECT_EQ(std::vector<int32_t>({s.cActor_bossActive, s.cActor_bossPhase1, s.cActor_bossPhase2, s.cActor_bossPhase3,
                                  s.cActor_summonLive}),
            std::vector<int32_t>({1, 0, 0, 0, 0}));
  // The attack time of 12 is the sum of the 3, 4 and 5 given to the sprite model.
  EXPECT_EQ(std::vector<int32_t>({s.cActor_bossHalfWidth, s.cActor_bossHeight, s.cActor_bossAttackTime}),
            std::vector<int32_t>({30, 60, 12}));
  cActor* boss = builtFrom(2);
  EXPECT_EQ(boss->m_homeY, 600 * U);
  EXPECT_EQ(boss->m_flags, 0x20 | 0x400000);
  EXPECT_GE(boss->m_boxSlot, 0);

  // No floor across (or none at all), and no sprite: one slot at the enemy, no sizes.
  putSprite(57, nullptr);
  // This floor runs from x 2750 to 3250, so it does not pass under the enemy at 1000.
  LevelObjectSpec aside = {0, 0xFF, -1, 3000, 500, 0, 0, 250, 100, {0, 0, 0}, {}};
  // Data without an arena for the enemy is what strict writing refuses: written raw.
  ASSERT_TRUE(loadLevel({playerStart(), aside, spawned(118, {}, 0, 1000, 600, 0)}, false, datakit::sampleGeometry(),
                        datakit::WriteMode::Raw));
  EXPECT_EQ(s.cActor_summonSlotCount, 1);
  EXPECT_EQ(ints(s.cActor_summonX), std::vector<int32_t>{1000 * U});
  // The sizes must be written as 0, since the first half of the test left 30, 60 and 12 in the
  // same statics.
  EXPECT_EQ(std::vector<int32_t>({s.cActor_bossHalfWidth, s.cActor_bossHeight, s.cActor_bossAttackTime}),
            std::vector<int32_t>({0, 0, 0}));
}

// Minions have no level object, hence the index -1. For this type the last argument is the wanted
// width, not a jitter: it sets the range, and divided by the frame width of 20 the size factor,
// while the jitter width stays 0.
TEST_F(ActorConstructionTest, MinionsAreSizedBySprite47) {
  putSprite(47, sprite(boxModel(20, 10)));
  cActor* m = newDefault<cActor>(ID_cActor);
  m->init(-1, 113, -1, 40);
  EXPECT_EQ(std::vector<int32_t>({m->m_senseRange, m->m_sizeFactor, m->m_jitterWidth}),
            std::vector<int32_t>({40 * U, 40 * U / 20, 0}));
  EXPECT_EQ(std::vector<int32_t>({m->m_spriteId, m->m_health, m->m_speed, m->m_flags}),
            std::vector<int32_t>({46, 300, 6400, 0x20}));
  putSprite(47, nullptr);
  // The actor is used again on purpose: the factor from the first call would remain if init did
  // not write the 1:1 value.
  m->init(-1, 113, -1, 40);
  EXPECT_EQ(m->m_sizeFactor, 256) << "without sprite 47: 1:1";
  datakit::SpriteModel narrow = boxModel(1, 10);
  // The model is built with a width of 1 and then narrowed, so that this one field is 0 and the
  // division by the frame width has to be avoided.
  narrow.frames[0].width = 0;
  putSprite(47, sprite(narrow));
  m->init(-1, 113, -1, 40);
  EXPECT_EQ(m->m_sizeFactor, 256) << "a frame of width 0: 1:1";
}

TEST_F(ActorConstructionTest, TwoPartBossGridFromThePlayerOrLater) {
  LevelObjectSpec floor = {0, 0xFF, -1, 1000, 500, 0, 0, 250, 100, {0, 0, 0}, {}};
  const std::vector<LevelObjectSpec> level = {playerStart(20, 0, 30, 0), floor, spawned(119, {}, 0, 1000, 600, 0)};
  GameStatics& s = statics();
  ASSERT_TRUE(loadLevel(level));
  // The depth between the player at y 30 and the boss at y 600 is split into three: 570 / 3 = 190
  // units. The origin is at the player's y and 32000 raw units left of x 1000, which is two and a
  // half cells of 12800.
  const std::vector<int32_t> grid = {12800, (600 * U - 30 * U) / 3, 1000 * U - 32000, 30 * U};
  EXPECT_EQ(std::vector<int32_t>({s.cActor_partCellWidth, s.cActor_partCellDepth, s.cActor_partOriginX,
                                  s.cActor_partOriginY}),
            grid);

  // A restore builds the boss before the snapshot's player: no grid until setUpPartGrid runs.
  s.cActor_partCellWidth = s.cActor_partCellDepth = s.cActor_partOriginX = s.cActor_partOriginY = 0;
  ASSERT_TRUE(loadLevel(level, true));
  cActor* boss = builtFrom(2);
  ASSERT_NE(boss, nullptr);
  // The values joined by OR are 0 only if all four are.
  EXPECT_EQ(s.cActor_partCellWidth | s.cActor_partCellDepth | s.cActor_partOriginX | s.cActor_partOriginY, 0);
  // Calling it too early has to be harmless: without a player it leaves the grid unset, and it can
  // be called again later.
  boss->setUpPartGrid();
  EXPECT_EQ(s.cActor_partCellDepth, 0) << "still no player";
  datakit::ActorRecord player;
  // The grid needs nothing else from the player, so the rest of the record keeps its defaults.
  player.y = 30 * U;
  const std::vector<uint8_t> bytes = datakit::actorRecord(player);
  ByteArray* snapshot = newArray<ByteArray>(static_cast<int64_t>(bytes.size()));
  // ByteArray holds signed bytes, so each one is converted on its own; the bit pattern stays the
  // same.
  for (size_t i = 0; i < bytes.size(); ++i) snapshot->data()[i] = static_cast<int8_t>(bytes[i]);
  cGame::restoreCheckpointActors(snapshot);
  ASSERT_NE(s.cActor_player, nullptr);
  // With the player restored, the result must equal the grid that a normal load sets up.
  boss->setUpPartGrid();
  EXPECT_EQ(std::vector<int32_t>({s.cActor_partCellWidth, s.cActor_partCellDepth, s.cActor_partOriginX,
                                  s.cActor_partOriginY}),
            grid);

  // Without a floor: a grid of no width.
  LevelObjectSpec aside = floor;
  aside.x = 3000;
  ASSERT_TRUE(loadLevel({playerStart(20, 0, 30, 0), aside, spawned(119, {}, 0, 1000, 600, 0)}, false,
                        datakit::sampleGeometry(), datakit::WriteMode::Raw));
  // The origin falls back to the boss's own x of 1000; the floor that was moved away is at 3000.
  EXPECT_EQ(std::vector<int32_t>({s.cActor_partCellWidth, s.cActor_partOriginX}), std::vector<int32_t>({0, 1000 * U}));
}

}  // namespace
