// The connecting animation against the headless screen: it draws while a request waits for its
// answer, and never once the request has returned.
#include "runtime/host/net/ConnectingAnimation.h"

#include "classlib/io/javax_microedition_io_Connector.h"
#include "classlib/io/javax_microedition_io_HttpConnection.h"
#include "platform/Backend.h"
#include "platform/WinInet.h"
#include "platform/headless/Headless.h"
#include "runtime/String.h"
#include "tests/platform/support/LoopbackHttpServer.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

namespace headless = platform::headless;

// Counts only pixels that are exactly white or exactly red, so a blended edge or the background
// adds to neither.
struct Dots {
  int white = 0;
  int red = 0;
};

// The colours drawn where the animation's row lies.
Dots dotsOf(const headless::Frame& frame) {
  Dots dots;
  // The scan covers 400 by 40 pixels from the animation's origin and is cut off at the frame's
  // edges, so at() is not asked for a pixel outside a smaller frame.
  for (int y = ConnectingAnimation::Y; y < ConnectingAnimation::Y + 40 && y < frame.height; ++y) {
    for (int x = ConnectingAnimation::X; x < ConnectingAnimation::X + 400 && x < frame.width; ++x) {
      if (frame.at(x, y) == 0xFFFFFFu) ++dots.white;
      if (frame.at(x, y) == 0xFF0000u) ++dots.red;
    }
  }
  return dots;
}

class ConnectingAnimationThreadTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // A proxy named in the environment could take the request away from the loopback server, so
    // the variables go before anything is opened.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) ::unsetenv(name);
    RuntimeTest::SetUp();
    ASSERT_TRUE(platform::openBackend(platform::BackendKind::Headless));
    // The tests look at frames after they were drawn, so the screen has to keep more than the
    // latest one.
    headless::setFrameCapacity(16);
  }
  void TearDown() override {
    // An empty list drops the redirect to the loopback port, which would otherwise outlast the
    // test that set it.
    platform::setHttpConnectTo({});
    platform::closeBackend();
    RuntimeTest::TearDown();
  }
};

TEST_F(ConnectingAnimationThreadTest, FramesTurnWhiteThenRedUntilStopped) {
  {
    ConnectingAnimation animation(ConnectingAnimation::X, ConnectingAnimation::Y);
    ASSERT_TRUE(headless::waitForFrameCount(2, 30000));
    animation.stop();
  }
  // Taken after stop(), so this count can serve as the baseline for the last check of the test.
  const uint64_t drawn = headless::frameCount();
  const std::vector<headless::Frame> frames = headless::frames();
  ASSERT_GE(frames.size(), 2u);
  const Dots first = dotsOf(frames[0]);
  EXPECT_GT(first.white, 0);
  EXPECT_EQ(first.red, 0);
  const Dots second = dotsOf(frames[1]);
  EXPECT_GT(second.red, 0) << "the middle dot";
  EXPECT_GT(second.white, second.red) << "the other dots stay white";
  // Stopped means ended: a second animation started and stopped at once adds at most its frame 0.
  ConnectingAnimation(ConnectingAnimation::X, ConnectingAnimation::Y).stop();
  // With 5 frames drawn before, 5 or 6 may be counted now. More would mean that one of the two
  // animations went on drawing after its stop().
  EXPECT_LE(headless::frameCount(), drawn + 1);
}

TEST_F(ConnectingAnimationThreadTest, TheRequestWaitsWhileTheAnimationDrawsAndNothingIsDrawnAfterIt) {
  // Set in the server's callback while the test's own thread is still blocked in
  // getResponseCode(), hence atomic.
  std::atomic<bool> sawFrame{false};
  LoopbackHttpServer server({"HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"},
                            [&] { sawFrame = headless::waitForFrameCount(1, 30000); });
  // Connections to port 80 of the made-up host go to the loopback server's port instead, so the
  // name needs no lookup.
  platform::setHttpConnectTo({"skarnfell.test:80:127.0.0.1:" + std::to_string(server.port())});
  Object* connection = javax_microedition_io_Connector::open(String::fromCString("http://skarnfell.test/slow"), 1, false);
  ASSERT_NE(connection, nullptr);
  auto* http = static_cast<javax_microedition_io_HttpConnection*>(
      connection->getInterface(ID_javax_microedition_io_HttpConnection));
  EXPECT_EQ(headless::frameCount(), 0u) << "opening draws nothing";
  EXPECT_EQ(http->getResponseCode(), 200);
  // The baseline is read as soon as the request returns. The second getResponseCode() below must
  // leave it unchanged.
  const uint64_t drawn = headless::frameCount();
  EXPECT_TRUE(sawFrame.load()) << "the server answered only once frame 0 was on the screen";
  ASSERT_GE(drawn, 1u);
  EXPECT_GT(dotsOf(headless::frames().front()).white, 0);

  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(http->getResponseCode(), 200);  // answered from the response kept: no animation either
  EXPECT_EQ(headless::frameCount(), drawn) << "nothing drawn after the request returned";
  http->close();
}

}  // namespace
