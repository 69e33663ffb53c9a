// The world's lists and the playing tick: slots handed out and trimmed, full lists, the checkpoint
// reload, and the tick's failed, restart, completion, form-return and skip branches over the sample
// level in the archive; over a level of actors, an enemy's blast hurting the player and a retried
// level coming back as its checkpoint left it.
#include "game/GameStates.h"
#include "tests/world/support/GameDataTestSupport.h"
#include "tests/world/support/LevelObjectSupport.h"

#include "game/GameArrays.h"
#include "runtime/JavaArray.h"
#include "tools/datakit/LevelWriter.h"

#include <string>
#include <vector>

using namespace gamedatatest;

namespace {

constexpr int32_t U = 256;

class PlayTickTest : public GameDataTest {
 protected:
  PlayTickTest() { m_constants[cGame::LEVEL_PACK_TEXT] = "levels"; }

  void SetUp() override {
    GameDataTest::SetUp();
    GameStatics& s = statics();
    s.cGame_keyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_pendingKeyStates = newArray<ByteArray>(cGame::GAME_KEYS);
    s.cGame_state = GameState::PLAY;
    s_effects.clear();
    cGame::s_testEffectRecorder = [](int32_t sound) { s_effects.push_back(sound); };
  }
  void TearDown() override {
    cGame::s_testEffectRecorder = nullptr;
    GameDataTest::TearDown();
  }

  // Empty lists, as a level load leaves them before its actors.
  static void emptyLists() {
    cGame::clearWorld();
    statics().cGame_drawList = newObjectArray(cGame::DRAW_LIST_SIZE);
    statics().cGame_drawListCount = 0;
  }
  static cActor* actor(int32_t type = 150, int32_t y = 0, int32_t object = -1) {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->init(-1, type, object, 0);
    a->m_y = y;
    return a;
  }
  static std::vector<Object*> drawList() {
    std::vector<Object*> out;
    for (int32_t i = 0; i < statics().cGame_drawListCount; ++i) out.push_back(ObjectArray::get(statics().cGame_drawList, i));
    return out;
  }

  // The sample level (level 0) in the archive, loaded and reset as the loader does.
  void enterSampleLevel() { enterLevel(datakit::sampleLevel()); }
  // A level as level 0 of the archive, loaded and reset as the loading state does (which records the
  // level's first checkpoint).
  void enterLevel(const datakit::LevelModel& level) {
    datakit::LevelPair pair = datakit::writeLevelPair(level, datakit::sampleGeometry());
    datakit::PackWriter w;
    w.addPlain(0, pair.level);
    for (int i = 1; i < 9; ++i) w.addPlain(0, {});
    w.addPlain(0, pair.geometry);
    writePacks({{u"levels", w}});
    GameStatics& s = statics();
    s.cGame_level = 0;
    cGame::clearWorld();
    open(u"levels");
    ASSERT_TRUE(cGame::loadLevel(0, false));
    cGame::resetLevelState();
    ASSERT_EQ(statics().cGame_checkpointId, 0);
    ASSERT_NE(statics().cActor_player, nullptr);
  }
  static void release(int32_t key) { statics().cGame_keyStates->data()[key] = -1; }
  static void hold(int32_t key) { statics().cGame_keyStates->data()[key] = 5; }
  static void tap() {
    statics().cGame_releaseX.store(400);
    statics().cGame_releaseY.store(240);
    statics().cGame_pointerReleased.store(1);
  }
  static void tick() { cGame::tickPlaying(nullptr); }
  static void expectLeaving(int32_t after, const char* what) {
    GameStatics& s = statics();
    EXPECT_EQ(s.cGame_stateChangePending, 1) << what;
    EXPECT_EQ(s.cGame_nextState, GameState::LOADING) << what;
    EXPECT_EQ(s.cGame_loadingType, 2) << what;
    EXPECT_EQ(s.cGame_stateAfterLoading, after) << what;
  }

