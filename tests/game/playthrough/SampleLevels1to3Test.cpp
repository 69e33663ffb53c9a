// Sample levels 1 to 3 loaded from the sample device as the game loads them (through the loading
// screen), then played to their end by a small driver that holds the direction keys towards the next
// object of the level's route, taps fire in key zones, mashes it through button prompts and taps
// through pages. On the way: every level object the loader builds an actor for has its actor of its
// type, nothing is refused or left out, no exception is left uncaught, the painters draw the types that
// stand in view, and the checkpoint on the way is passed.
#include "game/actor/cActor.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tools/datakit/SampleLevels.h"

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using datakit::RouteAction;
using startedtest::StartedGameTest;

constexpr int32_t LOADING = 5, PLAY = 13, PAGES = 18;
constexpr int32_t UP = -1, DOWN = -2, LEFT = -3, RIGHT = -4, FIRE = -5;
constexpr int32_t U = 256;
constexpr int32_t CLOSE = 30 * U;  // near enough to a route object on each axis
constexpr int FRAME_CAP = 1500;
constexpr int32_t LIFT_REACH = 100;          // units in front of an object the player lifts
constexpr int32_t SCRIPTED_JUMP = 0x4000000;  // probe bit: the player is in a scripted jump

std::set<int32_t>& paintedTypes() {
  static std::set<int32_t> types;
  return types;
}
void recordPainter(const char*, cActor* a, int32_t, int32_t) {
  if (a) paintedTypes().insert(a->m_type);
}

class SampleLevels1to3Test : public StartedGameTest {
 protected:
  void SetUp() override {
    paintedTypes().clear();
    StartedGameTest::SetUp();
    g_SetDebugLogSink([this](const char* text) { m_log.emplace_back(text); });
    cActor::s_testPainterRecorder = recordPainter;
  }
  void TearDown() override {
    cActor::s_testPainterRecorder = nullptr;
    g_SetDebugLogSink({});
    StartedGameTest::TearDown();
  }
  static GameStatics& s() { return statics(); }

  // Level n loaded through its loading screen as the level order loads it, then played from a tap.
  void load(int32_t n, bool alternate) {
    s().cGame_level = n;
    s().cGame_alternateMode = alternate ? 1 : 0;
    s().cGame_checkpointId = -1;
    s().cGame_levelComplete = 0;
    cGame::loadThen(1, PLAY);
    ASSERT_TRUE(stepUntil([] { return state() == LOADING && s().cGame_loadingDone; }, 3000));
    step(3);
    tap(400, 240);
    ASSERT_TRUE(stepUntilState(PLAY, 5));
    ASSERT_NE(s().cActor_player, nullptr);
  }

  static std::vector<cActor*> actors() {
    std::vector<cActor*> out;
    for (int32_t i = 0; i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(ObjectArray::get(s().cGame_actorList, i))) out.push_back(a);
    return out;
  }

  // Every object of an actor kind has an actor of its type, built from it.
  static void expectBuilt(const datakit::LevelModel& model) {
    const std::vector<cActor*> all = actors();
    for (size_t i = 0; i < model.objects.size(); ++i) {
      const datakit::LevelObjectSpec& o = model.objects[i];
      int32_t type = -1;
      if (o.kind == 4 && (o.flags & 4)) type = o.params[0];
      if (o.flags & 0x400) type = o.params[0];
      if (o.kind == 1 || o.kind == 7 || o.kind == 8 || o.kind == 9 || o.kind == 11 || o.kind == 12 || o.kind == 14)
        type = o.kind;
      if ((o.kind == 10 || o.kind == 104) && o.shape != -1) type = o.kind;
      if (type < 0) continue;
      const bool found = std::any_of(all.begin(), all.end(), [&](const cActor* a) {
        return a->m_levelIndex == static_cast<int32_t>(i) && a->m_type == type;
      });
      EXPECT_TRUE(found) << "level object " << i << " of type " << type;
    }
  }

  // The direction keys held this frame. A held key is pressed again each frame (the game ignores
  // the repeat) so that it stays down after a screen or a script cleared the keys.
  void hold(std::set<int32_t> keys) {
    for (int32_t k : m_held)
      if (!keys.count(k)) game()->keyReleased(k);
    for (int32_t k : keys) game()->keyPressed(k);
    m_held = std::move(keys);
  }

  // One frame of play on the way to level object `o`; whether the player has got there. On foot the
  // player walks up to it; in flight it moves on by itself and is steered across only, and is there
  // once it has passed the object's depth.
  bool towards(const datakit::LevelObjectSpec& o) {
    const cActor* p = s().cActor_player;
    const bool flying = p->m_type != 20;
    const int32_t dx = o.x * U - p->m_x, dy = o.y * U - p->m_y;
    std::set<int32_t> keys;
    if (dy > CLOSE && !flying) keys.insert(UP);
    if (dy < -CLOSE && !flying) keys.insert(DOWN);
    if (dx > CLOSE) keys.insert(RIGHT);
    if (dx < -CLOSE) keys.insert(LEFT);
    hold(keys);
    return flying ? dy <= 0 : keys.empty();
  }

