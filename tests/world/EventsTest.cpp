// Level events: when a timeline ends and its closing steps run, what starting an event sets up, and
// what each step type does on its first tick.
#include "game/GameStates.h"
#include "tests/world/support/ScriptTestSupport.h"

#include <functional>

using namespace scripttest;

namespace {

// The prerequisite is the index of another step in the same timeline, or -1 for none. What the
// operands mean depends on the step type.
EventStep step(int32_t type, int32_t prerequisite, int32_t duration, std::vector<int32_t> operands = {}) {
  return {{type, 0, prerequisite, duration}, std::move(operands)};
}

// The timeline goes into the event's conditions and the closing steps into its actions. Each cast
// entry names a level object; -1 stands for the player, so by default cast member 0 is the player
// and there are no others.
LevelEvent event(std::vector<EventStep> timeline, std::vector<EventStep> closing = {},
                 std::vector<int32_t> castObjects = {-1}) {
  LevelEvent e;
  for (int32_t o : castObjects) e.casts.push_back({0, 0, o});
  e.conditions = std::move(timeline);
  e.actions = std::move(closing);
  return e;
}

class EventsTest : public ScriptWorldTest {
 protected:
  // Ticks until the running event has ended (0: still running after `limit` ticks).
  static int32_t ticksToEnd(int32_t limit) {
    // Ticks count from 1, which leaves 0 free to mean that the event did not end. Only the event
    // is updated here: camera, message box and actors stand still meanwhile.
    for (int32_t t = 1; t <= limit; ++t) {
      cGame::updateCurrentEvent();
      if (statics().cGame_eventId < 0) return t;
    }
    return 0;
  }
  // Reads the flags of event 0 whichever event is running. A step holds 0 before it starts, 1
  // while it runs and 3 once it is done.
  static int32_t stepFlags(int32_t j) {
    return ShortArray::get(static_cast<ShortArray*>(ObjectArray::get(statics().cGame_eventStepFlags, 0)), j);
  }
};

// Script 0 lowers the gauge by 210: a count of the times it ran.
const std::vector<Script> COUNTING_SCRIPT = {{{61, {}}}};

// A wait of n that starts on tick t is done on tick t + n, and the event ends one tick after its
// last step. Waits of 3 and 5 side by side are done on ticks 4 and 6, so the event ends on 7.
// Chained waits of 2 are done on ticks 3 and 5, so it ends on 6; a second step that started a tick
// late would make it 7.
TEST_F(EventsTest, TimelineTable) {
  struct Case {
    const char* what;
    LevelEvent event;
    int32_t endTick;     // 0: still running after 200 ticks
    int32_t scriptRuns;  // of the counting script
  } cases[] = {
      {"no timeline: ends on the first tick, its closing steps once", event({}, {step(10, -1, 0, {0})}), 1, 1},
      {"a wait of 30 is done on its 31st tick, the event ends on the next",
       event({step(7, -1, 30)}, {step(10, -1, 0, {0})}), 32, 1},
      {"two steps without prerequisites run side by side", event({step(7, -1, 3), step(7, -1, 5)}), 7, 0},
      {"a step starts on the tick its prerequisite is done", event({step(7, -1, 2), step(7, 0, 2)}), 6, 0},
      {"closing steps ignore prerequisites and run once, a wait too",
       event({}, {step(7, -1, 30), step(10, 5, 0, {0}), step(10, -1, 0, {0})}), 1, 2},
      {"a message without a duration holds the event", event({step(1, -1, 0, {42})}), 0, 0},
      {"a level-complete step keeps the event from ending", event({step(15, -1, 0)}), 0, 0},
      {"a step type without meaning never finishes", event({step(40, -1, 0)}), 0, 0},
      {"a step on a missing cast member does nothing and is done", event({step(6, -1, 0, {1})}, {}, {-1, 1}), 2, 0},
      {"a prerequisite past the steps: the step is passed over", event({step(10, 7, 0, {0})}), 2, 0},
  };
  for (const Case& c : cases) {
    loadLevel({object(6)}, COUNTING_SCRIPT, {c.event});
    // Set high so that the script can lower it several times without coming near zero. Two runs
    // leave 99580, and 420 / 210 gives back 2.
    statics().cGame_playerGauge = 100000;
    cActor::beginScriptedEvent(0, false);
    EXPECT_EQ(ticksToEnd(200), c.endTick) << c.what;
    EXPECT_EQ((100000 - statics().cGame_playerGauge) / 210, c.scriptRuns) << c.what;
    // An event that ended must also have let go of the running flag and its cast. The rows that
    // never end skip this, as their event still holds both.
    if (c.endTick) {
      EXPECT_EQ(statics().cGame_scriptedEventRunning, 0) << c.what;
      EXPECT_EQ(ObjectArray::get(statics().cGame_eventCast, 0), nullptr) << c.what;
    }
  }
}

TEST_F(EventsTest, WaitStepIsFoundDoneOnItsThirtyFirstTick) {
  loadLevel({}, {}, {event({step(7, -1, 30), step(7, 0, 2)})});
  cActor::beginScriptedEvent(0, false);
  // Stops one tick short of the end, so that the flags show the wait still running and the step
  // that depends on it not yet started.
  for (int32_t t = 1; t <= 30; ++t) cGame::updateCurrentEvent();
  EXPECT_EQ(stepFlags(0), 1);
  EXPECT_EQ(stepFlags(1), 0);
  cGame::updateCurrentEvent();
  EXPECT_EQ(stepFlags(0), 3);
  // The step after it started in the same pass.
  EXPECT_EQ(stepFlags(1), 1);
}

TEST_F(EventsTest, MessageStepsAndTheEndOfAnEventThatShowsOne) {
  loadLevel({}, {}, {event({step(1, -1, 3, {42})})});
  cActor::beginScriptedEvent(0, true);
  EXPECT_EQ(statics().cGame_eventSkippable, 1);
  // The message step of 3 is done on tick 4, just as a wait would be, and the event ends on tick
  // 5.
  EXPECT_EQ(ticksToEnd(10), 5);
  EXPECT_EQ(statics().cGame_messageTextId, 42);
  // The message box still counts (the play tick counts it down), so the event keeps its letterbox.
  EXPECT_EQ(statics().cGame_messageTime, 3);
  EXPECT_EQ(statics().cGame_scriptedEventRunning, 1);
}

// A camera step is done once the camera has used up its approach steps, a tick each, whether it
// glides to a level object or jumps onto a cast member, in either camera mode; the event then ends
// at the same tick in every case.
TEST_F(EventsTest, CameraStepsEndAfterTheirStepsInEveryCameraMode) {
  // The first operand is a level object and the second a cast member; a cast member of -1 means
  // that the camera goes to the object. The last three shift the view.
  struct Case {
    const char* what;
    int32_t mode;
    std::vector<int32_t> operands;
  } cases[] = {
      {"follow mode, a level object", cGame::CAMERA_FOLLOW, {2, -1, 0, 0, 0}},
      {"follow mode, a cast member", cGame::CAMERA_FOLLOW, {0, 1, 0, 0, 0}},
      {"spring mode, a level object", cGame::CAMERA_SPRING, {2, -1, 0, 0, 0}},
      {"spring mode, a cast member", cGame::CAMERA_SPRING, {0, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 1: an item with its actor, 2: a mark at (30, 40, 0).
    loadLevel({object(7), object(6, {}, 0, 30, 40)}, {}, {event({step(2, -1, 4, c.operands)}, {}, {-1, 1})});
    statics().cGame_cameraMode = c.mode;
    cActor::beginScriptedEvent(0, false);
    // The play tick's order: the event, then the camera.
    int32_t ended = 0;
    // The order matters for the count. The event sets 4 approach steps on tick 1 and the camera
    // uses one in that same tick, so they run out on tick 4. The event sees that on tick 5 and
    // ends on tick 6. With the camera updated first, the end would come a tick later.
    for (int32_t t = 1; t <= 50 && !ended; ++t) {
      cGame::updateCurrentEvent();
      if (statics().cGame_eventId < 0) ended = t;
      cGame::updateCamera();
    }
    EXPECT_EQ(ended, 6);
    EXPECT_EQ(statics().cGame_cameraApproachSteps, 0);
  }
}

TEST_F(EventsTest, BeginningAnEvent) {
  // Cast member 2 names an object that has no actor, so its slot must come out null. The second
  // event has the player alone as its cast, which matters for the array length checked at the end.
  loadLevel({object(6), object(6)}, {}, {event({step(7, -1, 5)}, {}, {-1, 1, 2}), event({step(7, -1, 5)})});
  // A type 6 object brings no actor of its own, so one is tied to object 1 by hand for the cast to
  // find.
  cActor* member = addActor(106, 1);
  GameStatics& s = statics();
  // The camera's x includes the running shake's offset. Starting the event has to take it out
  // again, 1000 - 30 = 970, or the view would stay displaced once the shake is cleared.
  s.cGame_cameraX = 1000;
  s.cGame_shakeX = 30;
  s.cGame_shakeTimer = 4;
  // Marks the step as done beforehand, as if the event had already run once; starting it must
  // bring the flag back to 0 or the step would be passed over.
  ShortArray::set(static_cast<ShortArray*>(ObjectArray::get(s.cGame_eventStepFlags, 0)), 0, 3);
  cActor::beginScriptedEvent(0, false);
  EXPECT_EQ(s.cGame_eventId, 0);
  EXPECT_EQ(s.cGame_cameraX, 970);
  EXPECT_EQ(s.cGame_shakeX, 0);
  EXPECT_EQ(s.cGame_shakeTimer, 0);
  EXPECT_EQ(s.cGame_scriptedEventRunning, 1);
  EXPECT_EQ(s.cGame_softKeyLeft, -1);
  EXPECT_EQ(s.cGame_softKeyRight, 221);
  EXPECT_EQ(stepFlags(0), 0);
  EXPECT_EQ(ObjectArray::get(s.cGame_eventCast, 0), player());
  EXPECT_EQ(ObjectArray::get(s.cGame_eventCast, 1), member);
  EXPECT_EQ(ObjectArray::get(s.cGame_eventCast, 2), nullptr);
  // A new event replaces the running one, which keeps its flags; the cast array is not shrunk.
  cGame::updateCurrentEvent();
  cActor::beginScriptedEvent(1, false);
  EXPECT_EQ(stepFlags(0), 1);
  // Event 1 needs one slot, yet the three from event 0 remain, so the array's length does not tell
  // how many members the current cast has.
  EXPECT_EQ(statics().cGame_eventCast->m_length, 3);
  // Events that do not exist start nothing.
  cActor::beginScriptedEvent(2, false);
  EXPECT_EQ(statics().cGame_eventId, 1);
}

TEST_F(EventsTest, StepTypesOnTheirFirstTick) {
  // Each row gives one step, what to prepare, what to check after a single pass, and whether the
  // step is done by then. The functions capture nothing and reach the world through statics() and
  // the helpers.
  struct Case {
    const char* what;
    EventStep step;
    std::function<void()> setUp;
    std::function<void()> check;
    bool done;
  } cases[] = {
      {"camera glides to a level object", step(2, -1, 20, {2, -1, 1, 2, 3}), [] {},
       [] {
         EXPECT_EQ(statics().cGame_cameraAnchor, 2);
         EXPECT_EQ(statics().cGame_cameraTarget, nullptr);
         // The step's duration becomes the number of approach steps. With 20 of them left the step
         // is still open, while the row below has a duration of 0 and is done at once.
         EXPECT_EQ(statics().cGame_cameraApproachSteps, 20);
         EXPECT_EQ(statics().cGame_cameraShiftZ, 3 << 8);
       },
       false},
      {"camera follows cast member 1", step(2, -1, 0, {0, 1, 0, 0, 0}), [] {},
       [] {
         EXPECT_EQ(statics().cGame_cameraTarget, cActor::findActorByLevelIndex(1));
         EXPECT_EQ(statics().cGame_cameraAnchor, -1);
       },
       true},
      {"camera stops following", step(2, -1, 9, {0, -1, 0, 0, 0}), [] {},
       [] { EXPECT_EQ(statics().cGame_cameraTarget, nullptr); }, true},
      {"shake when the running one is weaker", step(3, -1, 0, {12}),
       [] { statics().cGame_shakeStrength = 3000, statics().cGame_shakeTimer = 5; },
       [] {
         // The step's strength of 3840 lies between the 3000 and 5000 of the two shake rows, so it
         // replaces the first and yields to the second. Its operand, 12, becomes the timer.
         EXPECT_EQ(statics().cGame_shakeStrength, 3840);
         EXPECT_EQ(statics().cGame_shakeTimer, 12);
       },
       true},
      {"no shake over a stronger one", step(3, -1, 0, {12}),
       [] { statics().cGame_shakeStrength = 5000, statics().cGame_shakeTimer = 5; },
       [] { EXPECT_EQ(statics().cGame_shakeTimer, 5); }, true},
      {"explosion at an object, offset", step(4, -1, 0, {2, 1, -1, 2}), [] {},
       [] {
         // Object 2 stands at (30, 40, 0), and the operands after the object are added to that: 30
         // + 1, 40 - 1 and 0 + 2, each shifted left by 8.
         EXPECT_EQ(explosions(), (std::vector<std::vector<int32_t>>{{(30 + 1) << 8, 39 << 8, 2 << 8, 384, 7}}));
       },
       true},
      {"a cast member placed on an object", step(5, -1, 0, {1, 2}),
       [] {
         // Flag 4 has to move with the actor: it is cleared on object 1, which the actor leaves,
         // and set on object 2, which it takes over.
         setFlags(1, 4);
         cActor::findActorByLevelIndex(1)->m_support = player();
       },
       [] {
         // Taken from the cast, since the actor now carries level index 2 and a search for index 1
         // would no longer find it.
         cActor* m = static_cast<cActor*>(ObjectArray::get(statics().cGame_eventCast, 1));
         EXPECT_EQ(flagsOf(1), 0);
         EXPECT_EQ(flagsOf(2), 4);
         EXPECT_EQ(m->m_levelIndex, 2);
         EXPECT_EQ(m->m_targetObject, 2);
         EXPECT_EQ(m->m_x, 30 << 8);
         EXPECT_EQ(m->m_support, nullptr);
       },
       true},
      {"cast member 0 dies", step(6, -1, 0, {0}), [] {}, [] { EXPECT_EQ(player()->m_health, 0); }, true},
      {"another cast member leaves the world", step(6, -1, 0, {1}), [] {},
       [] { EXPECT_EQ(cActor::findActorByLevelIndex(1), nullptr); }, true},
      {"disable a zone", step(8, -1, 0, {3}), [] { setFlags(3, 0x402); }, [] { EXPECT_EQ(flagsOf(3), 3); }, true},
      {"enable an item and its actor", step(9, -1, 0, {1}),
       [] {
         // The item is switched off in two places, its object's flag and its actor's m_active. The
         // step has to undo both.
         setFlags(1, 1);
         cActor::findActorByLevelIndex(1)->m_active = 0;
       },
       [] {
         EXPECT_EQ(flagsOf(1), 0);
         EXPECT_EQ(cActor::findActorByLevelIndex(1)->m_active, 1);
       },
       true},
      {"player walk", step(11, -1, 12, {2, 5}), [] {},
       [] {
         EXPECT_EQ(player()->m_targetObject, 2);
         // The step's duration is the walk's length in ticks. The step stays open after its first
         // tick, as the player has yet to arrive.
         EXPECT_EQ(player()->m_timer, 12);
         EXPECT_EQ(player()->m_animation, 5);
         EXPECT_EQ(player()->m_subMode, 11);
       },
       false},
      {"player walk at a speed", step(12, -1, 0, {2, 2, -1}),
       [] {
         // 20 units from object 2 (less the jitter): 10 ticks at 2 units a tick.
         cActor* p = player();
         p->m_x = IntArray::get(statics().cActor_objectX, 2) - 20 * 256 + p->m_jitterX;
         // With y and z already at the target, jitter included, the whole distance lies along x:
         // 20 units at 2 a tick gives 10.
         p->m_y = IntArray::get(statics().cActor_objectY, 2) + p->m_jitterY;
         p->m_z = IntArray::get(statics().cActor_objectZ, 2) + p->m_jitterZ;
       },
       [] { EXPECT_EQ(player()->m_timer, 10); }, false},
      {"player walk at no speed never ends", step(12, -1, 0, {2, 0, -1}), [] { player()->m_timer = 0; },
       [] { EXPECT_EQ(player()->m_subMode, -1); }, false},
      {"button prompt for the second form", step(13, -1, 0, {1, 4, 30, 6}), [] { player()->m_type = 24; },
       [] {
         // A timed mash of key 5 for 6 ticks.
         EXPECT_EQ(statics().cGame_promptKind, 8);
         EXPECT_EQ(statics().cGame_promptKey, 5);
         EXPECT_EQ(statics().cGame_promptTimeLeft, 6);
         EXPECT_EQ(statics().cGame_promptSuccessScript, -1);
         // The second operand is the script for a failed prompt and the last one its time. Success
         // runs no script, hence the -1 above.
         EXPECT_EQ(statics().cGame_promptFailScript, 4);
         EXPECT_EQ(player()->m_state, 20);
       },
       true},
      {"button prompt while one runs", step(13, -1, 0, {1, 4, 30, 6}),
       [] {
         player()->m_type = 24;
         // Any kind other than -1 counts as a running prompt. The step must leave it untouched and
         // still be done, or the event would hang on a prompt it never started.
         statics().cGame_promptKind = 1;
       },
       [] {
         EXPECT_EQ(statics().cGame_promptKind, 1) << "the running prompt goes on";
         EXPECT_EQ(statics().cGame_promptFailScript, -1);
         EXPECT_EQ(player()->m_state, 0);
       },
       true},
      {"button prompt for the main form: nothing", step(13, -1, 0, {1, 4, 30, 6}), [] {},
       [] { EXPECT_FALSE(cGame::isButtonPromptActive()); }, true},
      {"wait at an object", step(14, -1, 0, {2}), [] {},
       [] {
         EXPECT_EQ(player()->m_type, ActorType::PLAYER) << "back on foot";
         EXPECT_EQ(statics().cGame_cameraTarget, player());
         // The player is left in the waiting mode, but the step itself is done at once, so the
         // event does not wait for it.
         EXPECT_EQ(player()->m_subMode, 12);
       },
       true},
      {"level failed without a checkpoint", step(16, -1, 0),
       [] { statics().cGame_checkpointId = -1; },
       [] { EXPECT_EQ(statics().cGame_nextState, GameState::LOADING); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 1: an item with its actor, 2: a mark at (30, 40, 0), 3: a zone.
    loadLevel({object(7), object(6, {}, 0, 30, 40), object(2)}, {}, {event({c.step}, {}, {-1, 1})});
    statics().cGame_promptKind = -1;
    statics().cGame_promptSuccessScript = statics().cGame_promptFailScript = -1;
    cActor::beginScriptedEvent(0, false);
    // Runs after the event has started, not before: starting one clears the shake timer, which
    // would wipe out what the shake rows prepare. The cast is also filled by then.
    c.setUp();
    // A single pass over the timeline, without the rest of the event update, so that the event
    // does not go on to its end.
    cGame::checkEvent(0, false);
    c.check();
    EXPECT_EQ(stepFlags(0), c.done ? 3 : 1);
  }
}

}  // namespace
