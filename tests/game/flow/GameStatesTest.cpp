// The state machine: when requested changes are carried out, which messages each state gets in which
// tick, states without a screen, and the loading protocol.
#include "runtime/CompiledCode.h"
#include "tests/game/support/GameHarness.h"

#include <string>
#include <vector>

namespace {

using gametest::GameHarness;

// One delivered message: the state current when it arrived, the message number and the tick count
// then. The defaulted comparison lets whole expected sequences be matched at once, so order and
// extra messages count too.
struct Message {
  int32_t state;
  int32_t message;
  int32_t tick;
  bool operator==(const Message&) const = default;
};

std::vector<Message> g_messages;
// Requests made by the handlers: (state, message) -> the state requested then.
struct Request {
  int32_t state;
  int32_t message;
  int32_t target;
};
// An entry is not used up when it fires: it asks again each time its state gets its message, until
// the list is cleared or replaced.
std::vector<Request> g_requests;

// The state is read once, before any request is made, so the log and the matching both use the
// state that received the message.
void record(cGame*, int32_t message) {
  const int32_t state = gameStatics().cGame_state;
  g_messages.push_back({state, message, gameStatics().cGame_tickCount});
  for (const Request& r : g_requests)
    if (r.state == state && r.message == message) cGame::setState(r.target);
}

class GameStatesTest : public GameHarness {
 protected:
  void SetUp() override {
    g_messages.clear();
    g_requests.clear();
    GameHarness::SetUp();
    // State 3 is left without a handler on purpose: a case below enters it and expects silence.
    for (int32_t s = 1; s <= cGame::STATE_COUNT; ++s)
      if (s != 3) installHandler(s, record);
    step();  // boot entered and updated in tick 1
    g_messages.clear();
  }
  // The enter, update and leave messages only (paints are checked on their own).
  static std::vector<Message> ticks() {
    // Keeps the order of delivery, so a leave can be checked to come before the next state's enter
    // within one tick.
    std::vector<Message> out;
    for (const Message& m : g_messages)
      if (m.message != cGame::MSG_PAINT) out.push_back(m);
    return out;
  }
};

TEST_F(GameStatesTest, RequestsAreCarriedOutAtTheStartOfTheNextTick) {
  // The numbers are 0 enter, 1 update, 2 paint and 3 leave. In the first case the update of tick 2
  // asks for 7. Tick 3 then sends leave to 1, and enter and update to 7, while tick 4 only updates
  // 7.
  const struct {
    const char* name;
    std::vector<Request> requests;
    std::vector<Message> expected;
  } cases[] = {
      {"a request during update",
       {{1, 1, 7}},
       {{1, 1, 2}, {1, 3, 3}, {7, 0, 3}, {7, 1, 3}, {7, 1, 4}}},
      {"a request during enter: entered the next tick, the requester leaves then",
       {{1, 1, 7}, {7, 0, 8}},
       {{1, 1, 2}, {1, 3, 3}, {7, 0, 3}, {7, 1, 3}, {7, 3, 4}, {8, 0, 4}, {8, 1, 4}}},
      {"a request during leave replaces the pending one at once",
       {{1, 1, 7}, {1, 3, 9}},
       {{1, 1, 2}, {1, 3, 3}, {9, 0, 3}, {9, 1, 3}, {9, 1, 4}}},
      {"state 3 has no screen: nothing is sent to it",
       {{1, 1, 3}},
       {{1, 1, 2}, {1, 3, 3}}},
      {"nor to numbers outside 1..27",
       {{1, 1, 28}},
       {{1, 1, 2}, {1, 3, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written directly instead of through setState, so no leave or enter is sent. With the count
    // back at 1, the three steps are ticks 2, 3 and 4 in every case.
    statics().cGame_state = 1;
    statics().cGame_tickCount = 1;
    g_requests = c.requests;
    g_messages.clear();
    step(3);
    g_requests.clear();
    EXPECT_EQ(ticks(), c.expected);
  }
  // A change requested from outside the ticks (state 0) is carried out, and the empty state stays.
  cGame::setState(0);
  step(2);
  EXPECT_EQ(statics().cGame_state, 0);
  // The last case left 28 as the current state: a number without a screen still becomes current.
  EXPECT_EQ(statics().cGame_prevState, 28);
  EXPECT_EQ(statics().cGame_nextState, -1);
  EXPECT_EQ(statics().cGame_stateChangePending, 0);
}

TEST_F(GameStatesTest, AStateIsFirstPaintedInTheFrameAfterItsEnterAndKeysAreClearedOnRequest) {
  game()->keyPressed(-1);
  // Carries the press into the frame values, so the checks after the request cover these as well
  // as the pending array.
  cGame::updateKeyStates();
  cGame::setState(6);
  EXPECT_FALSE(cGame::isKeyDown(1)) << "a request clears every key";
  EXPECT_EQ(statics().cGame_pendingKeyStates->data()[1], 0);
  EXPECT_EQ(statics().cGame_state, 1) << "nothing changes before the tick";
  step();
  // A step paints before it ticks, so state 1 is painted once more, still at tick 1, before tick 2
  // leaves it.
  EXPECT_EQ(g_messages, (std::vector<Message>{{1, 2, 1}, {1, 3, 2}, {6, 0, 2}, {6, 1, 2}}));
  g_messages.clear();
  step();
  EXPECT_EQ(g_messages.front(), (Message{6, 2, 2}));
  EXPECT_EQ(statics().cGame_stateFrames, 2);
  // The tick that entered state 6 counts as well: two ticks of 66 ms make 132.
  EXPECT_EQ(statics().cGame_stateTime, 2 * 66) << "the frame times of its ticks";
}

TEST_F(GameStatesTest, LoadingStepCountsByType) {
  const struct {
    int32_t type;
    int32_t steps;
  } cases[] = {{0, 11}, {1, 357}, {2, 3},  {3, 4},  {13, 4},  {4, 3}, {18, 3},
               {6, 1},  {16, 1},  {7, 2},  {9, 2},  {17, -5}, {19, -5}, {-1, -5}};
  for (const auto& c : cases) {
    // A marker that no listed type produces: where it survives, as for types 17, 19 and -1,
    // beginLoading left the step count alone. The 9 and the 1 below are stale values that it has
    // to reset.
    statics().cGame_loadingSteps = -5;
    statics().cGame_loadingType = c.type;
    statics().cGame_loadingStep = 9;
    statics().cGame_loadingDone = 1;
    cGame::beginLoading();
    EXPECT_EQ(statics().cGame_loadingSteps, c.steps) << "type " << c.type;
    EXPECT_EQ(statics().cGame_loadingStep, 0);
    EXPECT_EQ(statics().cGame_loadingDone, 0);
    EXPECT_EQ(statics().cGame_loadingActive, 1);
  }
}

TEST_F(GameStatesTest, ALevelLoadingEndsOnlyWithATapStrictlyInsideTheScreen) {
  // The done flag is set last because beginLoading clears it. The following state is set on each
  // call because a finished loading puts it back to -1.
  auto loaded = [](int32_t type) {
    statics().cGame_loadingType = type;
    statics().cGame_stateAfterLoading = 13;
    cGame::beginLoading();
    statics().cGame_loadingDone = 1;
  };
  loaded(1);
  EXPECT_FALSE(cGame::finishLoading());
  game()->keyPressed(-5);
  EXPECT_FALSE(cGame::finishLoading()) << "keys do nothing";
  // One point on each edge of the 800 by 480 screen; the comparison is strict, so 0, 800 and 480
  // are all outside.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 240}, {400, 0}, {800, 240}, {400, 480}}) {
    game()->pointerReleased(x, y);
    EXPECT_FALSE(cGame::finishLoading()) << x << "," << y;
  }
  game()->pointerReleased(400, 240);
  EXPECT_TRUE(cGame::finishLoading());
  EXPECT_EQ(statics().cGame_pointerReleased.load(), 0) << "the tap is consumed";
  EXPECT_EQ(statics().cGame_nextState, 13);
  EXPECT_EQ(statics().cGame_stateAfterLoading, -1);
  EXPECT_EQ(statics().cGame_loadingActive, 0);
  // The press of code -5 made above is gone, since requesting the next state clears the keys.
  EXPECT_EQ(statics().cGame_pendingKeyStates->data()[5], 0);
  EXPECT_FALSE(cGame::finishLoading()) << "no loading active";

  // Other types end as soon as the loader is done.
  loaded(2);
  // Takes back the flag set by the helper, to show that type 2 still waits for its loader though
  // it needs no tap.
  statics().cGame_loadingDone = 0;
  EXPECT_FALSE(cGame::finishLoading());
  statics().cGame_loadingDone = 1;
  EXPECT_TRUE(cGame::finishLoading());
}

TEST_F(GameStatesTest, AFailingHandlerStaysCurrentAndGetsItsNextMessages) {
  installHandler(1, [](cGame* game, int32_t message) {
    record(game, message);
    if (message == cGame::MSG_UPDATE) g_Throw(ID_java_lang_IllegalStateException);
  });
  step(3);
  EXPECT_EQ(ticks(), (std::vector<Message>{{1, 1, 2}, {1, 1, 3}, {1, 1, 4}}));
  // Tick 1 from the set-up plus the three failing ones: a tick whose update throws is still
  // counted.
  EXPECT_EQ(statics().cGame_stateFrames, 4);
  EXPECT_EQ(statics().cGame_runState.load(), 0);
}

}  // namespace
