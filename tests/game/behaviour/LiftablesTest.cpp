// The liftable objects over an empty world: which one the player may lift, the whole life of each type
// from lying to gone, the hit on what is near in every frame of flight and slide, the throw at the
// player's target, the stop past that target, the impact's length and the slide of an object without
// its slide animation.
#include "tests/game/actor/support/ActorCoreSupport.h"

#include "runtime/Application.h"

#include <string>
#include <vector>

using namespace actortest;

namespace {

constexpr int32_t TARGETABLE = ActorFlags::TARGETABLE;

// Fixture for objects driven one frame at a time. The states run from 0, lying, through 5 and 6,
// picked up and held, to 7 in flight, 1 landing, 4 sliding, 2 impact and 3, the last frame before
// the object leaves the list.
class LiftablesTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
  }
  static int32_t spriteOf(int32_t type) {
    // Any type other than 152 and 154 gets sprite 49, so this is meant for the three liftable
    // types alone.
    return type == ActorType::LIFTABLE_152 ? 18 : type == ActorType::LIFTABLE_154 ? 38 : 49;
  }
  // The sprites of the three types, each animation 0..9 running `frames` frames of one tick.
  static void animatedSprites(int32_t frames) {
    // All ten animations share the same run of frames, so one number sets how long each animated
    // state lasts.
    datakit::SpriteModel m = boxModel(4, 4, 0, std::vector<int32_t>(frames, 1));
    m.anims.assign(10, {0, frames});
    for (int32_t type : {ActorType::LIFTABLE_152, ActorType::LIFTABLE_154, ActorType::LIFTABLE_160})
      putSprite(spriteOf(type), sprite(m));
  }
  static cActor* object(int32_t type, int32_t state, int32_t x, int32_t y, int32_t z = 0) {
    cActor* o = listed(type, x, y, z);
    o->m_spriteId = static_cast<int16_t>(spriteOf(type));
    // Script and sub-mode at -1 leave the object free to move. A sub-mode of 10 holds it in place,
    // as the last test shows. The state is written directly, without the entry step of
    // setStateLiftable.
    o->m_script = -1;
    o->m_subMode = -1;
    o->m_state = state;
    return o;
  }
  static cActor* enemy(int32_t type, int32_t x, int32_t y, int32_t flags = TARGETABLE) {
    cActor* e = listed(type, x, y, 0);
    e->m_flags = flags;
    // A round 1000 lets the tests read the damage as 1000 minus the health left.
    e->m_health = e->m_maxHealth = 1000;
    e->m_script = -1;
    return e;
  }
  // Flat ground at height 0 from the player's depth to 1500 units, listed after the nearer actors.
  static void ground() {
    cActor* r = listed(ActorType::SCENERY, 0, 1500 * U, 0);
    r->m_shape = 0;
    r->m_box = intArray({-1000 * U, 0, 0, 1000 * U, 1500 * U, 0});
  }
  // One frame of the object: its own step, then the common one. Frame counts in the tests are
  // counts of these calls.
  static void frame(cActor* o) {
    o->updateLiftable();
    o->updateCommon();
  }
  // Looks for the pointer in the list of the actor's type. It is also called after the object has
  // left, so the actor has to stay readable.
  static bool inMainList(cActor* a) {
    for (cActor* b : listedOfType(a->m_type))
      if (a == b) return true;
    return false;
  }
  // The blasts in the second list (the hits' sparks are there too).
  static std::vector<cActor*> blasts() {
    std::vector<cActor*> out;
    // An entry can be null, hence the test of a before its type is looked at.
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i));
          a && a->m_type == ActorType::EFFECT)
        out.push_back(a);
    return out;
  }
};

