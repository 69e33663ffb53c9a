// The player's weapons: the regular fire's cadence, the weapon entries, the charge, the muzzle on the
// player's frame, the aim at the cursor, the post release, the aimed shot and volley and the special
// volley. Shots are counted as the projectiles the secondary list gains; random draws give their minimum.
#include "tests/game/actor/support/ActorCoreSupport.h"

using namespace actortest;

namespace {

class WeaponsTest : public ActorCoreTest {
 protected:
  void SetUp() override {
    ActorCoreTest::SetUp();
    loadCosTable();
    IntArray* levels = newArray<IntArray>(6);
    statics().cGame_upgradeLevels = levels;
  }
  static std::vector<cActor*> shots() {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        if (a->m_type == ActorType::PROJECTILE) out.push_back(a);
    return out;
  }
  static cActor* enemy(int32_t x, int32_t y, int32_t z) {
    cActor* a = listed(113, x, y, z);
    a->m_health = a->m_maxHealth = 100;
    return a;
  }
  // The player in `state` aiming at an enemy 400 units ahead.
  static cActor* armedPlayer(int32_t state) {
    cActor* p = player(0, 0, 0);
    p->m_state = state;
    p->m_spriteId = -1;
    p->m_target = enemy(0, 400 * U, 0);
    return p;
  }
  static int32_t slotOf(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return i;
    return -1;
  }
  static cActor* cursorAt(int32_t screenX, int32_t screenY, int32_t depth) {
    cActor* c = actor(1, 0, 0, 0);
    c->m_screenX = screenX;
    c->m_screenY = screenY;
    c->m_depth = depth;
    statics().cGame_targetCursor = c;
    return c;
  }
};

// The burst starts at 11 frames and the update counts it down after each frame of fire.
TEST_F(WeaponsTest, RegularFireCadence) {
  struct Case {
    const char* what;
    int32_t state, mask, autoFire;
    std::vector<int32_t> firingTicks;
  } cases[] = {
      {"standing: nothing at 11, then every third tick", 0, 0, 0, {3, 6}},
      {"crouched without a direction: the same", 28, 0, 0, {3, 6}},
      {"crouched moving: even ticks", 28, 4, 0, {0, 2, 4, 6, 8}},
      {"walking: even ticks", 1, 4, 0, {0, 2, 4, 6, 8}},
      {"standing with automatic fire: even ticks", 0, 0, 1, {0, 2, 4, 6, 8}},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = armedPlayer(c.state);
    GameStatics& s = statics();
    s.cActor_inputMask = c.mask;
    s.cActor_autoFire = static_cast<int8_t>(c.autoFire);
    s.cActor_fireTimer = 11;
    std::vector<int32_t> fired;
    for (int32_t tick = 0; tick <= 8; ++tick) {
      s.cGame_tickCount = tick;
      const size_t before = shots().size();
      p->fireWeaponForm20();
      if (shots().size() > before) fired.push_back(tick);
      if (s.cActor_fireTimer > 0) --s.cActor_fireTimer;
    }
    EXPECT_EQ(fired, c.firingTicks) << c.what;
  }
}

TEST_F(WeaponsTest, EachEntryShootsItsDamageAndKind) {
  const int32_t expected[3][2] = {{60, 12}, {200, 13}, {200, 14}};
  for (int32_t entry = 0; entry < 3; ++entry) {
    emptyWorld();
    cActor* p = armedPlayer(1);
    statics().cGame_weaponIndex = entry;
    statics().cActor_gaugeLevel = 100;  // the beam deals its share of the gauge
    statics().cActor_weaponFired = 0;
    p->fireWeaponForm20();
    ASSERT_EQ(shots().size(), 1u) << entry;
    EXPECT_EQ(shots()[0]->m_damage, expected[entry][0]) << entry;
    EXPECT_EQ(shots()[0]->m_projectileKind, expected[entry][1]) << entry;
    EXPECT_EQ(shots()[0]->m_target, p->m_target) << entry;
    EXPECT_EQ(statics().cActor_weaponFired, 1) << entry;
  }
}

// The flying forms' firing animation by state, directions and variant (a change starts it afresh, the
// variant's is set in place), and their shots on even ticks only.
TEST_F(WeaponsTest, FlyingFormsAnimationAndCadence) {
  struct Case {
    const char* what;
    int32_t type, state, mask, variant;
    int32_t animation, frame;
  } cases[] = {
      {"form 24 banking right", 24, 4, 4, 0, 104, 0},
      {"form 24 banking left", 24, 4, 8, 0, 106, 0},
      {"form 24 level: by variant, in place", 24, 4, 0, 1, 109, 3},
      {"form 24 at rest, left", 24, 0, 8, 1, 2, 0},
      {"form 24 at rest by variant 1", 24, 0, 0, 1, 151, 0},
      {"form 24 in another state keeps its animation", 24, 2, 4, 0, 50, 3},
      {"form 25 right", 25, 4, 4, 0, 104, 0},
      {"form 25 otherwise", 25, 0, 0, 0, 106, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = armedPlayer(c.state);
    p->m_type = c.type;
    p->m_animation = 50;
    p->m_frame = 3;
    GameStatics& s = statics();
    s.cActor_inputMask = c.mask;
    s.cActor_fireVariant = c.variant;
    s.cGame_tickCount = 1;
    if (c.type == 24)
      p->fireWeaponForm24();
    else
      p->fireWeaponForm25();
    EXPECT_EQ(p->m_animation, c.animation) << c.what;
    EXPECT_EQ(p->m_frame, c.frame) << c.what;
    EXPECT_TRUE(shots().empty()) << c.what;
    s.cGame_tickCount = 2;
    if (c.type == 24)
      p->fireWeaponForm24();
    else
      p->fireWeaponForm25();
    EXPECT_EQ(shots().size(), 1u) << c.what;
  }
}

// Held fire keeps the charge at 6 and 7 in turn, and each shot's hit chance follows it.
TEST_F(WeaponsTest, HeldFireAlternatesTheFullCharge) {
  cActor* p = armedPlayer(1);
  statics().cActor_charge = 5;
  std::vector<int32_t> charges, chances;
  for (int32_t k = 0; k < 4; ++k) {
    p->fireWeaponForm20();
    charges.push_back(statics().cActor_charge);
    chances.push_back(shots().back()->m_projectileArg);
  }
  EXPECT_EQ(charges, (std::vector<int32_t>{6, 7, 6, 7}));
  EXPECT_EQ(chances, (std::vector<int32_t>{232, 228, 232, 228}));
}

// The muzzle is the centre of the frame's first module (20 x 10 at (6, -30)) moved by the animation
// frame's offset (2, 4): 18 units across and 21 up, across mirrored on a flipped frame.
TEST_F(WeaponsTest, MuzzleOnThePlayersFrame) {
  datakit::SpriteModel m = boxModel(20, 10, 0, {1});
  m.frameModules[0].x = 6;
  m.frameModules[0].y = -30;
  m.frames.push_back({0, 0, 0, 0, 0, 0, 0});  // frame 1 shows nothing
  m.animFrames = {{0, 1, 2, 4, 0}, {0, 1, 2, 4, 1}, {1, 1, 2, 4, 0}};
  m.anims = {{0, 1}, {1, 1}, {2, 1}};
  struct Case {
    const char* what;
    int32_t spriteId, animation, frame;
    int32_t dx, dz;
  } cases[] = {
      {"plain frame", 5, 0, 0, 18 * U, 21 * U},
      {"flipped frame: the other side", 5, 1, 0, -18 * U, 21 * U},
      {"a frame past the animation shows its first", 5, 0, 4, 18 * U, 21 * U},
      {"a frame without modules: the player's position", 5, 2, 0, 0, 0},
      {"no sprite: the player's position", 6, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    emptyWorld();
    putSprite(5, sprite(m));
    statics().cActor_sprites->data()[6] = nullptr;
    cActor* p = armedPlayer(5);
    p->m_x = 100 * U;
    p->m_z = 10 * U;
    p->m_spriteId = static_cast<int16_t>(c.spriteId);
    p->m_animation = static_cast<int16_t>(c.animation);
    p->m_frame = static_cast<int16_t>(c.frame);
    statics().cGame_weaponIndex = 2;  // the missile starts where it is made
    p->fireWeaponForm20();
    ASSERT_EQ(shots().size(), 1u) << c.what;
    EXPECT_EQ(shots()[0]->m_x, 100 * U + c.dx) << c.what;
    EXPECT_EQ(shots()[0]->m_z, 10 * U + c.dz) << c.what;
    if (c.spriteId == 5) {
      EXPECT_EQ(p->m_frame, 0) << c.what;
    }
  }
}

// The cursor's screen point goes back into the world at its depth; without a focal length the camera's
// own x and z are taken.
TEST_F(WeaponsTest, AimPointOfTheCursorAndOfAnActor) {
  viewFromOrigin();
  GameStatics& s = statics();
  s.cGame_cameraX = 10 * U;
  s.cGame_cameraY = 20 * U;
  s.cGame_cameraZ = 30 * U;
  cActor* cursor = cursorAt(445, 135, 100);
  int32_t x, y, z;
  cActor::getAimPoint(cursor, x, y, z);
  EXPECT_EQ((std::vector<int32_t>{x, y, z}), (std::vector<int32_t>{20 * U, 120 * U, 40 * U}));
  for (int32_t focal : {0, -5}) {
    s.cGame_focalLength = focal;
    cActor::getAimPoint(cursor, x, y, z);
    EXPECT_EQ((std::vector<int32_t>{x, y, z}), (std::vector<int32_t>{10 * U, 120 * U, 30 * U})) << focal;
  }
  cActor* a = enemy(50 * U, 60 * U, 70 * U);
  cActor::getAimPoint(a, x, y, z);
  EXPECT_EQ((std::vector<int32_t>{x, y, z}),
            (std::vector<int32_t>{50 * U + a->getCentreOffsetX(), 60 * U, 70 * U + a->getCentreHeight()}));
}

// A target holding its post lets go of it when the post key goes down with the player within 150 units.
TEST_F(WeaponsTest, PostReleaseNearTheTarget) {
  struct Case {
    const char* what;
    int32_t distance, key;
    bool cursor, released;
  } cases[] = {
      {"100 units, key pressed", 100, 1, false, true},
      {"150 units: too far", 150, 1, false, false},
      {"key held, not pressed", 100, 2, false, false},
      {"the cursor never holds a post", 100, 1, true, false},
  };
  for (const Case& c : cases) {
    emptyWorld();
    cActor* p = armedPlayer(1);
    cActor* t = p->m_target;
    t->m_y = c.distance * U;
    t->m_flags = 0x10;
    if (c.cursor) {
      p->m_target = nullptr;
      statics().cGame_targetCursor = t;
    }
    holdKey(6);
    statics().cGame_keyStates->data()[6] = static_cast<int8_t>(c.key);
    p->fireWeaponForm20();
    EXPECT_EQ(t->m_flags & 0x10, c.released ? 0 : 0x10) << c.what;
  }
}

// The alternate player's volley fires once a call, for the gauge's share of the animation's frames and
// once more on the call that ends it.
TEST_F(WeaponsTest, AimedVolleyOfTheAlternatePlayer) {
  putSprite(5, sprite(boxModel(8, 8, 0, std::vector<int32_t>(10, 1))));
  cActor* p = armedPlayer(35);
  p->m_spriteId = 5;
  GameStatics& s = statics();
  s.cGame_alternateMode = 1;
  s.cActor_gaugeLevel = 50;
  s.cGame_playerFlashPalette = 3;
  p->m_counter = 9;
  int32_t calls = 0;
  bool over = false;
  while (!over && calls < 20) {
    over = p->fireWeaponAimed();
    ++calls;
    EXPECT_EQ(shots().size(), static_cast<size_t>(calls));
  }
  EXPECT_EQ(calls, 7);
  EXPECT_EQ(s.cActor_fireVariant, 2);
  EXPECT_EQ(p->m_counter, 0);
  EXPECT_EQ(s.cGame_playerFlashPalette, 0);
}

// Without the alternate player one shot leaves on animation frame 3, from the muzzle height of the state,
// dealing the aimed damage of the upgrade level.
TEST_F(WeaponsTest, SingleAimedShotOnFrameThree) {
  cActor* p = armedPlayer(35);
  IntArray::set(statics().cGame_upgradeLevels, 4, 1);
  for (int32_t frame : {2, 3}) {
    p->m_frame = static_cast<int16_t>(frame);
    EXPECT_TRUE(p->fireWeaponAimed()) << "no sprite: nothing left to show";
  }
  ASSERT_EQ(shots().size(), 1u);
  EXPECT_EQ(shots()[0]->m_damage, 400);
  EXPECT_EQ(statics().cActor_muzzleHeight, 12032);
  EXPECT_EQ(p->m_timer, 8);
}

TEST_F(WeaponsTest, SpecialVolley) {
  struct Case {
    const char* what;
    int32_t locked, gauge;
    int32_t shots, gaugeAfter;
  } cases[] = {
      {"3 targets, 2 units: the first two", 3, 2, 2, 0},
      {"2 targets, 5 units", 2, 5, 2, 3},
      {"nothing locked, gauge 0: one shot at the cursor, the gauge stays 0", 0, 0, 1, 0},
      {"nothing locked, gauge 2", 0, 2, 1, 1},
  };
  for (const Case& c : cases) {
    emptyWorld();
    viewFromOrigin();
    cActor* p = armedPlayer(36);
    cActor* cursor = cursorAt(400, 180, 300);
    IntArray::set(statics().cGame_upgradeLevels, 2, 2);
    GameStatics& s = statics();
    std::vector<cActor*> targets;
    for (int32_t k = 0; k < c.locked; ++k) {
      targets.push_back(enemy(k * 50 * U, 300 * U, 0));
      ShortArray::set(s.cActor_lockOnList, k, slotOf(targets.back()));
    }
    s.cActor_lockOnCount = c.locked;
    s.cActor_gauge = c.gauge;
    p->fireWeaponSimple();
    const std::vector<cActor*> made = shots();
    ASSERT_EQ(made.size(), static_cast<size_t>(c.shots)) << c.what;
    for (size_t k = 0; k < made.size(); ++k) {
      EXPECT_EQ(made[k]->m_target, c.locked ? targets[k] : cursor) << c.what;
      EXPECT_EQ(made[k]->m_damage, 300) << c.what;
    }
    EXPECT_EQ(s.cActor_gauge, c.gaugeAfter) << c.what;
    EXPECT_EQ(p->m_timer, 8) << c.what;
  }
}

}  // namespace
