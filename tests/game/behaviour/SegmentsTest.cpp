// Linked segment clusters on fixture level objects, built as the level loader builds them: a root
// with a segment that carries an item and a segment without links, running a straight line of nodes
// toward an exit. The counting down of destroyed pieces, their break-up together, the root that is
// never hurt and leaves only at an exit, the scripted speed ramp and the scripted wait, all run
// through the actor pass.
#include "tests/game/behaviour/support/LinkWalkerSupport.h"
#include "tests/game/behaviour/support/ScriptTableSupport.h"
#include "classlib/util/java_util_Random.h"

#include <vector>

using namespace actortest;
using namespace behaviourtest;

namespace {

constexpr int32_t SEGMENT_SPRITE = 30;
constexpr int32_t EFFECT_SPRITE = 4;
constexpr int32_t BLAST_SPRITE = 28;
constexpr int32_t ANIMATIONS = 7;
constexpr int32_t FRAME_CAP = 200;

// Level objects.
constexpr int32_t ITEM = 1;
constexpr int32_t CARRIER = 2;  // a segment with a link (to the item)
constexpr int32_t LINKLESS = 3;  // a segment without links
constexpr int32_t ROOT = 4;
constexpr int32_t NODE = 5;
constexpr int32_t LAST_NODE = 6;

constexpr int32_t EXIT = 0x40;

class SegmentsTest : public LinkWalkerTest {
 protected:
  void SetUp() override {
    LinkWalkerTest::SetUp();
    java_util_Random* random = newDefault<java_util_Random>(ID_java_util_Random);
    random->initWithSeed(43);
    statics().cGame_random = random;
    // Every animation of the segments, the break-up effect and the blast runs two frames of two ticks.
    for (int32_t id : {SEGMENT_SPRITE, EFFECT_SPRITE, BLAST_SPRITE}) putWalkerSprite(id, ANIMATIONS, 2, 2, 10);
  }