TEST_F(LiftablesTest, LiftCandidateLiesJustAheadOfThePlayer) {
  struct Case {
    const char* what;
    int32_t state;
    int32_t dx, dy;  // from the player, raw
    bool candidate;
  } cases[] = {
      {"100 units ahead", 0, 0, 100 * U, true},
      {"just under 200 units ahead", 0, 0, 200 * U - 1, true},
      {"200 units ahead", 0, 0, 200 * U, false},
      {"level with the player", 0, 0, 0, false},
      {"behind the player", 0, 0, -10 * U, false},
      {"just under 110 units right", 0, 110 * U - 1, 100 * U, true},
      {"just under 110 units left", 0, -(110 * U - 1), 100 * U, true},
      {"110 units right", 0, 110 * U, 100 * U, false},
      {"110 units left", 0, -110 * U, 100 * U, false},
      {"already being picked up", 5, 0, 100 * U, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // The player stands away from the origin, so a check that used the object's absolute position
    // instead of its distance would fail here.
    player(50 * U, 300 * U, 0);
    // Cleared because a frame can leave an old candidate in place, and a leftover one would blur
    // the cases that expect none.
    statics().cActor_liftCandidate = nullptr;
    cActor* o = object(ActorType::LIFTABLE_154, c.state, 50 * U + c.dx, 300 * U + c.dy);
    frame(o);
    EXPECT_EQ(statics().cActor_liftCandidate == o, c.candidate) << c.what;
  }
  // The player walking away leaves the last candidate in place; the input measures again before lifting.
  emptyWorld();
  cActor* p = player();
  cActor* o = object(ActorType::LIFTABLE_152, 0, 0, 100 * U);
  frame(o);
  p->m_x = 500 * U;
  frame(o);
  EXPECT_EQ(statics().cActor_liftCandidate, o);
}

TEST_F(LiftablesTest, EachTypeIsLiftedThrownAndGone) {
  struct Case {
    int32_t type;
    std::vector<int32_t> animations;  // shown in states 6, 7, 1, 4, 2
  } cases[] = {
      {ActorType::LIFTABLE_152, {5, 7, 2, 3, 8}},
      {ActorType::LIFTABLE_154, {4, 6, 2, 3, 5}},
      {ActorType::LIFTABLE_160, {9, 9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    const std::string what = "type " + std::to_string(c.type);
    emptyWorld();
    animatedSprites(3);
    cActor* p = player();
    p->m_vy = 20 * U;
    cActor* o = object(c.type, 0, 0, 100 * U);
    // Starting at 9 makes an untouched animation visible: type 160 shows 9 in each recorded state,
    // while the other two types move to numbers of their own.
    o->m_animation = 9;
    ground();
    frame(o);
    ASSERT_EQ(statics().cActor_liftCandidate, o) << what;
    // The lift works on the candidate found by the frame before, so that frame must come first.
    // The call puts the object into state 6 at once.
    cActor::setPlayerState(p, 75);
    ASSERT_EQ(o->m_state, 6) << what;

    std::vector<int32_t> states{6}, animations{o->m_animation};
    int32_t flightFrames = 0, landingSpeed = 0, landingHeight = -1;
    for (int32_t n = 0; n < 100 && inMainList(o); ++n) {
      // The state before the frame tells which state the frame ran in. A flight frame is thus
      // counted even when it ends in the landing, and a change of state shows as a difference
      // afterwards.
      const int32_t before = o->m_state;
      frame(o);
      if (before == 7) ++flightFrames;
      if (!inMainList(o) || o->m_state == before) continue;
      // Speed and height are read in the frame of the landing, before the slide can change the
      // speed.
      if (o->m_state == 1) {
        landingSpeed = o->m_vy;
        landingHeight = o->m_z;
      }
      states.push_back(o->m_state);
      if (o->m_state != 3) animations.push_back(o->m_animation);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{6, 7, 1, 4, 2, 3})) << what;
    EXPECT_EQ(animations, c.animations) << what;
    EXPECT_FALSE(inMainList(o)) << what;
    EXPECT_EQ(statics().cActor_liftCandidate, nullptr) << what;
    // Raised 65 units, thrown up at 15 a frame losing 5 a frame: below the ground in the tenth frame.
    EXPECT_EQ(flightFrames, 10) << what;
    EXPECT_EQ(landingHeight, 0) << what;
    EXPECT_EQ(landingSpeed, 16 * U) << what;
  }
}

TEST_F(LiftablesTest, HitsWhatIsNearByTheTypesStruck) {
  struct Case {
    const char* what;
    int32_t objectType, enemyType;
    int32_t dx, dy;
    int32_t flags;
    int32_t hit;
  } cases[] = {
      {"a foot enemy", ActorType::LIFTABLE_152, ActorType::ENEMY_106, 0, 100 * U, TARGETABLE, 300},
      {"an ambusher", ActorType::LIFTABLE_154, ActorType::AMBUSHER, 0, 100 * U, TARGETABLE, 300},
      {"the last foot enemy type", ActorType::LIFTABLE_160, ActorType::ENEMY_129, 0, 100 * U, TARGETABLE, 300},
      {"type 116 by the large object", ActorType::LIFTABLE_152, ActorType::TWIN_GUN, 0, 100 * U, TARGETABLE, 30},
      {"type 116 by type 154", ActorType::LIFTABLE_154, ActorType::TWIN_GUN, 0, 100 * U, TARGETABLE, 30},
      {"type 116 by type 160", ActorType::LIFTABLE_160, ActorType::TWIN_GUN, 0, 100 * U, TARGETABLE, 900},
      {"another enemy by type 160", ActorType::LIFTABLE_160, ActorType::HEAVY_ENEMY, 0, 100 * U, TARGETABLE, 30},
      {"just inside 250 units across", ActorType::LIFTABLE_152, ActorType::HEAVY_ENEMY, 250 * U - 1, 0, TARGETABLE,
       30},
      {"250 units across", ActorType::LIFTABLE_152, ActorType::HEAVY_ENEMY, 250 * U, 0, TARGETABLE, 0},
      {"250 units behind", ActorType::LIFTABLE_152, ActorType::ENEMY_106, 0, -250 * U, TARGETABLE, 0},
      {"not targetable", ActorType::LIFTABLE_152, ActorType::ENEMY_106, 0, 10 * U, 0, 0},
  };
  // The object hangs 200 units up while the enemies stand at height 0. One that is just under 250
  // units across is still hit, so the reach is not a straight-line distance. The limit itself is
  // outside, both across and in depth.
  for (const Case& c : cases) {
    emptyWorld();
    player();
    cActor* o = object(c.objectType, 7, 0, 300 * U, 200 * U);
    cActor* e = enemy(c.enemyType, c.dx, 300 * U + c.dy, c.flags);
    // Called on its own, without a frame, so that exactly one hit is measured.
    o->damageAround();
    EXPECT_EQ(1000 - e->m_health, c.hit) << c.what;
  }
}

TEST_F(LiftablesTest, HurtsEveryFrameOfFlightAndSlide) {
  emptyWorld();
  animatedSprites(4);
  cActor* p = player();
  p->m_vy = 10 * U;
  cActor* o = object(ActorType::LIFTABLE_154, 6, 0, 50 * U, 65 * U);
  ground();
  // Thrown at an enemy beside its path: within reach the whole way and never passed in depth, so the
  // slide runs to its animation's end.
  cActor* e = enemy(ActorType::HEAVY_ENEMY, 100 * U, 250 * U);
  // Far more than the whole flight can take away, so the target stays alive to be hit in each
  // frame.
  e->m_health = 100000;
  p->m_target = e;
  int32_t moving = 0;
  while (o->m_state != 2 && moving < 100) {
    const int32_t state = o->m_state, health = e->m_health;
    frame(o);
    // Frames that change the state are left out, because entering a state can add damage of its
    // own. What remains are full frames of landing, slide and flight.
    if (o->m_state != state || (state != 1 && state != 4 && state != 7)) continue;
    ++moving;
    EXPECT_EQ(health - e->m_health, 30) << "state " << state << ", frame " << moving;
  }
  EXPECT_EQ(o->m_state, 2);
  // Guards against a loop that hardly ran. A ten-frame flight gives nine counted frames, since its
  // last one changes the state, so the count also needs frames from the landing or the slide.
  EXPECT_GT(moving, 10);
}

TEST_F(LiftablesTest, ThrownAtThePlayersTargetOrStraightAhead) {
  struct Case {
    const char* what;
    bool target;
    int32_t speed;
  } cases[] = {
      // 160 units away: 10 units a frame.
      {"at the target", true, 10 * U},
      {"without one", false, 60 * U},
  };
  for (const Case& c : cases) {
    emptyWorld();
    // Without sprites the holding animation counts as ended, so the first frame already throws.
    statics().cActor_sprites = nullptr;
    cActor* p = player();
    cActor* t = enemy(ActorType::ENEMY_106, 0, 260 * U);
    // At the same height as the held object, which leaves just the 160 units of depth between
    // them. The throw covers a sixteenth of that a frame; the upward speed is 15 units with or
    // without a target.
    t->m_z = 65 * U;
    p->m_target = c.target ? t : nullptr;
    cActor* o = object(ActorType::LIFTABLE_152, 6, 0, 100 * U, 65 * U);
    frame(o);
    EXPECT_EQ(o->m_state, 7) << c.what;
    EXPECT_EQ(o->m_target, c.target ? t : nullptr) << c.what;
    EXPECT_EQ(o->m_vy, c.speed) << c.what;
    EXPECT_EQ(o->m_vz, 15 * U) << c.what;
  }
}

TEST_F(LiftablesTest, StopsAsSoonAsItPassesItsTarget) {
  struct Case {
    const char* what;
    int32_t targetFlags;
    int32_t targetHit, bystanderHit;
  } cases[] = {
      // Three sliding frames at 30, then 300 as the target and 300 from the blast around.
      {"a targetable target", TARGETABLE, 3 * 30 + 300 + 300, 3 * 30 + 300},
      {"a target that cannot be hurt", 0, 0, 3 * 30 + 300},
  };
  for (const Case& c : cases) {
    emptyWorld();
    animatedSprites(20);
    player();
    cActor* o = object(ActorType::LIFTABLE_154, 4, 0, 0, 10 * U);
    o->m_animation = 3;
    o->m_vy = 10 * U;
    // A step of 0 keeps the slide from slowing down, so the object moves an even 10 units a frame.
    o->m_step = 0;
    cActor* t = enemy(ActorType::HEAVY_ENEMY, 0, 35 * U, c.targetFlags);
    cActor* near = enemy(ActorType::HEAVY_ENEMY, 200 * U, 35 * U);
    // At 300 units across this one is out of reach of both the slide and the blast, and has to
    // keep its full health.
    cActor* far = enemy(ActorType::HEAVY_ENEMY, 300 * U, 35 * U);
    o->m_target = t;
    // Takes the object to 10, 20 and 30 units, still short of the target at 35. The next frame
    // reaches 40, passes it and stops there.
    for (int32_t n = 0; n < 3; ++n) frame(o);
    EXPECT_EQ(o->m_state, 4) << c.what;
    EXPECT_TRUE(blasts().empty()) << c.what;
    frame(o);
    EXPECT_EQ(o->m_state, 2) << c.what;
    EXPECT_EQ(o->m_y, 40 * U) << c.what;
    EXPECT_EQ(o->m_vy, 0) << c.what;
    EXPECT_EQ(o->m_animation, 5) << c.what;
    // The targetable target loses 90 in the slide and 600 at the stop, 690 in all; the bystander
    // loses 90 and 300. A target without the flag loses nothing, yet it still stops the object.
    EXPECT_EQ(1000 - t->m_health, c.targetHit) << c.what;
    EXPECT_EQ(1000 - near->m_health, c.bystanderHit) << c.what;
    EXPECT_EQ(far->m_health, 1000) << c.what;
    ASSERT_EQ(blasts().size(), 1u) << c.what;
    cActor* blast = blasts()[0];
    // The blast lies one raw unit nearer than the object and 1536 raw, or six units, above it.
    EXPECT_EQ(blast->m_y, 40 * U - 1) << c.what;
    EXPECT_EQ(blast->m_z, 10 * U + 1536) << c.what;
    EXPECT_EQ(blast->m_animation, 4) << c.what;
  }
}

TEST_F(LiftablesTest, TheImpactLastsEightFramesThenTheObjectLeaves) {
  struct Case {
    const char* what;
    bool candidate;
  } cases[] = {
      {"the lift candidate", true},
      {"another object is the candidate", false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    player();
    cActor* other = object(ActorType::LIFTABLE_160, 0, 0, 100 * U);
    cActor* o = object(ActorType::LIFTABLE_152, 4, 0, 100 * U);
    // On leaving, the object may clear the candidate just when it is the candidate itself.
    // Clearing it regardless would take away another object that the player could still lift.
    statics().cActor_liftCandidate = c.candidate ? o : other;
    o->setStateLiftable(2);
    int32_t frames = 0;
    while (o->m_state == 2 && frames < 20) {
      frame(o);
      ++frames;
    }
    EXPECT_EQ(frames, 8) << c.what;
    EXPECT_EQ(o->m_state, 3) << c.what;
    // State 3 lasts one more frame: the object is still listed when it enters it and is removed by
    // the update that follows.
    EXPECT_TRUE(inMainList(o)) << c.what;
    frame(o);
    EXPECT_FALSE(inMainList(o)) << c.what;
    EXPECT_EQ(statics().cActor_liftCandidate, c.candidate ? nullptr : other) << c.what;
  }
}

TEST_F(LiftablesTest, SlideWithoutItsAnimationStopsInOneFrame) {
  struct Case {
    const char* what;
    bool sprite;
    int32_t step;
  } cases[] = {
      {"no sprite", false, 16 * U},
      {"a sprite without the slide animation", true, 16 * U},
  };
  for (const Case& c : cases) {
    emptyWorld();
    statics().cActor_sprites = nullptr;
    // Animations 0..2 of one frame: the landing one ends at once, and there is no animation 3.
    if (c.sprite) putSprite(49, sprite(boxModel(4, 4, 2, {1})));
    cActor* p = player();
    p->m_vy = 20 * U;
    cActor* o = object(ActorType::LIFTABLE_160, 7, 0, 100 * U);
    // Enters the landing through the setter, which gives the object its speed: 16 units from a
    // player moving at 20.
    o->setStateLiftable(1);
    EXPECT_EQ(o->m_vy, 16 * U) << c.what;
    frame(o);
    EXPECT_EQ(Application::getPendingException(), nullptr) << c.what;
    EXPECT_EQ(o->m_state, 4) << c.what;
    // The step is the speed divided by the length of the slide animation. With no animation the
    // length counts as one frame, so the step equals the full 16 units and uses up the speed at
    // once.
    EXPECT_EQ(o->m_step, c.step) << c.what;
  }
}

TEST_F(LiftablesTest, AScriptHoldsTheObjectWhereItIs) {
  player();
  cActor* e = enemy(ActorType::HEAVY_ENEMY, 0, 300 * U);
  cActor* o = object(ActorType::LIFTABLE_152, 7, 0, 300 * U, 50 * U);
  // A speed that would carry the object 60 units in one frame, so a hold that failed would show in
  // its depth.
  o->m_vy = 60 * U;
  o->m_subMode = 10;
  o->m_timer = 5;
  frame(o);
  EXPECT_EQ(o->m_y, 300 * U);
  EXPECT_EQ(o->m_z, 50 * U);
  EXPECT_EQ(e->m_health, 1000);
  // No script runs: the hold ends with this frame, and the flight goes on in the next.
  EXPECT_EQ(o->m_subMode, -1);
  frame(o);
  EXPECT_EQ(o->m_y, 360 * U);
  // Once released, the object moves 60 units and is still within reach of the enemy, which takes a
  // single hit of 30.
  EXPECT_EQ(e->m_health, 970);
}

}  // namespace