  // The player in its flying form, a block, two enemies and a model vehicle.
  static datakit::LevelModel actorLevel() {
    datakit::LevelModel l;
    l.sets = {0};
    l.objects = {
        {3, 0xFF, -1, 0, 0, 0, 0, 0, 0, {24}, {}},
        {8, 0xFF, 0, 100, 200, 0, 0, 10, 20, {50, 0, 8, 0, -1, 2, -1, 0}, {}},
        {4, 0xFF, -1, 100, 300, 0, 4, 10, 20, {106}, {}},
        {4, 0xFF, -1, 300, 400, 0, 4, 10, 20, {106}, {}},
        {104, 0xFF, 0, 500, 600, 0, 0, 10, 20, {}, {}},
    };
    return l;
  }
  static cActor* builtFrom(int32_t object) { return cActor::findActorByLevelIndex(object); }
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

  // Counts the actor passes: a timed actor of the secondary list loses a frame of life in each.
  static constexpr int32_t COUNTER_LIFE = 1 << 24;
  static void addPassCounter() {
    cActor* a = newDefault<cActor>(ID_cActor);
    a->init(-1, ActorType::POLYLINE, -1, 0);
    a->m_timer = COUNTER_LIFE;
    ASSERT_TRUE(cGame::addSecondaryActor(a));
  }
  static int32_t passes() {
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i));
          a && a->m_type == ActorType::POLYLINE)
        return COUNTER_LIFE - a->m_timer;
    ADD_FAILURE() << "no pass counter";
    return -1;
  }
  // The sample level with switched-off timer zones (objects 4, 5 and 6) that complete the level in the
  // third pass, and fail it in the sixth and the fifth (a zone fires when its timer runs out and runs
  // its script from the next pass on).
  static datakit::LevelModel sampleLevelWithTimers() {
    datakit::LevelModel l = datakit::sampleLevel();
    const int32_t complete = static_cast<int32_t>(l.scripts.size());
    l.scripts.push_back({{24, {}}});
    l.scripts.push_back({{25, {}}});
    for (auto [timer, script] : {std::pair{2, complete}, {5, complete + 1}, {4, complete + 1}})
      l.objects.push_back({2, script, -1, 0, 0, 0, TIMER_OFF, 0, 0, {timer, 0}, {}});
    return l;
  }
  static constexpr int32_t TIMER_OFF = 0x20 | 1;

  static inline std::vector<int32_t> s_effects;
};

