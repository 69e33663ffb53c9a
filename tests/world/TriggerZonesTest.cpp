// Trigger zones: on which tick each variant fires, what a fired zone runs afterwards, the key zone's
// indicator, the actor count kept for the button prompt, and a timer zone that ends a level.
#include "tests/world/support/ScriptTestSupport.h"

#include <functional>

using namespace scripttest;

namespace {

constexpr int32_t FIRED = 0x400;

class TriggerZonesTest : public ScriptWorldTest {
 protected:
  // Object 1: the zone, centred at (100, 100), 20 units each way, its floor at z = 10; script 0 lowers
  // the gauge by 210 (a count of its runs). Object 2: an item (the key zone's indicator).
  void loadZone(int32_t flags, std::vector<int32_t> params, int32_t script = 0, std::vector<Script> scripts = {}) {
    if (scripts.empty()) scripts = {{{61, {}}}};
    loadLevel({object(2, std::move(params), flags, 100, 100, 10, 20, 20, script, {2}), object(7)}, scripts);
    statics().cGame_playerGauge = 100000;
  }
  static int32_t scriptRuns() { return (100000 - statics().cGame_playerGauge) / 210; }
  static void placePlayer(int32_t x, int32_t y, int32_t z = 0) {
    player()->m_x = x << 8;
    player()->m_y = y << 8;
    player()->m_z = z << 8;
  }
  // The first tick on which the zone is fired, 0 when it is not within `limit` ticks.
  static int32_t fireTick(int32_t limit) {
    for (int32_t t = 1; t <= limit; ++t) {
      cGame::updateTriggerZones();
      if (flagsOf(1) & FIRED) return t;
    }
    return 0;
  }
};

TEST_F(TriggerZonesTest, Variants) {
  struct Case {
    const char* what;
    int32_t flags;
    std::vector<int32_t> params;
    std::function<void()> setUp;
    int32_t fireTick;  // 0: not within 60 ticks
  } cases[] = {
      {"player enters, no band: any height", 2, {0, 0, 0}, [] { placePlayer(100, 100, 500); }, 1},
      {"player enters within the band", 2, {0, 0, 20}, [] { placePlayer(119, 81, 15); }, 1},
      {"player at the band's top: outside", 2, {0, 0, 20}, [] { placePlayer(100, 100, 30); }, 0},
      {"player on the floor: outside the band", 2, {0, 0, 20}, [] { placePlayer(100, 100, 10); }, 0},
      {"player beside the zone", 2, {0, 0, 0}, [] { placePlayer(121, 100); }, 0},
      {"player inside during a scripted jump", 2, {0, 0, 0},
       [] {
         placePlayer(100, 100);
         statics().cActor_probeResult = 0x4000000;
       },
       0},
      {"disabled zone", 2 | 1, {0, 0, 0}, [] { placePlayer(100, 100); }, 0},
      {"player outside, watched by 0x10", 0x10, {}, [] { placePlayer(0, 0); }, 1},
      {"player inside, watched by 0x10", 0x10, {}, [] { placePlayer(100, 100); }, 0},
      {"timer of 0", 0x20, {0, 0}, [] {}, 1},
      {"timer of 1", 0x20, {1, 0}, [] {}, 1},
      {"timer of 50", 0x20, {50, 0}, [] {}, 50},
      {"no hittable actor left: enemies inside are all dead", 2 | 8, {},
       [] {
         addActor(106, -1, 100, 100, 0, 0);
         addActor(106, -1, 110, 110, 0, 0);
       },
       1},
      {"a living enemy inside holds the zone", 2 | 8, {}, [] { addActor(106, -1, 100, 100); }, 0},
      {"a living enemy outside does not", 2 | 8, {}, [] { addActor(106, -1, 200, 100); }, 1},
      {"no living actor of type 106 inside", 2 | 4, {0, 106}, [] { addActor(107, -1, 100, 100); }, 1},
      {"a living actor of type 106 inside", 2 | 4, {0, 106}, [] { addActor(106, -1, 100, 100); }, 0},
      {"an actor of type 13 inside, in the band", 2 | 0x80, {0, 13, 20},
       [] { addActor(13, -1, 100, 100, 20, 0, 0); }, 1},
      {"an actor of type 13 inside, above the band", 2 | 0x80, {0, 13, 20},
       [] { addActor(13, -1, 100, 100, 40, 0, 0); }, 0},
      {"counting zones never fire", 2 | 0x40, {0, 13},
       [] { addActor(13, -1, 100, 100); }, 0},
  };
  for (const Case& c : cases) {
    loadZone(c.flags, c.params);
    statics().cActor_probeResult = 0;
    c.setUp();
    EXPECT_EQ(fireTick(60), c.fireTick) << c.what;
  }
}

TEST_F(TriggerZonesTest, FiredZonesRunTheirScriptOnEveryTickFromTheNext) {
  struct Case {
    const char* what;
    int32_t script;
    std::vector<Script> scripts;
    int32_t runs;  // after 10 ticks, the zone firing on the first
  } cases[] = {
      {"a script that leaves the zone fired", 0, {{{61, {}}}}, 9},
      {"a script that disables its zone", 0, {{{61, {}}, {0, {1}}}}, 1},
      {"no script", 255, {{{61, {}}}}, 0},
  };
  for (const Case& c : cases) {
    loadZone(0x20, {1, 0}, c.script, c.scripts);
    for (int32_t t = 0; t < 10; ++t) cGame::updateTriggerZones();
    EXPECT_EQ(scriptRuns(), c.runs) << c.what;
    EXPECT_TRUE(flagsOf(1) & (FIRED | 1)) << c.what;
  }
}

TEST_F(TriggerZonesTest, TimerRestartsAfterARearm) {
  loadZone(0x20, {3, 0});
  EXPECT_EQ(fireTick(10), 3);
  // A script disables and enables the zone: it counts from the start again.
  setFlags(1, (flagsOf(1) & ~(FIRED | 0x800)));
  EXPECT_EQ(fireTick(10), 3);
}

TEST_F(TriggerZonesTest, KeyZoneShowsItsIndicatorOnlyWhileThePlayerIsInside) {
  loadZone(2 | 0x100, {0, 0, 0});
  cActor* indicator = cActor::findActorByLevelIndex(2);
  ASSERT_NE(indicator, nullptr);
  indicator->m_active = 1;
  ByteArray* keys = statics().cGame_keyStates;

  placePlayer(0, 0);
  keys->data()[5] = 1;
  cGame::updateTriggerZones();
  EXPECT_EQ(indicator->m_active, 0);
  EXPECT_EQ(flagsOf(1) & FIRED, 0);

  placePlayer(100, 100);
  keys->data()[5] = 0;
  cGame::updateTriggerZones();
  EXPECT_EQ(indicator->m_active, 1);
  EXPECT_EQ(flagsOf(1) & FIRED, 0);

  keys->data()[11] = 1;
  cGame::updateTriggerZones();
  EXPECT_EQ(flagsOf(1) & FIRED, FIRED);
  EXPECT_EQ(keys->data()[11], 0);
}

TEST_F(TriggerZonesTest, CountingZoneKeepsTheCountOfType13Only) {
  loadZone(2 | 0x40, {0, 13});
  addActor(13, -1, 100, 100);
  addActor(13, -1, 90, 120);
  addActor(13, -1, 300, 100);
  addActor(14, -1, 100, 100);
  cGame::updateTriggerZones();
  EXPECT_EQ(statics().cGame_zoneActorCount, 2);

  loadZone(2 | 0x40, {0, 14});
  statics().cGame_zoneActorCount = 7;
  addActor(14, -1, 100, 100);
  cGame::updateTriggerZones();
  EXPECT_EQ(statics().cGame_zoneActorCount, 7);
}

TEST_F(TriggerZonesTest, TimerZoneEndsTheLevel) {
  // Its script: level complete.
  loadZone(0x20, {3, 0}, 0, {{{24, {}}}});
  for (int32_t t = 0; t < 3; ++t) cGame::updateTriggerZones();
  EXPECT_EQ(statics().cGame_levelComplete, 0);
  cGame::updateTriggerZones();
  EXPECT_EQ(statics().cGame_levelComplete, 1);
  EXPECT_EQ(statics().cGame_levelCompleteFrames, 0);
}

// The actor pass: the actors first, then the zones. An actor's script switches the disabled zone on
// in the walk, and the zone sees the player inside in the same pass.
TEST_F(TriggerZonesTest, TheActorPassRunsTheZonesAfterTheActors) {
  // Script 1, an actor's: switch object 1 (the zone) on.
  loadZone(2 | 1, {0, 0, 0}, 0, {{{61, {}}}, {{1, {1}}}});
  placePlayer(100, 100);
  cActor* switcher = addActor(150, -1);
  switcher->m_active = 1;
  switcher->m_script = 1;
  switcher->m_scriptPos = -1;
  statics().cGame_cameraY = 0;
  statics().cGame_updateDistance = 100;
  cGame::updateActors();
  EXPECT_EQ(flagsOf(1) & 1, 0);
  EXPECT_NE(flagsOf(1) & FIRED, 0);
}

TEST_F(TriggerZonesTest, ZoneListHoldsAtMost300) {
  loadZone(0, {});
  GameStatics& s = statics();
  s.cActor_triggerZoneCount = 0;
  for (int32_t i = 0; i < cActor::MAX_TRIGGER_ZONES; ++i) EXPECT_EQ(cActor::addTriggerZone(1), i);
  EXPECT_EQ(cActor::addTriggerZone(1), -1);
  EXPECT_EQ(s.cActor_triggerZoneCount, cActor::MAX_TRIGGER_ZONES);
}

}  // namespace
