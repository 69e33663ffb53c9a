// Sample levels 4 and 5 loaded from the sample device as the game loads a level and played from their
// start: every level object of an actor kind builds its actor with its type, nothing is refused or
// left out on the way, the level's types are painted and their behaviours move them on from their
// first states, and a player steered along the level's route by its keys finishes the level within a
// frame cap.
#include "game/actor/cActor.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "tests/game/support/StartedGameSupport.h"
#include "tools/datakit/SampleLevels.h"

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using startedtest::StartedGameTest;

constexpr int32_t LOADING = 5, PLAY = 13, PAGES = 18;
constexpr int32_t LEVEL_LOADING = 1;  // the loading type that builds a level, then plays it
constexpr int32_t KEY_UP = -1, KEY_DOWN = -2, KEY_LEFT = -3, KEY_RIGHT = -4, KEY_FIRE = -5;
constexpr int32_t NEAR_ENOUGH = 24;  // units: a walk leg to a non-zone object ends this close

std::vector<std::string>& logLines() {
  static std::vector<std::string> lines;
  return lines;
}
std::map<int32_t, int32_t>& paintedTypes() {
  static std::map<int32_t, int32_t> painted;
  return painted;
}
void recordPainter(const char*, cActor* a, int32_t, int32_t) {
  if (a) ++paintedTypes()[a->m_type];
}

// The actor type the loader (or a holder's constructor) builds from a level object, -1 none.
int32_t builtType(const datakit::LevelObjectSpec& o) {
  const int32_t first = o.params.empty() ? -1 : o.params[0];
  if (o.flags & 0x400) return first;  // a holder's child
  switch (o.kind) {
    case 0: case 1: case 7: case 8: case 9: case 11: case 12: case 14: return o.kind;
    case 3: return first;
    case 4: return (o.flags & 4) ? first : -1;
    case 10: case 104: return o.shape != -1 ? o.kind : -1;
    default: return -1;
  }
}

class SampleLevels4to5Test : public StartedGameTest {
 protected:
  void SetUp() override {
    logLines().clear();
    paintedTypes().clear();
    g_SetDebugLogSink([](const char* text) { logLines().emplace_back(text); });
    StartedGameTest::SetUp();
  }
  void TearDown() override {
    releaseAll();
    cActor::s_testPainterRecorder = nullptr;
    g_SetDebugLogSink({});
    StartedGameTest::TearDown();
  }
  static GameStatics& s() { return statics(); }

  // Level n loaded as the game loads a level (its sprites, surfaces and sounds through the loading
  // screen), then the tap that starts it.
  void enterLevel(int32_t n) {
    s().cGame_level = n;
    s().cGame_checkpointId = -1;
    cActor::s_testPainterRecorder = recordPainter;
    cGame::loadThen(LEVEL_LOADING, PLAY);
    ASSERT_TRUE(stepUntil([] { return state() == LOADING && s().cGame_loadingDone; }, 3000));
    step(3);
    tap(400, 240);
    ASSERT_TRUE(stepUntilState(PLAY, 5));
  }

  // (level index -> type) of every actor in the main list and of every prop.
  static std::multimap<int32_t, int32_t> builtActors() {
    std::multimap<int32_t, int32_t> out;
    for (int32_t i = 0; i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(s().cGame_actorList->data()[i])) out.insert({a->m_levelIndex, a->m_type});
    for (int32_t i = 0; i < s().cGame_propCount; ++i)
      if (auto* a = static_cast<cActor*>(s().cGame_propList->data()[i])) out.insert({a->m_levelIndex, a->m_type});
    return out;
  }

  // The states each type's actors have shown: a behaviour that runs moves its actors on.
  void noteStates() {
    for (int32_t i = 0; i < s().cGame_actorCount; ++i)
      if (auto* a = static_cast<cActor*>(s().cGame_actorList->data()[i])) m_states[a->m_type].insert(a->m_state);
  }
  void expectStatesChanged(const std::vector<int32_t>& types) {
    for (int32_t t : types) EXPECT_GE(m_states[t].size(), 2u) << "type " << t << " kept its first state";
  }

  // The keys held now: a set that changes by presses and releases between frames.
  void hold(const std::set<int32_t>& wanted) {
    for (auto it = m_held.begin(); it != m_held.end();) {
      if (!wanted.count(*it)) {
        game()->keyReleased(*it);
        it = m_held.erase(it);
      } else {
        ++it;
      }
    }
    // Pressed again every frame: the game ignores the repeat of a held key, and a key it has cleared
    // (a zone that consumed a press) is held again.
    for (int32_t k : wanted) {
      m_held.insert(k);
      game()->keyPressed(k);
    }
  }
  void releaseAll() { hold({}); }

  // The keys that steer the player toward the object on the ground plane (depth only on foot).
  static std::set<int32_t> steer(const datakit::LevelObjectSpec& o) {
    const cActor* p = s().cActor_player;
    std::set<int32_t> keys;
    const int32_t dx = o.x - (p->m_x >> 8), dy = o.y - (p->m_y >> 8);
    if (dx > NEAR_ENOUGH / 2) keys.insert(KEY_RIGHT);
    if (dx < -NEAR_ENOUGH / 2) keys.insert(KEY_LEFT);
    if (p->m_type == ActorType::PLAYER && !s().cActor_bossActive) {
      if (dy > NEAR_ENOUGH / 2) keys.insert(KEY_UP);
      if (dy < -NEAR_ENOUGH / 2) keys.insert(KEY_DOWN);
    }
    return keys;
  }
  // A leg to a trigger zone ends when its script has disabled it; to another object, close to it.
  static bool legDone(const datakit::LevelObjectSpec& o, int32_t index) {
    if (o.kind == 2) return s().cActor_objectFlags->data()[index] & 1;
    const cActor* p = s().cActor_player;
    return std::abs(o.x - (p->m_x >> 8)) <= NEAR_ENOUGH && std::abs(o.y - (p->m_y >> 8)) <= NEAR_ENOUGH;
  }