  // The cluster at depth 200 heads for a node at 500 and then the last node at 800 (an exit or not);
  // its segments stand behind it at 100 and 150. Built as the loader builds them: the item first,
  // then the root, which builds its segments and their links.
  static void loadCluster(int32_t lastNodeFlags) {
    emptyWorld();
    worldtest::setLevelObjects({
        {4, -1, -1, 0, -1000 * U, 0},  // unused
        {7, -1, -1, 0, 100 * U, 0, 0, 10, 20, {29, 0, 0, 0}, {}},
        {4, -1, -1, 0, 100 * U, 0, ObjectFlags::CHILD, 10, 20, {128}, {ITEM}},
        {4, -1, -1, 0, 150 * U, 0, ObjectFlags::CHILD, 10, 20, {128}, {}},
        {4, -1, -1, 0, 200 * U, 0, ObjectFlags::OCCUPIED, 10, 20, {128}, {NODE, CARRIER, LINKLESS}},
        {4, -1, -1, 0, 500 * U, 0, 0, 0, 0, {}, {LAST_NODE}},
        {4, -1, -1, 0, 800 * U, 0, lastNodeFlags, 0, 0, {}, {}},
    });
    build(ActorType::ITEM, ITEM);
    build(128, ROOT);
    GameStatics& s = statics();
    s.cGame_cameraY = -1000 * U;
    s.cGame_updateDistance = 100000;
  }
  static cActor* root() { return builtFrom(ROOT); }
  static cActor* carrier() { return builtFrom(CARRIER); }
  static cActor* linkless() { return builtFrom(LINKLESS); }
  static void pass() { cGame::updateActors(); }
  static bool listedNow(cActor* a) {
    for (int32_t i = 0; i < statics().cGame_actorCount; ++i)
      if (ObjectArray::get(statics().cGame_actorList, i) == a) return true;
    return false;
  }
  // Effects of the secondary list showing this sprite.
  static int32_t effectsOf(int32_t sprite) {
    int32_t n = 0;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        n += a->m_type == ActorType::EFFECT && a->m_spriteId == sprite;
    return n;
  }
  // Pickups are the items that belong to no level object.
  static int32_t pickups() {
    int32_t n = 0;
    for (cActor* a : listedOfType(ActorType::ITEM)) n += a->m_levelIndex < 0;
    return n;
  }
  static std::vector<int32_t> stateOf(cActor* a) { return {a->m_state, a->m_animation, a->m_maxHealth}; }
};

TEST_F(SegmentsTest, ALinklessSegmentCountsItselfOffOnItsFirstFrame) {
  loadCluster(EXIT);
  ASSERT_EQ(root()->m_maxHealth, 2);
  pass();
  // state, animation, count
  EXPECT_EQ(stateOf(linkless()), (std::vector<int32_t>{2, 0, 1})) << "broken, keeping the count it left";
  EXPECT_EQ(stateOf(carrier()), (std::vector<int32_t>{1, 0, 2})) << "whole";
  EXPECT_EQ(stateOf(root()), (std::vector<int32_t>{3, 3, 1}));
  EXPECT_TRUE(root()->m_flags & ActorFlags::UNHURT);
  EXPECT_EQ(effectsOf(EFFECT_SPRITE), 0) << "it waits for the rest of its parent's pieces";
  pass();
  EXPECT_EQ(root()->m_maxHealth, 1) << "counted once";
}

TEST_F(SegmentsTest, BrokenPiecesBreakUpTogetherAndTheRootStays) {
  loadCluster(0);
  pass();
  pass();
  cActor* r = root();
  cActor* a = carrier();
  cActor* b = linkless();
  // The root takes no damage.
  cActor::takeDamage(r, 1000, nullptr);
  EXPECT_EQ(r->m_health, 20);
  pass();
  EXPECT_EQ(b->m_state, 2) << "still waiting while the carrier is whole";

  cActor::takeDamage(a, 1000, nullptr);
  pass();
  EXPECT_EQ(stateOf(a), (std::vector<int32_t>{9, 1, 0}));
  EXPECT_EQ(stateOf(b), (std::vector<int32_t>{9, 1, 1}));
  EXPECT_EQ(r->m_maxHealth, 0);
  EXPECT_EQ(effectsOf(EFFECT_SPRITE), 2) << "one effect each";
  EXPECT_EQ(effectsOf(BLAST_SPRITE), 2) << "one blast each";
  for (cActor* piece : {a, b}) {
    const std::vector<int32_t> at = {piece->m_x, piece->m_y - U, piece->m_z + 58 * U};
    bool found = false;
    for (int32_t i = 0; i < statics().cGame_secondaryActorCount; ++i)
      if (auto* e = static_cast<cActor*>(ObjectArray::get(statics().cGame_secondaryActorList, i)))
        found |= std::vector<int32_t>{e->m_x, e->m_y, e->m_z} == at;
    EXPECT_TRUE(found) << "the blast stands 58 units above the piece";
  }

  int32_t frames = 0;
  while ((listedNow(a) || listedNow(b)) && frames < FRAME_CAP) {
    pass();
    ++frames;
    EXPECT_EQ(listedNow(a), listedNow(b)) << "they leave on the same frame";
  }
  EXPECT_FALSE(listedNow(a));
  EXPECT_GT(frames, 1) << "at the end of the explosion";
  EXPECT_EQ(std::vector<int32_t>({a->m_state, b->m_state}), std::vector<int32_t>({10, 10}));
  EXPECT_EQ(pickups(), 6) << "three pickups each";
  EXPECT_TRUE(listedNow(r));
  EXPECT_EQ(std::vector<int32_t>({r->m_state, r->m_health}), std::vector<int32_t>({3, 20})) << "the root never breaks";
}

TEST_F(SegmentsTest, ABrokenPieceWaitsOnlyForAParentWithCountLeft) {
  struct Case {
    const char* what;
    bool parent, parentGone;
    int32_t parentCount;
    int32_t state;
  } cases[] = {
      {"the parent has one more piece", true, false, 1, 2},
      {"the parent has none left", true, false, 0, 9},
      {"the parent left the level with one more piece: its last count holds", true, true, 1, 2},
      {"no parent: no count ever runs out, it waits", false, false, 0, 2},
  };
  for (const Case& c : cases) {
    loadCluster(EXIT);
    pass();
    cActor* b = linkless();
    ASSERT_EQ(b->m_state, 2);
    root()->m_maxHealth = c.parentCount;
    if (c.parentGone) cGame::removeActor(root());
    if (!c.parent) b->m_parent = nullptr;
    b->updateType128();
    EXPECT_EQ(b->m_state, c.state) << c.what;
    EXPECT_EQ(effectsOf(EFFECT_SPRITE), c.state == 9 ? 1 : 0) << c.what;
  }
}

// A broken piece without a parent never breaks up: on a dead end it waits there for good (no blast,
// no effect, no pickups, nothing added to either list); toward an exit it leaves by the exit whole.
TEST_F(SegmentsTest, ABrokenPieceWithoutAParentWaitsForGood) {
  for (const int32_t flags : {0, EXIT}) {
    loadCluster(flags);
    pass();
    cActor* b = linkless();
    ASSERT_EQ(b->m_state, 2);
    b->m_parent = nullptr;
    const int32_t listed = statics().cGame_actorCount, secondary = statics().cGame_secondaryActorCount;
    for (int32_t frame = 0; frame < FRAME_CAP && listedNow(b); ++frame) {
      b->updateType128();
      if (listedNow(b)) {
        ASSERT_EQ(b->m_state, 2) << "frame " << frame;
      }
    }
    EXPECT_EQ(effectsOf(EFFECT_SPRITE), 0) << flags;
    EXPECT_EQ(effectsOf(BLAST_SPRITE), 0) << flags;
    EXPECT_EQ(pickups(), 0) << flags;
    EXPECT_EQ(statics().cGame_secondaryActorCount, secondary) << flags << ": the second list does not grow";
    if (flags) {
      EXPECT_FALSE(listedNow(b)) << "it leaves by the exit";
      EXPECT_EQ(b->m_state, 10);
    } else {
      EXPECT_TRUE(listedNow(b)) << "on a dead end it stays";
      EXPECT_EQ(statics().cGame_actorCount, listed) << "the main list does not grow";
    }
  }
}

TEST_F(SegmentsTest, TheClusterLeavesOnlyAtAnExitNodeAndEveryPieceLeavesByIt) {
  for (const int32_t flags : {EXIT, 0}) {
    loadCluster(flags);
    cActor* r = root();
    cActor* a = carrier();
    cActor* b = linkless();
    int32_t frames = 0;
    for (; listedNow(r) && r->m_currentObject != LAST_NODE && frames < FRAME_CAP; ++frames) pass();
    if (!flags) {
      ASSERT_EQ(r->m_currentObject, LAST_NODE);
      pass();
      pass();
      EXPECT_TRUE(listedNow(r)) << "a dead end keeps it";
      EXPECT_EQ(r->m_state, 3);
      continue;
    }
    EXPECT_FALSE(listedNow(r));
    EXPECT_EQ(r->m_state, 10);
    EXPECT_EQ(r->m_timer, 1);
    // The pieces behind follow it out, the whole one and the broken one alike.
    for (; (listedNow(a) || listedNow(b)) && frames < FRAME_CAP; ++frames) pass();
    EXPECT_EQ(listedOfType(128).size(), 0u);
    EXPECT_EQ(std::vector<int32_t>({a->m_state, b->m_state}), std::vector<int32_t>({10, 10}));
    EXPECT_EQ(r->m_maxHealth, 1) << "the broken piece that left was counted once";
    EXPECT_EQ(pickups(), 0);
    EXPECT_EQ(effectsOf(EFFECT_SPRITE), 0);
    EXPECT_FALSE(ShortArray::get(statics().cActor_objectFlags, LAST_NODE) & ObjectFlags::OCCUPIED)
        << "the exit is not held";
  }
}

TEST_F(SegmentsTest, AWalkTargetOutsideTheLevelIsNone) {
  loadCluster(EXIT);
  cActor* r = root();
  r->m_targetObject = 99;
  const int32_t y = r->m_y;
  pass();
  pass();
  EXPECT_EQ(r->m_y, y) << "nothing to walk toward";
  EXPECT_TRUE(listedNow(r));
  EXPECT_EQ(r->m_state, 3);
}

TEST_F(SegmentsTest, AScriptedRampAddsOneStepAFrameBeforeTheWalk) {
  loadCluster(EXIT);
  // Up to 120 units a frame over 4 frames.
  installScripts({{{38, {120, 4}}}});
  cActor* r = root();
  startScript(r, 0);
  pass();
  ASSERT_EQ(r->m_speed, 15360) << "the script ran after the walk";
  std::vector<int32_t> speeds, moves;
  for (int32_t frame = 0; frame < 5; ++frame) {
    const int32_t y = r->m_y;
    pass();
    speeds.push_back(r->m_speed);
    moves.push_back((r->m_y - y + U / 2) / U);
  }
  EXPECT_EQ(speeds, (std::vector<int32_t>{19200, 23040, 26880, 30720, 30720}));
  EXPECT_EQ(moves, (std::vector<int32_t>{75, 90, 105, 120, 120})) << "each frame walks at that frame's speed";
}

TEST_F(SegmentsTest, AScriptedWaitHoldsThePieceInPlace) {
  loadCluster(EXIT);
  // Animation 2 runs once, then the script goes on.
  installScripts({{{34, {2, 1}}}});
  cActor* b = linkless();
  startScript(b, 0);
  pass();
  ASSERT_EQ(b->m_subMode, 10);
  const std::vector<int32_t> at = {b->m_x, b->m_y, b->m_z};
  int32_t frames = 0;
  for (; b->m_subMode >= 0 && frames < FRAME_CAP; ++frames) {
    pass();
    if (b->m_subMode >= 0) {
      EXPECT_EQ(std::vector<int32_t>({b->m_x, b->m_y, b->m_z}), at) << "frame " << frames;
    }
  }
  EXPECT_GT(frames, 1);
  EXPECT_NE(b->m_localRect, nullptr) << "its frame is measured while held";
  const int32_t y = b->m_y;
  pass();
  EXPECT_GT(b->m_y, y) << "walks again once the script has ended";
}

}  // namespace
