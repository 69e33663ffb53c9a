// Socket connections used from several runtime threads: receives block in a safe region, and
// clients come and go on any thread.
#include "classlib/io/java_io_InputStream.h"
#include "classlib/io/java_io_OutputStream.h"
#include "classlib/io/javax_microedition_io_Connector.h"
#include "classlib/io/javax_microedition_io_SocketConnection.h"
#include "classlib/io/javax_microedition_io_OutputConnection.h"
#include "classlib/lang/java_lang_Thread.h"
#include "tests/host/support/ConnectionTestSupport.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <future>

namespace {

using namespace conntest;

class SocketConnectionThreadTest : public ConnectionTest {
 protected:
  // Runtime threads must have ended before the base class takes the runtime down beneath them.
  void TearDown() override {
    joinAll();
    ConnectionTest::TearDown();
  }
  // The count includes the calling thread, so 1 means that it is alone.
  static void joinAll() {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
  }
  static Object* open(const std::u16string& url) {
    return javax_microedition_io_Connector::open(str(url), javax_microedition_io_Connector::READ_WRITE, false);
  }
};

TEST_F(SocketConnectionThreadTest, ACollectionRunsWhileAReaderWaitsForBytes) {
  std::promise<void> collected;
  std::future<void> mayAnswer = collected.get_future();
  LoopbackServer server([&](int peer) {
    // The answer is held back until the collection is over, so the reader is sure to be waiting
    // during it. The bound lets the server finish even if an assertion leaves the test before the
    // promise is set.
    if (mayAnswer.wait_for(std::chrono::milliseconds(LoopbackServer::WAIT_BOUND_MS)) == std::future_status::ready)
      sendAll(peer, "late");
  });
  Object* connection = open(server.url());
  ASSERT_NE(connection, nullptr);
  java_io_InputStream* in =
      part<javax_microedition_io_SocketConnection>(connection, ID_javax_microedition_io_SocketConnection)
          ->openInputStream();
  std::atomic<bool> reading{false};
  // Neither a byte nor the -1 of an ended stream, so it shows that no read has finished.
  std::atomic<int> first{-2};
  std::string rest;
  std::function<void()> body = [&] {
    reading = true;
    first = in->read();
    ByteArray* b = ByteArray::create(3);
    if (in->readRange(b, 0, 3) == 3) rest = bytesOf(b);
  };
  java_lang_Thread* reader = g_StartThread(&body);
  ASSERT_NE(reader, nullptr);
  ApplicationImpl* impl = ApplicationImpl::instance();
  const int slot = impl->findThreadSlot(reader);
  ASSERT_GE(slot, 0);
  // Once it has begun reading, the next stop of the reader is the receive.
  while (!reading || impl->m_threads[slot].m_state.load() != ThreadSlot::SAFE) java_lang_Thread::sleep(1);
  const uint64_t before = om()->collections();
  // The reader gets its bytes only after this returns. A collection that waited for the reader
  // would hold up both until the server's bound ran out.
  collect();  // does not wait for the reader
  EXPECT_EQ(om()->collections(), before + 1);
  collected.set_value();
  // rest is a plain string written by the reader, so it may be looked at only after the join. The
  // first read takes the "l" of "late" and the range read the other three bytes.
  joinAll();
  EXPECT_EQ(first.load(), 'l');
  EXPECT_EQ(rest, "ate");
  part<javax_microedition_io_Connection>(connection, ID_javax_microedition_io_Connection)->close();
}

TEST_F(SocketConnectionThreadTest, ThreadsOpenAndCloseConnectionsAtOnce) {
  LoopbackPort listening(true);
  constexpr int THREADS = 4;
  std::atomic<int> opened{0};
  std::atomic<int> sent{0};
  // All four threads run this one function object and share its captures, hence the atomic
  // counters. It lives in the test's frame and is passed by address, so it must stay until they
  // are joined.
  std::function<void()> body = [&] {
    Object* connection = open(urlOf(listening.port));
    if (!connection) return;
    ++opened;
    java_io_OutputStream* out =
        part<javax_microedition_io_OutputConnection>(connection, ID_javax_microedition_io_OutputConnection)
            ->openOutputStream();
    out->write('x');
    // write returns no result, so success is the absence of a pending exception.
    if (!Application::getPendingException()) ++sent;
    part<javax_microedition_io_Connection>(connection, ID_javax_microedition_io_Connection)->close();
  };
  for (int i = 0; i < THREADS; ++i) ASSERT_NE(g_StartThread(&body), nullptr);
  joinAll();
  EXPECT_EQ(opened.load(), THREADS);
  EXPECT_EQ(sent.load(), THREADS);
  EXPECT_EQ(platform::winsockStartCount(), 1);  // once, while the closed connections are not yet freed
}

}  // namespace