  // Follows the route until the level completes; the frames it took, or -1 past the cap.
  int32_t followRoute(const datakit::SampleLevelSource& level, int32_t cap) {
    size_t leg = 0;
    for (int32_t frame = 0; frame < cap; ++frame) {
      if (s().cGame_levelComplete) return frame;
      if (state() == PAGES) {
        releaseAll();
        tap(400, 240);
        continue;
      }
      if (state() != PLAY || !s().cActor_player) {
        releaseAll();
        step();
        continue;
      }
      std::set<int32_t> keys;
      while (leg < level.route.size()) {
        const datakit::RouteLeg& l = level.route[leg];
        if (l.object >= 0 && legDone(level.model.objects[static_cast<size_t>(l.object)], l.object)) {
          ++leg;
          continue;
        }
        if (l.object >= 0 && l.action != datakit::RouteAction::Wait)
          keys = steer(level.model.objects[static_cast<size_t>(l.object)]);
        // Fire, or the key a zone's prompt asks for, pressed on every other frame.
        const bool press = l.action == datakit::RouteAction::Fire || l.action == datakit::RouteAction::Prompt;
        if (press && (frame & 1)) keys.insert(KEY_FIRE);
        break;
      }
      hold(keys);
      step();
      noteStates();
    }
    return -1;
  }

  // The level's checks and its route; returns the frames to finish.
  int32_t playLevel(int32_t n, int32_t cap) {
    const datakit::SampleLevelSource level = datakit::SampleLevels::level(n);
    enterLevel(n);
    if (HasFatalFailure()) return -1;
    EXPECT_EQ(s().cGame_level, n);
    if (!s().cActor_player) {
      ADD_FAILURE() << "level " << n << " has no player";
      return -1;
    }
    const std::multimap<int32_t, int32_t> built = builtActors();
    for (size_t i = 0; i < level.model.objects.size(); ++i) {
      const int32_t type = builtType(level.model.objects[i]);
      if (type < 0) continue;
      bool found = false;
      for (auto [it, end] = built.equal_range(static_cast<int32_t>(i)); it != end; ++it) found |= it->second == type;
      EXPECT_TRUE(found) << "level " << n << ": object " << i << " built no actor of type " << type;
    }
    const int32_t frames = followRoute(level, cap);
    releaseAll();
    // What the level's data asks for is built; a sprite the sample pack leaves empty is the art's gap,
    // not the level's.
    for (const std::string& line : logLines()) {
      if (line.find("missing or bad in its pack") != std::string::npos) continue;
      for (const char* bad : {"refused", "left out", "outside the table"})
        EXPECT_EQ(line.find(bad), std::string::npos) << "level " << n << ": " << line;
    }
    EXPECT_EQ(Application::getPendingException(), nullptr);
    const cActor* p = s().cActor_player;
    EXPECT_GE(frames, 0) << "level " << n << " not finished; player at (" << (p ? p->m_x >> 8 : 0) << ", "
                         << (p ? p->m_y >> 8 : 0) << ", " << (p ? p->m_z >> 8 : 0) << "), type "
                         << (p ? p->m_type : -1) << ", health " << (p ? p->m_health : 0);
    return frames;
  }
  static void expectPainted(const std::vector<int32_t>& types) {
    for (int32_t t : types) EXPECT_GT(paintedTypes()[t], 0) << "type " << t << " painted";
  }

  std::set<int32_t> m_held;
  std::map<int32_t, std::set<int32_t>> m_states;
};

TEST_F(SampleLevels4to5Test, LevelFourFliesPastTheHoldersToItsEnd) {
  const int32_t frames = playLevel(4, 3000);
  ASSERT_NE(s().cActor_player, nullptr);
  EXPECT_EQ(s().cActor_player->m_type, ActorType::PLAYER_SIDE_FLIGHT) << "the level is flown";
  expectPainted({ActorType::PLAYER_SIDE_FLIGHT, ActorType::WALKING_HOLDER, ActorType::RIDER});
  expectStatesChanged({ActorType::PLAYER_SIDE_FLIGHT, ActorType::WALKING_HOLDER, ActorType::RIDER});
  RecordProperty("frames", frames);
}

TEST_F(SampleLevels4to5Test, LevelFiveWalksPastBothBossesToItsEnd) {
  const int32_t frames = playLevel(5, 3000);
  ASSERT_NE(s().cActor_player, nullptr);
  EXPECT_EQ(s().cActor_player->m_type, ActorType::PLAYER);
  expectPainted({ActorType::PLAYER, ActorType::LARGE_ENEMY, ActorType::TWO_PART_BOSS, ActorType::MINION,
                 ActorType::LARGE_ENEMY_PART});
  expectStatesChanged({ActorType::PLAYER, ActorType::TWO_PART_BOSS});
  RecordProperty("frames", frames);
}

}  // namespace
