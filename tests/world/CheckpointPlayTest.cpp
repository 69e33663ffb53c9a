// A fixture level in play: an enemy's blast hurts the player through the play tick, and a checkpoint
// taken with a pushed block, enemies, a model vehicle and the flying player brings the same world
// back when the failed level is retried.
#include "tests/world/support/GameDataTestSupport.h"

#include "game/GameArrays.h"
#include "runtime/JavaArray.h"
#include "tools/datakit/LevelWriter.h"
#include "tools/datakit/PackWriter.h"

#include <vector>

using namespace gamedatatest;
using datakit::LevelObjectSpec;

namespace {

constexpr int32_t U = 256;
constexpr int32_t PLAYING = 13;
constexpr int32_t LEFT_SOFT = 18;

class CheckpointPlayTest : public GameDataTest {
 protected:
  CheckpointPlayTest() { m_constants[cGame::LEVEL_PACK_TEXT] = "levels"; }

  void SetUp() override {
    GameDataTest::SetUp();
    GameStatics& s = statics();
    s.cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_pendingKeyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_state = PLAYING;
    s_passes = 0;
    s_passAction = nullptr;
    cGame::s_testActorPass = [] {
      ++s_passes;
      if (s_passAction) s_passAction(s_passes);
    };
  }
  void TearDown() override {
    cGame::s_testActorPass = nullptr;
    GameDataTest::TearDown();
  }

  // The player in its flying form, a block, two enemies and a model vehicle, loaded from the archive
  // and reset as the loading state does (which records the level's first checkpoint).
  void enterLevel() {
    datakit::LevelModel l;
    l.sets = {0};
    l.objects = {
        {3, 0xFF, -1, 0, 0, 0, 0, 0, 0, {24}, {}},
        {8, 0xFF, 0, 100, 200, 0, 0, 10, 20, {50, 0, 8, 0, -1, 2}, {}},
        {4, 0xFF, -1, 100, 300, 0, 4, 10, 20, {106}, {}},
        {4, 0xFF, -1, 300, 400, 0, 4, 10, 20, {106}, {}},
        {104, 0xFF, 0, 500, 600, 0, 0, 10, 20, {}, {}},
    };
    datakit::LevelPair pair = datakit::writeLevelPair(l, datakit::sampleGeometry());
    datakit::PackWriter w;
    w.addPlain(0, pair.level);
    for (int i = 1; i < 9; ++i) w.addPlain(0, {});
    w.addPlain(0, pair.geometry);
    writePacks({{u"levels", w}});
    statics().cGame_level = 0;
    cGame::clearWorld();
    open(u"levels");
    ASSERT_TRUE(cGame::loadLevel(0, false));
    cGame::resetLevelState();
    ASSERT_EQ(statics().cGame_checkpointId, 0);
    ASSERT_NE(statics().cActor_player, nullptr);
  }
  static cActor* builtFrom(int32_t object) { return cActor::findActorByLevelIndex(object); }
  static void tick() { cGame::tickPlaying(nullptr); }
  // Every actor of the main list: type, object, state, facing, activity, position, health (the
  // player's left out: a retry heals it) and its slot's box.
  static std::vector<std::vector<int32_t>> world() {
    std::vector<std::vector<int32_t>> out;
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i) {
      auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, i));
      if (!a) continue;
      std::vector<int32_t> v = {a->m_type, a->m_levelIndex, a->m_state, a->m_facing, a->m_active, a->m_x, a->m_y, a->m_z,
                                cActor::isPlayerType(a->m_type) ? 0 : a->m_health};
      if (a->m_boxSlot >= 0)
        if (auto* box = static_cast<IntArray*>(ObjectArray::get(statics().cActor_slotBoxes, a->m_boxSlot)))
          v.insert(v.end(), box->data(), box->data() + box->m_length);
      out.push_back(v);
    }
    return out;
  }

  static inline int32_t s_passes = 0;
  static inline void (*s_passAction)(int32_t pass) = nullptr;
};

TEST_F(CheckpointPlayTest, AnEnemysBlastHurtsThePlayer) {
  enterLevel();
  GameStatics& s = statics();
  cActor* player = s.cActor_player;
  const int32_t full = player->m_health;
  // On the third pass an enemy beside the player blows up: 40 to the player, nothing to the enemies.
  s_passAction = [](int32_t pass) {
    if (pass != 3) return;
    cActor* p = statics().cActor_player;
    cActor::spawnExplosion(p->m_x + 20 * U, p->m_y, p->m_z, 256, 0, true, 40, 60 * U, 2);
  };
  for (int k = 0; k < 3; ++k) tick();
  EXPECT_EQ(player->m_health, full - 40);
  EXPECT_EQ(player->m_counter, 20);
  EXPECT_EQ(s.cGame_damageFlash, 11);
  EXPECT_EQ(builtFrom(2)->m_health, builtFrom(2)->m_maxHealth);
  // Hit again while the HUD still flashes: the difficulty's share is not added.
  s.cGame_difficulty = 2;
  cActor::takeDamage(player, 10, builtFrom(2));
  EXPECT_EQ(player->m_health, full - 50);
}

TEST_F(CheckpointPlayTest, ARetriedLevelComesBackAsItsCheckpointLeftIt) {
  enterLevel();
  for (int k = 0; k < 3; ++k) tick();
  GameStatics& s = statics();
  cActor* player = s.cActor_player;
  player->m_state = 2097;
  player->m_x += 15 * U;
  cActor* block = builtFrom(1);
  block->m_x += 30 * U;  // pushed: its box goes along
  for (int k : {0, 3}) block->m_box->data()[k] += 30 * U;
  builtFrom(2)->m_state = 200;
  builtFrom(2)->m_facing = -1;
  builtFrom(3)->m_active = 0;
  builtFrom(3)->m_health = 20;
  s.cGame_checkpointId = 1;
  cGame::saveCheckpoint();
  const std::vector<std::vector<int32_t>> atCheckpoint = world();
  ASSERT_EQ(atCheckpoint.size(), 5u);

  // Play goes on: the block moves again, an enemy is gone, the player falls; then the level fails.
  block->m_x += 50 * U;
  for (int k : {0, 3}) block->m_box->data()[k] += 50 * U;
  cGame::removeActor(builtFrom(3));
  player->m_health = 0;
  player->m_x = 0;
  tick();
  s.cGame_levelFailed = 1;
  s.cGame_keyStates->data()[LEFT_SOFT] = -1;
  tick();
  EXPECT_EQ(s.cGame_levelFailed, 0);
  EXPECT_EQ(world(), atCheckpoint);
  ASSERT_NE(s.cActor_player, nullptr);
  EXPECT_EQ(s.cActor_player->m_type, 24);
  EXPECT_EQ(s.cActor_player->m_health, s.cActor_player->m_maxHealth);
  cActor* restored = builtFrom(1);
  EXPECT_EQ(ObjectArray::get(s.cActor_slotBoxes, restored->m_boxSlot), restored->m_box);
}

}  // namespace
