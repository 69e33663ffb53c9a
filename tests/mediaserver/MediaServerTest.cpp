#include "tests/mediaserver/support/ServerTestSupport.h"

#include <algorithm>
#include <random>

namespace {

using Calls = std::vector<std::string>;

size_t countOf(const Calls& calls, const std::string& name) { return std::count(calls.begin(), calls.end(), name); }

TEST_F(ServerTest, OpenBuildsTheGraphInOrderAndKeepsItsOwnPath) {
  std::vector<uint8_t> bytes = block(MEDIA_CMD_OPEN, u"\\Music\\tune.wav");
  EXPECT_EQ(copyData(4, bytes), 0);
  std::fill(bytes.begin(), bytes.end(), 0xEE);  // the sender's block is gone after the message
  ServerPlayer* p = g_ServerPlayers[4];
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_playerState, 300);
  EXPECT_EQ(p->m_loopThreadId.load(), 0u);
  EXPECT_EQ(std::u16string(p->m_path), u"\\Music\\tune.wav");
  FakeGraph* g = graphAt(4);
  EXPECT_EQ(g->calls(), (Calls{"QueryIGraphBuilder", "QueryIBasicAudio", "QueryIMediaControl", "QueryIMediaEvent",
                               "QueryIMediaSeeking", "RenderFile"}));
  EXPECT_EQ(g->renderedPath(), u"\\Music\\tune.wav");
}

TEST_F(ServerTest, OperationsCallTheGraphAndStoreTheState) {
  struct Case {
    LPARAM operation;
    const char* call;  // nullptr: no call
    int32_t state;
  } cases[] = {{MEDIA_OP_RUN, "Run", 400},       {MEDIA_OP_PAUSE, "Pause", 500}, {MEDIA_OP_STOP, "Stop", 600},
               {MEDIA_OP_RESUME, "Run", 400},    {1, nullptr, 400},              {8, nullptr, 400},
               {MEDIA_OP_PAUSE, "Pause", 500}};
  ASSERT_EQ(open(0), 0);
  FakeGraph* g = graphAt(0);
  g->failCalls({"Run", "Pause", "Stop"});  // results are not looked at
  for (const Case& c : cases) {
    size_t before = g->calls().size();
    EXPECT_EQ(op(0, c.operation), 0) << c.operation;
    Calls calls = g->calls();
    Calls added(calls.begin() + before, calls.end());
    EXPECT_EQ(added, c.call ? Calls{c.call} : Calls{}) << c.operation;
    EXPECT_EQ(g_ServerPlayers[0]->m_playerState, c.state) << c.operation;
  }
}

TEST_F(ServerTest, QueryMapsTheGraphStateAndKeepsTheStoredOneOtherwise) {
  struct Case {
    HRESULT result;
    OAFilterState state;
    LRESULT reply;
  } cases[] = {{S_OK, State_Running, 400}, {S_OK, State_Paused, 500}, {S_OK, State_Stopped, 600},
               {S_OK, State_Running, 400}, {S_OK, 7, 400},            {E_FAIL, State_Stopped, 400},
               {S_FALSE, State_Paused, 500}};
  ASSERT_EQ(open(34), 0);
  for (const Case& c : cases) {
    graphAt(34)->setState(c.result, c.state);
    EXPECT_EQ(op(34, MEDIA_OP_QUERY), c.reply) << c.state << " " << c.result;
    EXPECT_EQ(g_ServerPlayers[34]->m_playerState, c.reply);
  }
}

TEST_F(ServerTest, SeekGoesToTheSlotNumberAndRepliesTheStopTimesLowBits) {
  ASSERT_EQ(open(9), 0);
  FakeGraph* g = graphAt(9);
  EXPECT_EQ(copyData(9, block(MEDIA_CMD_SEEK)), static_cast<LRESULT>(uint32_t(FakeGraph::kStopTime)));
  EXPECT_EQ(g->lastCurrent(), 9);
  Calls calls = g->calls();
  EXPECT_EQ(Calls(calls.end() - 3, calls.end()), (Calls{"Pause", "GetStopPosition", "SetPositions"}));
  g->failCalls({"SetPositions"});
  EXPECT_EQ(copyData(9, block(MEDIA_CMD_SEEK)), static_cast<LRESULT>(0xFFFFFFFFu));
}

