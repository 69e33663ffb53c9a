// The fast vehicle: a race over flagged nodes (attack, stop, vanish), its twin shot, falling behind the
// player, its death, the boss music and the script's start. Built from hand-placed level objects; random
// draws are scripted (each gives its minimum). Every animation of its sprite runs 4 frames of 3 ticks:
// a cycle of 12 frames.
#include "tests/game/behaviour/support/LinkWalkerSupport.h"

#include <utility>

using namespace actortest;

namespace {

constexpr int32_t FRAMES = 4;
constexpr int32_t TICKS = 3;
// Level objects: a start node, then an attack node, a stop node and a vanish node 300 units apart.
constexpr int32_t START = 0;

class FastVehicleTest : public LinkWalkerTest {
 protected:
  void SetUp() override {
    LinkWalkerTest::SetUp();
    world();
  }
  static void world() {
    emptyWorld();
    putWalkerSprite(14, 37, FRAMES, TICKS, 20);
    worldtest::setLevelObjects({
        {4, -1, -1, 0, 1000 * U, 0, 0, 0, 0, {112}, {1}},
        {4, -1, -1, 0, 1300 * U, 0, 32, 0, 0, {}, {2}},
        {4, -1, -1, 0, 1600 * U, 0, 0x100, 0, 0, {}, {3}},
        {4, -1, -1, 0, 1900 * U, 0, 64, 0, 0, {}, {}},
    });
    player(0, 0, 0);
  }
  static cActor* vehicle() { return build(ActorType::FAST_VEHICLE, START); }
  // Updates until the vehicle leaves the world (at most `limit` frames): each state with its frames.
  static std::vector<std::pair<int32_t, int32_t>> run(cActor* v, int32_t limit = 400) {
    std::vector<std::pair<int32_t, int32_t>> states;
    for (int32_t frame = 0; frame < limit && builtFrom(START) == v; ++frame) {
      if (states.empty() || states.back().first != v->m_state)
        states.emplace_back(v->m_state, 1);
      else
        ++states.back().second;
      v->updateType112();
    }
    return states;
  }
};

TEST_F(FastVehicleTest, RaceOverFlaggedNodes) {
  statics().cActor_enemyDamageScale = 512;
  cActor* v = vehicle();
  const std::vector<std::pair<int32_t, int32_t>> states = run(v);
  std::vector<int32_t> visited;
  for (const auto& [state, frames] : states) visited.push_back(state);
  // Attack node: wind-up, twin shot, recovery and a pause; stop node: a pause; vanish node: gone.
  ASSERT_EQ(visited, (std::vector<int32_t>{0, 1, 7, 8, 9, 0, 1, 0, 1, 13}));
  // After the shot the pause counter is 0: one cycle of animation 0 (its last tick is the 11th update).
  // The stop node holds 30 frames, then to the end of the cycle running (the 35th).
  EXPECT_EQ(states[5].second, 11);
  EXPECT_EQ(states[7].second, 35);
  EXPECT_EQ(states[9].second, 1);

  // One pair for the visit, from either side at one point near the player.
  const std::vector<cActor*> shots = projectiles();
  ASSERT_EQ(shots.size(), 2u);
  for (cActor* shot : shots) {
    EXPECT_EQ((std::vector<int32_t>{shot->m_projectileKind, shot->m_damage, shot->m_startY, shot->m_startZ}),
              (std::vector<int32_t>{9, 100, shots[0]->m_startY, 30 * U}));
    EXPECT_EQ(shot->m_targetX, -2560);
    EXPECT_EQ(shot->m_targetY, 256);
  }
  EXPECT_EQ(shots[0]->m_startX, -30 * U);
  EXPECT_EQ(shots[1]->m_startX, 30 * U);
  EXPECT_EQ(countOf(ActorType::EFFECT), 0) << "vanishing leaves no blast";
}

TEST_F(FastVehicleTest, DeathAndFallingBehind) {
  struct Case {
    const char* what;
    int32_t behindPlayer;  // units nearer the camera than the player
    int32_t health, flags;
    int32_t frames;  // until it leaves the world; -1 it stays
    int32_t blasts;
  } cases[] = {
      {"400 units behind: still racing", 400, 100, 0, -1, 0},
      {"over 400 units behind: gone at once without blast", 401, 100, 0, 1, 0},
      {"destroyed: a blast at the end of its animation", 0, 0, 0, 12, 1},
      {"destroyed with flag 0x40: no blast", 0, 0, 0x40, 12, 0},
      {"flag 0x200 keeps it going at zero health", 0, 0, ActorFlags::UNHURT, -1, 0},
  };
  for (const Case& c : cases) {
    world();
    cActor* v = vehicle();
    v->m_state = 1;
    v->m_health = c.health;
    v->m_flags |= c.flags;
    statics().cActor_player->m_y = v->m_y + c.behindPlayer * U;
    int32_t left = -1;
    for (int32_t frame = 1; frame <= 20 && left < 0; ++frame) {
      v->updateType112();
      if (!builtFrom(START)) left = frame;
    }
    EXPECT_EQ(left, c.frames) << c.what;
    EXPECT_EQ(countOf(ActorType::EFFECT), c.blasts) << c.what;
    if (left > 0) {
      EXPECT_EQ(v->m_boxSlot, -1) << c.what;
      EXPECT_EQ(v->m_animation, 36) << c.what;
    }
  }
}

TEST_F(FastVehicleTest, BossMusicOnlyWhenTheChannelLacksIt) {
  BraeLibPlayer::initSound(30);
  struct Case {
    int8_t musicOn;
    int32_t channelSound;
    std::vector<std::string> sounds;
  } cases[] = {
      {1, -1, {"play 8@0"}},
      {1, 4, {"play 8@0"}},
      {1, 8, {}},
      {0, -1, {}},
  };
  cActor* v = vehicle();
  for (const Case& c : cases) {
    statics().cGame_musicOn = c.musicOn;
    statics().BraeLibPlayer_channelSound->data()[0] = c.channelSound;
    queuedSounds();
    v->updateType112();
    EXPECT_EQ(queuedSounds(), c.sounds) << int{c.musicOn} << " " << c.channelSound;
  }
}

TEST_F(FastVehicleTest, ScriptStartsTheRace) {
  struct Case {
    int32_t mode, state, animation;
  } cases[] = {
      {10, 1, 5},
      {3, 9, 27},
  };
  for (const Case& c : cases) {
    world();
    cActor* v = vehicle();
    v->m_state = 9;
    v->m_animation = 27;
    cActor::setSubMode(v, c.mode);
    EXPECT_EQ((std::vector<int32_t>{v->m_subMode, v->m_state, v->m_animation}),
              (std::vector<int32_t>{c.mode, c.state, c.animation}));
  }
}

}  // namespace