  // A zone has fired once it is seen armed (enabled) and then fired or disabled by its script.
  static bool zoneFired(int32_t object, bool& armed) {
    const int32_t flags = ShortArray::get(s().cGame_levelObjectFlags, object);
    if (!(flags & 1)) armed = true;
    return armed && (flags & (1 | 0x400));
  }

  // The route followed until the level completes; the play frames it took, or -1 at the cap.
  int playRoute(const datakit::SampleLevelSource& level) {
    size_t leg = 0;
    bool prompted = false, armed = false, jumped = false;
    for (int frame = 0; frame < FRAME_CAP; ++frame) {
      if (s().cGame_levelComplete) {
        hold({});
        return frame;
      }
      if (state() == PAGES) {
        tap(400, 240);
        continue;
      }
      if (state() != PLAY) return -1;
      // A running button prompt is answered whatever the leg: fire, pressed and released.
      if (s().cGame_promptActive) {
        prompted = true;
        hold({});
        game()->keyPressed(FIRE);
        game()->keyReleased(FIRE);
      } else if (leg < level.route.size()) {
        const datakit::RouteLeg& l = level.route[leg];
        switch (l.action) {
          case RouteAction::Walk:
            if (towards(level.model.objects[static_cast<size_t>(l.object)])) ++leg;
            break;
          case RouteAction::Prompt:
            // A key zone answers the fire key: tapped until the zone has fired (or a prompt ran).
            hold({});
            if (prompted || zoneFired(l.object, armed)) {
              ++leg;
            } else if (frame % 2 == 0) {
              game()->keyPressed(FIRE);
              game()->keyReleased(FIRE);
            }
            break;
          case RouteAction::Lift: {
            // Up to just in front of the object, then fire until the player lifts it.
            datakit::LevelObjectSpec front = level.model.objects[static_cast<size_t>(l.object)];
            front.y -= LIFT_REACH;
            const int32_t st = s().cActor_player->m_state;
            if (st == 92 || st == 74 || st == 75) {
              hold({});
              ++leg;
            } else if (towards(front) && frame % 2 == 0) {
              game()->keyPressed(FIRE);
              game()->keyReleased(FIRE);
            }
            break;
          }
          case RouteAction::Jump: {
            // The jump is the level's: stand until it has taken the player off and set it down.
            hold({});
            const bool jumping = (s().cActor_probeResult & SCRIPTED_JUMP) != 0;
            jumped = jumped || jumping;
            if (jumped && !jumping) ++leg;
            break;
          }
          default: hold({}); ++leg; break;
        }
      }
      step();
    }
    return -1;
  }

  // Sprite lines name art the sample pack does not hold yet; the others name refused data.
  void expectClean() {
    for (const std::string& line : m_log) {
      if (line.find("sprite") != std::string::npos) continue;
      for (const char* bad : {"refused", "left out", "outside the table", "uncaught"})
        EXPECT_EQ(line.find(bad), std::string::npos) << line;
    }
  }

  std::vector<std::string> m_log;
  std::set<int32_t> m_held;
};

struct LevelCase {
  int32_t level;
  bool alternate;              // the level order plays level 3 in the alternate mode
  int32_t startType, endType;  // the player's form at the start and at the end
  std::set<int32_t> painted;   // types that stand in view along the way
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class SampleLevelRouteTest : public SampleLevels1to3Test, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SampleLevelRouteTest, BuildsItsActorsAndIsPlayedToItsEndAlongItsRoute) {
  const LevelCase& c = GetParam();
  const datakit::SampleLevelSource level = datakit::SampleLevels::level(c.level);
  load(c.level, c.alternate);
  EXPECT_EQ(s().cActor_player->m_type, c.startType);
  expectBuilt(level.model);
  const int frames = playRoute(level);
  ASSERT_GE(frames, 0) << "the level completes within " << FRAME_CAP << " frames";
  RecordProperty("frames", frames);
  EXPECT_EQ(s().cActor_player->m_type, c.endType);
  EXPECT_EQ(s().cGame_checkpointId, 1) << "the checkpoint on the way was passed";
  EXPECT_EQ(s().cGame_alternateMode, c.alternate ? 1 : 0);
  for (int32_t type : c.painted) EXPECT_TRUE(paintedTypes().count(type)) << "type " << type << " painted";
  expectClean();
}

INSTANTIATE_TEST_SUITE_P(
    Levels, SampleLevelRouteTest,
    ::testing::Values(LevelCase{1, false, 20, 20, {8, 20, 106, 107, 110, 122, 123, 124, 125, 126, 129, 152, 154, 160}},
                      LevelCase{2, false, 20, 24, {7, 20, 24, 70, 102, 112, 116, 117, 128}},
                      LevelCase{3, true, 20, 20, {10, 11, 12, 14, 20, 104, 105, 108, 109}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return "Level" + std::to_string(info.param.level); });

}  // namespace