TEST_F(ServerTest, CloseReleasesEverythingKeepsTheRecordAndTheSlotReopens) {
  ASSERT_EQ(open(2), 0);
  op(2, MEDIA_OP_RUN);
  EXPECT_EQ(op(2, MEDIA_OP_CLOSE), 0);
  ServerPlayer* p = g_ServerPlayers[2];
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_playerState, 0);
  EXPECT_TRUE(!p->m_graph && !p->m_control && !p->m_event && !p->m_seeking && !p->m_audio);
  EXPECT_EQ(FakeGraph::live(), 0);
  // A closed record answers nothing more, and closing it again is harmless.
  EXPECT_EQ(op(2, MEDIA_OP_QUERY), 0);
  EXPECT_EQ(copyData(2, block(MEDIA_CMD_SEEK)), 0);
  EXPECT_EQ(op(2, MEDIA_OP_CLOSE), 0);
  ASSERT_EQ(open(2), 0);
  EXPECT_EQ(g_ServerPlayers[2]->m_playerState, 300);
  EXPECT_EQ(FakeGraph::live(), 1);
}

TEST_F(ServerTest, ReopeningLeavesTheOldPlayerPlayingUntilTheServerEnds) {
  ASSERT_EQ(open(5), 0);
  op(5, MEDIA_OP_RUN);
  FakeGraph* first = graphAt(5);
  ASSERT_EQ(open(5, u"\\other.mid"), 0);
  EXPECT_NE(graphAt(5), first);
  EXPECT_EQ(FakeGraph::live(), 2);
  EXPECT_EQ(countOf(first->calls(), "Stop"), 0u);
  closeAllServerPlayers();
  EXPECT_EQ(FakeGraph::live(), 0);
  EXPECT_EQ(g_ServerPlayers[5], nullptr);
}

TEST_F(ServerTest, MalformedMessagesAnswerZeroAndChangeNothing) {
  ASSERT_EQ(open(1), 0);
  ServerPlayer* kept = g_ServerPlayers[1];
  std::vector<uint8_t> unterminated = block(MEDIA_CMD_OPEN, u"\\a.wav", false);
  std::vector<uint8_t> shortBlock{13, 0, 0};
  std::vector<uint8_t> headerOnly = block(MEDIA_CMD_OPEN);
  headerOnly.resize(8);
  struct Case {
    const char* what;
    WPARAM slot;
    std::vector<uint8_t> bytes;
  } cases[] = {{"no terminator", 1, unterminated}, {"short block", 1, shortBlock},  {"header only", 1, headerOnly},
               {"slot -1", WPARAM(-1), block(13, u"\\a.wav")}, {"slot 35", 35, block(13, u"\\a.wav")},
               {"unknown command", 1, block(99, u"\\a.wav")},  {"empty block", 1, {}}};
  for (const Case& c : cases) {
    EXPECT_EQ(copyData(c.slot, c.bytes), 0) << c.what;
    EXPECT_EQ(g_ServerPlayers[1], kept) << c.what;
  }
  EXPECT_EQ(ServerWndProc(nullptr, WM_COPYDATA, 1, 0), 0);
  EXPECT_EQ(FakeGraph::graphs().size(), 1u);
  // Operations and commands on slots out of range or empty.
  for (WPARAM slot : {WPARAM(-1), WPARAM(35), WPARAM(0), WPARAM(33)}) {
    for (LPARAM operation : {MEDIA_OP_RUN, MEDIA_OP_PAUSE, MEDIA_OP_STOP, MEDIA_OP_CLOSE, MEDIA_OP_QUERY})
      EXPECT_EQ(op(slot, operation), 0) << slot << " " << operation;
    EXPECT_EQ(copyData(slot, block(MEDIA_CMD_SEEK)), 0);
    EXPECT_EQ(loop(slot, 3), 0);
  }
  EXPECT_EQ(graphAt(1)->calls().size(), 6u);  // the open's own calls only
}

