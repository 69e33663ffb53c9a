// Rays and particles: activation, the random draws, the particles' life and where they are painted.
#include "tests/world/support/ActorWorldSupport.h"

#include <string>
#include <utility>
#include <vector>

using namespace worldtest;

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Draws = std::vector<std::pair<int32_t, int32_t>>;

constexpr int32_t BLACK = static_cast<int32_t>(0xFF000000);

// Tests share the game's own particle and ray tables, which initEffects builds afresh in SetUp.
// The helpers reach straight into those tables, so what a test writes through them is what the
// next update reads.
class EffectsTest : public ActorWorldTest {
 protected:
  void SetUp() override {
    ActorWorldTest::SetUp();
    // A particle's height follows a wave taken from cGame::cos, so the table has to be in place
    // before a test updates or paints anything.
    loadCosTable();
    cGame::initEffects();
  }
  // Hands out the live array, not a copy: parkOthers depends on its writes landing in the game's
  // table.
  static IntArray* particle(int32_t i) { return static_cast<IntArray*>(statics().cGame_particles->data()[i]); }
  static IntArray* ray(int32_t i) { return static_cast<IntArray*>(statics().cGame_rays->data()[i]); }
  // Copies the values out, so a result kept from before an update can be compared with the table
  // after it.
  static std::vector<int32_t> fields(IntArray* a) { return std::vector<int32_t>(a->data(), a->data() + a->m_length); }
  // Particles 1..19 placed on screen so that they take no draws; particle 0 is the one under test.
  static void parkOthers() {
    for (int32_t i = 1; i < cGame::PARTICLE_COUNT; ++i) {
      IntArray* p = particle(i);
      p->data()[cGame::PARTICLE_START_X] = p->data()[cGame::PARTICLE_X] = 0;
      // The start of y = 10 is what keeps a parked particle alive: a start of (0, 0) counts as
      // dead and would make the next update draw new values, which would use up the scripted
      // answers meant for particle 0.
      p->data()[cGame::PARTICLE_START_Y] = p->data()[cGame::PARTICLE_Y] = 10;
      p->data()[cGame::PARTICLE_PERIOD] = 1;
    }
  }
};