TEST_F(PlayTickTest, MainListSlotsAreReusedAndTrimmed) {
  struct Case {
    const char* what;
    std::vector<int32_t> removeSlots;  // of five actors in slots 0..4, in this order
    int32_t count;
    int32_t nextSlot;
  } cases[] = {
      {"nothing removed: appended", {}, 5, 5},
      {"slots 2 and 3 empty, then 4: trimmed to 2", {2, 3, 4}, 2, 2},
      {"a hole below the top keeps the count", {1}, 5, 1},
      {"all removed", {4, 0, 1, 2, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    emptyLists();
    std::vector<cActor*> actors;
    for (int32_t i = 0; i < 5; ++i) {
      actors.push_back(actor(150, 100 * i));
      EXPECT_EQ(cGame::addActor(actors.back()), i) << c.what;
    }
    for (int32_t slot : c.removeSlots) cGame::removeActor(actors[slot]);
    EXPECT_EQ(statics().cGame_actorCount, c.count) << c.what;
    EXPECT_EQ(statics().cGame_drawListCount, 5 - static_cast<int32_t>(c.removeSlots.size())) << c.what;
    EXPECT_EQ(cGame::addActor(actor()), c.nextSlot) << c.what;
  }
}

TEST_F(PlayTickTest, FullListsRefuseTheActorWhole) {
  struct Case {
    const char* what;
    bool secondary;
    int32_t fill;         // actors added first
    int32_t drawPrefill;  // draw-list entries taken before
  } cases[] = {
      {"the 1301st actor", false, 1300, 0},
      {"the 151st secondary actor", true, 150, 0},
      {"a full draw list refuses an actor", false, 0, 1600},
      {"a full draw list refuses a secondary actor", true, 0, 1600},
  };
  for (const Case& c : cases) {
    emptyLists();
    for (int32_t i = 0; i < c.drawPrefill; ++i) ASSERT_EQ(cGame::addToDrawList(actor()), i);
    for (int32_t i = 0; i < c.fill; ++i)
      ASSERT_TRUE(c.secondary ? cGame::addSecondaryActor(actor()) : cGame::addActor(actor()) == i) << c.what;
    const int32_t drawn = statics().cGame_drawListCount;
    m_log.clear();
    cActor* extra = actor();
    if (c.secondary)
      EXPECT_FALSE(cGame::addSecondaryActor(extra)) << c.what;
    else
      EXPECT_EQ(cGame::addActor(extra), -1) << c.what;
    EXPECT_TRUE(m_log.contains("is full")) << c.what;
    EXPECT_EQ(statics().cGame_drawListCount, drawn) << c.what;
    EXPECT_EQ(statics().cGame_actorCount, c.secondary ? 0 : c.fill) << c.what;
    EXPECT_EQ(statics().cGame_secondaryActorCount, c.secondary ? c.fill : 0) << c.what;
  }
  // A freed secondary slot is taken again.
  emptyLists();
  std::vector<cActor*> shots;
  for (int32_t i = 0; i < 150; ++i) {
    shots.push_back(actor(60));
    ASSERT_TRUE(cGame::addSecondaryActor(shots.back()));
  }
  cGame::removeSecondaryActor(shots[7]);
  EXPECT_EQ(statics().cGame_secondaryActorCount, 150);
  cActor* again = actor(61);
  EXPECT_TRUE(cGame::addSecondaryActor(again));
  EXPECT_EQ(ObjectArray::get(statics().cGame_secondaryActorList, 7), again);
}

TEST_F(PlayTickTest, DrawListAppendsSortsAndRemovesInOrder) {
  emptyLists();
  cActor* far = actor(150, 9000);
  cActor* mid = actor(150, 5000);
  cActor* near = actor(150, 1000);
  EXPECT_EQ(cGame::addToDrawList(far), 0);
  EXPECT_EQ(cGame::addToDrawList(mid), 1);
  // Where it was appended, not where the sort put it.
  EXPECT_EQ(cGame::addToDrawList(near), 2);
  EXPECT_EQ(drawList(), (std::vector<Object*>{near, mid, far}));
  cGame::removeFromDrawList(mid);
  EXPECT_EQ(drawList(), (std::vector<Object*>{near, far}));
  EXPECT_EQ(ObjectArray::get(statics().cGame_drawList, 2), nullptr);
  cGame::removeFromDrawList(mid);
  EXPECT_EQ(drawList(), (std::vector<Object*>{near, far}));
}

TEST_F(PlayTickTest, RemovingTwiceChangesNoListTheSecondTime) {
  emptyLists();
  statics().cGame_levelObjectFlags = newArray<ShortArray>(4);
  ShortArray::set(statics().cGame_levelObjectFlags, 2, 0x4 | 0x1);
  cActor* a = actor(150, 0, 2);
  cActor* b = actor(150, 10);
  cGame::addActor(a);
  cGame::addActor(b);
  a->m_boxSlot = a->allocBoxSlot();
  ASSERT_EQ(a->m_boxSlot, 0);
  cGame::removeActor(a);
  EXPECT_EQ(ShortArray::get(statics().cGame_levelObjectFlags, 2), 0x1);
  EXPECT_EQ(statics().cActor_slotCount, 0) << "the slot is free";
  EXPECT_EQ(statics().cGame_actorCount, 2);
  EXPECT_EQ(drawList(), (std::vector<Object*>{b}));
  ShortArray::set(statics().cGame_levelObjectFlags, 2, 0x4);
  // The slot goes to another actor before the second removal.
  b->m_boxSlot = b->allocBoxSlot();
  ASSERT_EQ(b->m_boxSlot, 0);
  cGame::removeActor(a);
  // The object's flag still gets its step; the lists and the slot's new owner stay.
  EXPECT_EQ(ShortArray::get(statics().cGame_levelObjectFlags, 2), 0);
  EXPECT_EQ(ShortArray::get(statics().cActor_slotFlags, 0), 0);
  EXPECT_EQ(statics().cActor_slotCount, 1);
  EXPECT_EQ(statics().cGame_actorCount, 2);
  EXPECT_EQ(ObjectArray::get(statics().cGame_actorList, 1), b);
  EXPECT_EQ(drawList(), (std::vector<Object*>{b}));
}

TEST_F(PlayTickTest, CheckpointActorsStopAtARecordThatDoesNotFit) {
  datakit::ActorRecord player;
  player.state = 3;
  datakit::ActorRecord enemy;
  enemy.type = 104;
  enemy.levelIndex = 1;
  enemy.state = 9;
  const std::vector<uint8_t> p = datakit::actorRecord(player);
  const std::vector<uint8_t> e = datakit::actorRecord(enemy);
  auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t actors;
  } cases[] = {
      {"player and enemy", join(p, e), 2},
      {"empty", {}, 0},
      {"a header cut short", join(join(p, e), {0x68, 0x00, 0x01}), 2},
      {"a body cut short", join(p, std::vector<uint8_t>(e.begin(), e.end() - 1)), 1},
      {"a body cut after its header", join(p, std::vector<uint8_t>(e.begin(), e.begin() + 4)), 1},
  };
  for (const Case& c : cases) {
    emptyLists();
    // The level the snapshot was taken in: the enemy's object is there.
    worldtest::setLevelObjects({{}, {}});
    m_log.clear();
    cGame::restoreCheckpointActors(spritetest::byteArray(c.bytes));
    EXPECT_EQ(statics().cGame_actorCount, c.actors) << c.what;
    EXPECT_EQ(m_log.lines().empty(), c.bytes.empty() || c.bytes.size() == p.size() + e.size()) << c.what;
    if (c.actors == 0) continue;
    ASSERT_NE(statics().cActor_player, nullptr) << c.what;
    EXPECT_EQ(statics().cActor_player->m_state, 3) << c.what;
    if (c.actors < 2) continue;
    auto* second = static_cast<cActor*>(ObjectArray::get(statics().cGame_actorList, 1));
    EXPECT_EQ(second->m_type, 104) << c.what;
    EXPECT_EQ(second->m_levelIndex, 1) << c.what;
    EXPECT_EQ(second->m_state, 9) << c.what;
  }
}

TEST_F(PlayTickTest, RestoreCheckpointTakesTheSavedValuesOrClears) {
  for (bool saved : {true, false}) {
    emptyLists();
    GameStatics& s = statics();
    cGame::clearLevelCounters();
    ShortArray::set(s.cGame_levelCounters, 0, 5);
    ShortArray::set(s.cGame_levelCountersSaved, 1, 7);
    s.cGame_checkpointId = saved ? 1 : -1;
    s.cGame_checkpointSnapshot = spritetest::byteArray(datakit::actorRecord({}));
    s.cGame_checkpointValueA = 11;
    s.cGame_checkpointValueB = 12;
    s.cGame_checkpointViewMode = 1;
    s.cActor_viewMode = 1;
    s.cGame_scriptValueA = s.cGame_scriptValueB = 1;
    cGame::restoreCheckpoint();
    EXPECT_EQ(s.cGame_actorCount, saved ? 1 : 0);
    EXPECT_EQ(spritetest::shorts(s.cGame_levelCounters), (saved ? std::vector<int32_t>{0, 7, 0} : std::vector<int32_t>{0, 0, 0}));
    // Without a checkpoint the script's values stay.
    EXPECT_EQ(s.cGame_scriptValueA, saved ? 11 : 1);
    EXPECT_EQ(s.cGame_scriptValueB, saved ? 12 : 1);
    EXPECT_EQ(s.cActor_viewMode, saved ? 1 : 0);
  }
}

TEST_F(PlayTickTest, FailedLevelQuitsOrRetries) {
  enterSampleLevel();
  GameStatics& s = statics();
  // A scored level: the left key does nothing.
  s.cGame_level = 6;
  s.cGame_levelFailed = 1;
  cActor* player = s.cActor_player;
  release(18);
  tick();
  EXPECT_EQ(s.cGame_stateChangePending, 0);
  EXPECT_EQ(s.cGame_levelFailed, 1);
  EXPECT_EQ(s.cActor_player, player);
  EXPECT_EQ(s.cGame_levelFrames, 1);
  // Retry off the scored levels: the level again from its checkpoint.
  s.cGame_level = 0;
  s.cGame_currentZone = 3;
  s.cGame_zoneActive = 1;
  s.cGame_checkpointValueA = 42;
  s.cGame_checkpointViewMode = 1;
  s.cGame_scriptValueA = 0;
  s.cActor_viewMode = 0;
  release(18);
  tick();
  EXPECT_EQ(s.cGame_scriptValueA, 42);
  EXPECT_EQ(s.cActor_viewMode, 1);
  EXPECT_EQ(s.cGame_checkpointId, 0);
  EXPECT_EQ(s.cGame_levelFailed, 0);
  EXPECT_EQ(s.cGame_levelRestarted, 1);
  EXPECT_EQ(s.cGame_currentZone, -1);
  EXPECT_EQ(s.cGame_zoneActive, 0);
  ASSERT_NE(s.cActor_player, nullptr);
  EXPECT_NE(s.cActor_player, player);
  EXPECT_EQ(s.cActor_player->m_type, 20);
  EXPECT_EQ(s.cGame_stateChangePending, 0);
  // Quit.
  s.cGame_levelFailed = 1;
  ShortArray::set(s.cGame_levelCounters, 2, 33);
  release(19);
  tick();
  expectLeaving(7, "quit");
  EXPECT_EQ(ShortArray::get(s.cGame_levelCountersSaved, 2), 33);
  EXPECT_EQ(s_effects, (std::vector<int32_t>{9}));
}

TEST_F(PlayTickTest, RestartReloadsWithoutACheckpoint) {
  enterSampleLevel();
  GameStatics& s = statics();
  s.cGame_checkpointId = 2;
  s.cGame_checkpointValueA = 5;
  s.cGame_levelFrames = 11;
  s.cGame_restartRequested = 1;
  s.cGame_formResetZ = 77;
  s.cGame_resumed.store(1);
  cActor* player = s.cActor_player;
  tick();
  EXPECT_EQ(s.cGame_restartRequested, 0);
  EXPECT_EQ(s.cGame_levelFrames, 0);
  EXPECT_EQ(s.cGame_levelRestarted, 1);
  EXPECT_EQ(s.cGame_formResetZ, 0);
  EXPECT_EQ(s.cGame_resumed.load(), 0);
  EXPECT_EQ(s.cGame_checkpointValueA, 0);
  ASSERT_NE(s.cActor_player, nullptr);
  EXPECT_NE(s.cActor_player, player);
  // No checkpoint, so the reset recorded the level's first one.
  EXPECT_EQ(s.cGame_checkpointId, 0);
  EXPECT_NE(s.cGame_checkpointSnapshot, nullptr);
  EXPECT_EQ(s.cGame_stateChangePending, 0);
}

TEST_F(PlayTickTest, ARefusedLevelIsLeftInsteadOfEntered) {
  // The archive's level item is a broken one.
  datakit::PackWriter w;
  for (int i = 0; i < 10; ++i) w.addPlain(0, {1, 2, 3});
  writePacks({{u"levels", w}});
  for (bool retry : {true, false}) {
    GameStatics& s = statics();
    s.cGame_level = 0;
    s.cGame_stateChangePending = 0;
    s.cGame_levelFailed = retry;
    s.cGame_restartRequested = !retry;
    if (retry) release(18);
    m_log.clear();
    tick();
    expectLeaving(7, retry ? "retry" : "restart");
    EXPECT_EQ(s.cGame_restartRequested, 0);
    EXPECT_EQ(s.cActor_player, nullptr);
    EXPECT_TRUE(m_log.contains("could not be loaded"));
  }
}

TEST_F(PlayTickTest, CompletionTakesATapFromTick24) {
  struct Case {
    const char* what;
    int32_t level, highest;
    bool alternate;
    int32_t promoExit;
  } cases[] = {
      {"next level", 2, 2, false, 0},
      {"reaching level 6", 5, 5, false, 1},
      {"level 6 reached before", 5, 7, false, 0},
      {"alternate mode", 3, 3, true, 0},
  };
  for (const Case& c : cases) {
    emptyLists();
    addPassCounter();
    GameStatics& s = statics();
    s.cGame_stateChangePending = 0;
    s.cGame_showPromoExit = 0;
    s.cGame_level = c.level;
    s.cGame_highestLevel = static_cast<int8_t>(c.highest);
    s.cGame_alternateMode = c.alternate;
    s.cGame_checkpointId = 1;
    s.cGame_levelComplete = 1;
    s.cGame_levelCompleteFrames = 0;
    for (int32_t t = 1; t <= 23; ++t) {
      tap();
      tick();
    }
    EXPECT_EQ(s.cGame_pointerReleased.load(), 0) << c.what;
    EXPECT_EQ(s.cGame_level, c.level) << c.what;
    tick();  // 24 without a tap
    EXPECT_EQ(s.cGame_levelComplete, 1) << c.what;
    tap();
    tick();
    EXPECT_EQ(s.cGame_levelComplete, 0) << c.what;
    EXPECT_EQ(s.cGame_level, c.level + 1) << c.what;
    EXPECT_EQ(s.cGame_highestLevel, std::max(c.highest, c.level + 1)) << c.what;
    EXPECT_EQ(s.cGame_showPromoExit, c.promoExit) << c.what;
    EXPECT_EQ(s.cGame_checkpointId, -1) << c.what;
    // In the alternate mode finishLevel decides: after level 3 the mode choice comes first.
    expectLeaving(c.alternate ? 22 : 19, c.what);
    EXPECT_EQ(passes(), 0) << c.what;
  }
}

TEST_F(PlayTickTest, FormReturnFreezesTwoTicksBeforeAndAfter) {
  enterSampleLevel();
  addPassCounter();
  GameStatics& s = statics();
  cActor* player = s.cActor_player;
  player->m_type = 24;
  s.cGame_formResetCounter = 1;
  s.cGame_formResetPending = 1;
  s.cGame_formResetX = 1000;
  s.cGame_formResetY = 2000;
  s.cGame_formResetZ = 3000;
  s.cGame_playerGauge = 1600;
  std::vector<int32_t> perTick;
  for (int32_t t = 0; t < 7; ++t) {
    const int32_t before = passes();
    tick();
    perTick.push_back(passes() - before);
    if (t == 2) {
      EXPECT_EQ(player->m_type, 20);
      EXPECT_EQ(player->m_x, 1000);
      EXPECT_EQ(player->m_y, 2000);
      // The same tick's world update then stands the player on the ground it finds below that point.
      EXPECT_EQ(player->m_z, s.cActor_supportHeight);
      EXPECT_LT(player->m_z, 3000);
      EXPECT_EQ(s.cGame_playerGauge, 1497);
      EXPECT_EQ(s.cGame_focalLength, 450);
    }
  }
  EXPECT_EQ(perTick, (std::vector<int32_t>{0, 0, 1, 0, 0, 1, 1}));
  EXPECT_EQ(s.cGame_formResetCounter, 0);
}

TEST_F(PlayTickTest, ASkippedCutSceneRunsWithinOneTickUntilItEnds) {
  // What ends the skip happens in the actor pass: a timer zone's script.
  struct Case {
    const char* what;
    int32_t zone;  // switched on for the case; -1 none
    int32_t checkpoint;
    int32_t messageTime;
    int32_t passes;
  } cases[] = {
      {"an event that never ends stops at the cap", -1, 0, 0, cGame::SKIP_PASS_LIMIT},
      {"the message runs out", -1, 0, 4, 4},
      {"the level completes", 4, 0, 0, 3},
      {"the level fails", 5, 0, 0, 6},
      {"a state change is requested (failed without a checkpoint)", 6, -1, 0, 5},
  };
  enterLevel(sampleLevelWithTimers());
  addPassCounter();
  for (const Case& c : cases) {
    for (int32_t zone : {4, 5, 6})
      ShortArray::set(statics().cGame_levelObjectFlags, zone, zone == c.zone ? 0x20 : TIMER_OFF);
    GameStatics& s = statics();
    s.cGame_checkpointId = c.checkpoint;
    s.cGame_levelComplete = 0;
    s.cGame_levelFailed = 0;
    s.cGame_stateChangePending = 0;
    s.cGame_scriptedEventRunning = 1;
    s.cGame_eventSkippable = 1;
    s.cGame_eventId = -1;
    s.cGame_letterbox = 80;
    s.cGame_messageTime = c.messageTime;
    s_effects.clear();
    const int32_t before = passes();
    hold(19);
    tick();
    EXPECT_EQ(passes() - before, c.passes) << c.what;
    EXPECT_EQ(s_effects, (std::vector<int32_t>{10})) << c.what;
    EXPECT_EQ(s.cGame_softKeyLeft, -2) << c.what;
  }
  // Not skippable, or the bars not yet down: one pass.
  for (int32_t letterbox : {79, 80}) {
    GameStatics& s = statics();
    s.cGame_checkpointId = 0;
    s.cGame_levelFailed = 0;
    s.cGame_stateChangePending = 0;
    s.cGame_skippingCutscene = 0;
    s.cGame_eventSkippable = letterbox == 80 ? 0 : 1;
    s.cGame_letterbox = letterbox;
    hold(19);
    hold(1);
    const int32_t before = passes();
    tick();
    EXPECT_EQ(passes() - before, 1) << letterbox;
    EXPECT_EQ(s.cGame_skippingCutscene, 0) << letterbox;
    // Game keys 1 to 18 read as up while the cut-scene runs.
    EXPECT_FALSE(cGame::isKeyDown(1)) << letterbox;
    EXPECT_TRUE(cGame::isKeyDown(19)) << letterbox;
  }
}

TEST_F(PlayTickTest, AnEnemysBlastHurtsThePlayer) {
  enterLevel(actorLevel());
  GameStatics& s = statics();
  cActor* player = s.cActor_player;
  for (int k = 0; k < 2; ++k) tick();
  // The flying player starts inside a soldier's box and rams it: the blast is counted from there.
  const int32_t full = player->m_health;
  // An enemy beside the player blows up: 40 to the player, nothing to the enemies.
  cActor::spawnExplosion(player->m_x + 20 * U, player->m_y, player->m_z, 256, 0, true, 40, 60 * U, 2);
  EXPECT_EQ(player->m_health, full - 40);
  EXPECT_EQ(player->m_counter, 20);
  EXPECT_EQ(s.cGame_damageFlash, 11);
  EXPECT_EQ(builtFrom(2)->m_health, builtFrom(2)->m_maxHealth);
  // Hit again while the HUD still flashes: the difficulty's share is not added.
  s.cGame_difficulty = 2;
  cActor::takeDamage(player, 10, builtFrom(2));
  EXPECT_EQ(player->m_health, full - 50);
}

TEST_F(PlayTickTest, ARetriedLevelComesBackAsItsCheckpointLeftIt) {
  enterLevel(actorLevel());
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
  release(18);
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