TEST_F(ServerTest, AFailedBuildLeavesAnOpenedRecordThatAnswersZero) {
  for (const char* failing : {"Create", "QueryIBasicAudio", "QueryIMediaControl"}) {
    FakeGraph::failNext({failing});
    ASSERT_EQ(open(7), 0) << failing;
    ServerPlayer* p = g_ServerPlayers[7];
    EXPECT_EQ(p->m_playerState, 300) << failing;
    EXPECT_EQ(p->m_seeking, nullptr) << failing;
    for (LPARAM operation : {MEDIA_OP_RUN, MEDIA_OP_PAUSE, MEDIA_OP_STOP, MEDIA_OP_RESUME, MEDIA_OP_QUERY})
      EXPECT_EQ(op(7, operation), 0) << failing << " " << operation;
    EXPECT_EQ(copyData(7, block(MEDIA_CMD_SEEK)), 0) << failing;
    EXPECT_EQ(loop(7, 3), 0) << failing;
    EXPECT_EQ(p->m_loopThread, nullptr) << failing;
    EXPECT_EQ(op(7, MEDIA_OP_CLOSE), 0) << failing;
    EXPECT_EQ(p->m_playerState, 0) << failing;
    EXPECT_EQ(FakeGraph::live(), 0) << failing;
  }
  // Without seeking, seek and loop answer 0 and start nothing.
  FakeGraph::failNext({"QueryIMediaSeeking"});
  ASSERT_EQ(open(12), 0);
  EXPECT_EQ(copyData(12, block(MEDIA_CMD_SEEK)), 0);
  EXPECT_EQ(loop(12, 3), 0);
  EXPECT_EQ(g_ServerPlayers[12]->m_loopThread, nullptr);
  // A file the graph cannot render: the interfaces stay and the operations reach them.
  FakeGraph::failNext({"RenderFile"});
  ASSERT_EQ(open(8), 0);
  EXPECT_EQ(g_ServerPlayers[8]->m_playerState, 300);
  op(8, MEDIA_OP_RUN);
  EXPECT_EQ(countOf(graphAt(8)->calls(), "Run"), 1u);
}

// Any bytes, slot and dwData: the handler answers without touching memory outside the block, a
// seek on an open slot answers the stop time, everything else 0, and only an open with a terminated
// path into a slot of the table changes a slot.
TEST_F(ServerTest, CopyDataOnRandomInputStaysInBounds) {
  std::mt19937 random(1234);
  int made = 0;  // graphs made by opens since the last close-all: the open slots and those they replaced
  int opened = 0, sought = 0;
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> bytes(random() % 24);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    if (bytes.size() >= 4 && random() % 2) {
      int32_t commands[] = {7, 13, 14};
      std::memcpy(bytes.data(), &commands[random() % 3], 4);
      // Often a terminator somewhere in the path, so that opens happen and seeks find players.
      if (bytes.size() >= 10 && random() % 2) {
        const size_t at = 8 + 2 * (random() % ((bytes.size() - 8) / 2));
        bytes[at] = bytes[at + 1] = 0;
      }
    }
    // Any slot, one near the table, or one of a few that fill up (seeks find players, opens replace them).
    const uint32_t kind = random() % 3;
    WPARAM slot = kind == 0 ? WPARAM(random()) << 32 | random() : kind == 1 ? random() % 40 : random() % 4;
    const bool inTable = slot < 35;
    int32_t command = -1;
    if (bytes.size() >= 4) std::memcpy(&command, bytes.data(), 4);
    // An open needs a path that ends inside the block: a 0 character at an even offset from 8.
    bool terminated = false;
    for (size_t at = 8; at + 2 <= bytes.size() && !terminated; at += 2) terminated = bytes[at] == 0 && bytes[at + 1] == 0;
    const bool opens = command == MEDIA_CMD_OPEN && inTable && terminated;
    const bool seeks = command == MEDIA_CMD_SEEK && inTable && g_ServerPlayers[slot];
    std::vector<ServerPlayer*> before(std::begin(g_ServerPlayers), std::end(g_ServerPlayers));

    // dwData stays small so that loops on the fake graph end at once without events.
    const LRESULT reply = copyData(slot, bytes, random() % 2);

    SCOPED_TRACE("message " + std::to_string(i) + ", command " + std::to_string(command) + ", slot " +
                 std::to_string(slot) + ", " + std::to_string(bytes.size()) + " bytes");
    EXPECT_EQ(reply, seeks ? static_cast<LRESULT>(uint32_t(FakeGraph::kStopTime)) : 0);
    for (size_t s = 0; s < before.size(); ++s) {
      if (opens && s == slot) {
        EXPECT_NE(g_ServerPlayers[s], nullptr);
        EXPECT_NE(g_ServerPlayers[s], before[s]) << "a new player in slot " << s;
      } else {
        EXPECT_EQ(g_ServerPlayers[s], before[s]) << "slot " << s;
      }
    }
    made += opens;
    opened += opens;
    sought += seeks;
    ASSERT_EQ(FakeGraph::live(), made);
    if (i % 100 == 99) {
      closeAllServerPlayers();
      made = 0;
      ASSERT_EQ(FakeGraph::live(), 0);
    }
  }
  // The mix reaches the paths that answer and change something.
  EXPECT_GT(opened, 30);
  EXPECT_GT(sought, 10);
}

}  // namespace