TEST_F(EffectsTest, TablesStartDeadAndEmpty) {
  ASSERT_EQ(statics().cGame_rays->m_length, 5);
  ASSERT_EQ(statics().cGame_particles->m_length, 20);
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(fields(particle(i)), std::vector<int32_t>(8, 0));
  EXPECT_EQ(fields(ray(4)), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(fields(statics().cGame_rayCentre), (std::vector<int32_t>{400, 240}));
  EXPECT_EQ(statics().cGame_rayColour, 0xFFFFFF);
}

TEST_F(EffectsTest, ActivationFollowsThePlayer) {
  struct Case {
    const char* name;
    int32_t level, type, vy, state, subMode;
    bool rays, particles;
  };
  // Neighbouring rows differ in few fields, so that a failure points at one condition. The speed
  // of 9000 separates the forms: form 20 gets particles from that row and no rays, form 25 gets
  // neither. The threshold 7680 is 30 * 256, tried at its exact value and one below.
  const Case cases[] = {
      {"form 24 just below ray speed", 2, 24, 7679, 0, 0, false, false},
      {"form 24 at ray speed", 2, 24, 7680, 0, 0, true, false},
      {"form 20 in state 80", 2, 20, 0, 80, 0, true, false},
      {"form 20 fast", 2, 20, 9000, 0, 0, false, true},
      {"form 20 on level 3", 3, 20, 0, 0, 0, false, true},
      {"form 20 on level 1", 1, 20, 0, 0, 0, false, false},
      {"form 20 in state 79", 2, 20, 0, 79, 0, false, false},
      {"form 20 waiting at its target", 2, 20, 0, 0, 12, false, false},
      {"form 25 fast", 2, 25, 9000, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    statics().cGame_level = c.level;
    cActor* p = player();
    p->m_type = c.type;
    p->m_vy = c.vy;
    p->m_state = c.state;
    p->m_subMode = c.subMode;
    EXPECT_EQ(cGame::areRaysActive(), c.rays) << c.name;
    EXPECT_EQ(cGame::areParticlesActive(), c.particles) << c.name;
  }
  // With no player both answers must be false, not a crash on the null pointer.
  statics().cActor_player = nullptr;
  EXPECT_FALSE(cGame::areRaysActive());
  EXPECT_FALSE(cGame::areParticlesActive());
}

TEST_F(EffectsTest, RaysDrawAnglesAndLengthsInRangeAndPaintOnTheFrameGraphics) {
  cActor* p = player();
  p->m_type = 24;
  p->m_vy = 7680;
  // The answers go in pairs, angle then length, one pair a ray. Angles 0 and 255 are the two ends
  // of the 256 possible, and 79 is the longest draw below 80.
  for (int i = 0; i < 5; ++i) ScriptedRandom::answers.insert(ScriptedRandom::answers.end(), {i == 0 ? 0 : 255, 79});
  cGame::updateEffects();
  Draws expected;
  for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {{0, 256}, {0, 80}});
  EXPECT_EQ(ScriptedRandom::calls, expected);
  EXPECT_EQ(fields(ray(0)), (std::vector<int32_t>{0, 79}));
  EXPECT_EQ(fields(ray(3)), (std::vector<int32_t>{255, 79}));

  // paintEffects is handed a canvas that differs from cGame_graphics, so the lit pixels tell which
  // of the two the rays went to.
  Graphics* frame = canvas(800, 480);
  Graphics* other = canvas(800, 480);
  statics().cGame_graphics = frame;
  cGame::paintEffects(other);
  EXPECT_EQ(lit(other), 0);
  // Ray 0 at angle 0 runs along +x from 120 to 199 pixels out of the centre.
  EXPECT_NE(pixel(frame, 520, 240), BLACK);
  // The far end: 400 + 120 + 79 = 599. The pixels at 519 and 600 then show that the ray neither
  // starts early nor runs on.
  EXPECT_NE(pixel(frame, 599, 240), BLACK);
  EXPECT_EQ(pixel(frame, 519, 240), BLACK);
  EXPECT_EQ(pixel(frame, 600, 240), BLACK);

  // Too slow: nothing is drawn, and the rays keep their values.
  p->m_vy = 7679;
  cGame::updateRays();
  EXPECT_EQ(statics().cGame_raysShown, 0);
  EXPECT_EQ(fields(ray(3)), (std::vector<int32_t>{255, 79}));
  Graphics* after = canvas(800, 480);
  statics().cGame_graphics = after;
  cGame::paintRays(after);
  EXPECT_EQ(lit(after), 0);
}

TEST_F(EffectsTest, AParticleLivesDriftsDiesAndComesBack) {
  statics().cGame_level = 2;
  player();
  parkOthers();
  // Spawn: x, y, the unused draw, amplitude, reach.
  ScriptedRandom::answers = {790, 200, 0, 30, 10};
  cGame::updateParticles();
  // Two ranges depend on earlier draws. The amplitude is below 60 here, but below 480 - 470 = 10
  // in the respawn further down; the reach starts at 800 - x, so 800 - 790 = 10 here and 800 - 5 =
  // 795 there.
  const Draws spawnDraws = {{0, 800}, {0, 480}, {0, 1}, {0, 60}, {10, 800}};
  EXPECT_EQ(ScriptedRandom::calls, spawnDraws);
  // Period 10 / 6 = 1; after one tick of age y = 200 + 30 * cos(0) >> 8.
  EXPECT_EQ(fields(particle(0)), (std::vector<int32_t>{796, 230, 790, 200, 30, 10, 1, 1}));
  cGame::updateParticles();
  // Six pixels a tick: 790, 796, 802.
  EXPECT_EQ(particle(0)->data()[cGame::PARTICLE_X], 802);

  // Wider than the 800 pixel screen, because the particle now stands at x = 802 and its pixel
  // could not be read otherwise.
  Graphics* g = canvas(810, 480);
  cGame::paintParticles(g);
  EXPECT_NE(pixel(g, 802, 200 + ((30 * cGame::cos(64 - 128)) >> 8)), BLACK);

  cGame::updateParticles();
  // Being past the right edge, the particle is cleared in this update and draws nothing until the
  // next one. Only position and start go to 0; amplitude, reach, period and age keep their old
  // values until the respawn overwrites them.
  EXPECT_EQ(fields(particle(0)), (std::vector<int32_t>{0, 0, 0, 0, 30, 10, 1, 2}));
  ScriptedRandom::calls.clear();
  ScriptedRandom::answers = {5, 470, 0, 9, 799};
  cGame::updateParticles();
  const Draws respawnDraws = {{0, 800}, {0, 480}, {0, 1}, {0, 10}, {795, 800}};
  EXPECT_EQ(ScriptedRandom::calls, respawnDraws);
  // Period 799 / 6 = 133: one tick in, the wave has not left its start.
  EXPECT_EQ(fields(particle(0)), (std::vector<int32_t>{11, 470, 5, 470, 9, 799, 133, 1}));
}

TEST_F(EffectsTest, AParticleThatDrawsZeroStartsStaysDead) {
  statics().cGame_level = 3;
  player();
  parkOthers();
  cGame::updateParticles();
  // No answers are scripted, and the draws come out as the low end of their ranges: 0 four times,
  // then 800. The period is still worked out, 800 / 6 = 133, but the age stays 0 because the
  // particle never starts to move.
  EXPECT_EQ(fields(particle(0)), (std::vector<int32_t>{0, 0, 0, 0, 0, 800, 133, 0}));
  // Start x 0 leaves the reach an empty range: (800, 800).
  const Draws draws = {{0, 800}, {0, 480}, {0, 1}, {0, 60}, {800, 800}};
  EXPECT_EQ(ScriptedRandom::calls, draws);
}

TEST_F(EffectsTest, InactiveParticlesFreezeAndAreNotPainted) {
  statics().cGame_level = 1;
  player();
  parkOthers();
  const std::vector<int32_t> before = fields(particle(5));
  cGame::updateParticles();
  EXPECT_EQ(statics().cGame_particlesShown, 0);
  EXPECT_EQ(fields(particle(5)), before);
  EXPECT_TRUE(ScriptedRandom::calls.empty());
  Graphics* g = canvas(800, 480);
  cGame::paintParticles(g);
  EXPECT_EQ(lit(g), 0);
  // Active on level 2: all twenty are drawn 2 x 2 (the parked ones share a spot).
  statics().cGame_level = 2;
  cGame::updateParticles();
  cGame::paintParticles(g);
  // Four pixels for the nineteen parked particles, which moved alike to (6, 10), and four for
  // particle 0, which drew a zero start and is still painted at (0, 0).
  EXPECT_EQ(lit(g), 4 + 4);
}

}  // namespace
