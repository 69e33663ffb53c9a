// Class start-up with the game's own constants file "/constants.bin" (no constants installed from
// memory): the constants are read from the archive, are permanent, and a missing, short or malformed
// file makes start-up fail cleanly.
#include "classlib/lang/java_lang_Thread.h"
#include "runtime/ApplicationImpl.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"
#include "tests/host/support/DeviceTestSupport.h"
#include "tools/datakit/ConstantsWriter.h"

#include <initializer_list>

using namespace devicetest;

namespace {

// The order of the texts is the order of their indexes: the first one given is what
// getConstantString(0) returns after start-up.
std::vector<uint8_t> constantsOf(std::initializer_list<std::u16string_view> texts) {
  datakit::ConstantsWriter writer;
  for (std::u16string_view text : texts) writer.add(text);
  return writer.bytes();
}

std::vector<uint8_t> archiveWithConstants(const std::vector<uint8_t>& constants) {
  datakit::ArchiveWriter archive;
  archive.add(u"constants.bin", constants);
  return archive.bytes();
}

// The fixture starts no runtime by itself: a test first writes its archive into m_device and then
// calls start(), which may fail.
class StartupTest : public ::testing::Test {
 protected:
  // Closes the application while the main thread is still attached, and detaches that thread
  // before destroying it. The null checks cover a test that never reached start(). m_application
  // and m_mainThread keep their old values, so a caller that runs this by hand must null them.
  void TearDown() override {
    if (m_application) {
      m_application->close();
      delete m_application;
    }
    ApplicationImpl* impl = ApplicationImpl::instance();
    // The ApplicationImpl instance outlives the test, so it must not keep a pointer to the deleted
    // application.
    impl->m_application = nullptr;
    if (m_mainThread) {
      impl->detachMainThread();
      java_lang_Thread::destroyMainThread(m_mainThread);
    }
  }

  // Starts a runtime over the device folder as it is; the result of Application::init.
  bool start() {
    StaticClass::clearTestConstants();
    ApplicationImpl* impl = ApplicationImpl::instance();
    m_mainThread = java_lang_Thread::createMainThread();
    EXPECT_TRUE(impl->attachMainThread(m_mainThread));
    // Stored before init runs, so that TearDown also closes and deletes an application whose init
    // failed.
    m_application = new Application();
    impl->m_application = m_application;
    return m_application->init();
  }

  LogCapture m_log;
  ScratchDevice m_device;
  java_lang_Thread* m_mainThread = nullptr;
  Application* m_application = nullptr;
};

TEST_F(StartupTest, ConstantsComeFromTheArchiveAndArePermanent) {
  // Covers an empty text and characters outside ASCII; U+20AC does not even fit in one byte.
  m_device.writeArchive(archiveWithConstants(constantsOf({u"first", u"", u"\u00C4rger \u20AC", u"last"})));
  ASSERT_TRUE(start());
  StaticClass* statics = g_GetStaticClass();
  ASSERT_EQ(statics->m_constants->m_length, 4);
  // Collecting before the texts are read would expose any that the collector may free.
  g_GetObjectManager()->gc(ObjectManager::GC_REQUESTED);
  const std::u16string expected[] = {u"first", u"", u"\u00C4rger \u20AC", u"last"};
  for (int i = 0; i < 4; ++i) {
    String* s = StaticClass::getConstantString(i);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_collectable, 0);
    EXPECT_EQ(s->toUtf16(), expected[i]);
  }
  // The archive index was read on the way, and the static initialisers ran after the constants.
  EXPECT_NE(statics->javax_microedition_io_ResourceInputStream_archiveFile, nullptr);
  EXPECT_NE(statics->java_lang_System_out, nullptr);
  EXPECT_NE(statics->java_lang_Runtime_runtime, nullptr);
}

TEST_F(StartupTest, EmptyConstantsFileIsValid) {
  // The entry exists but holds no texts, which is valid, unlike an archive without the entry.
  m_device.writeArchive(archiveWithConstants(constantsOf({})));
  ASSERT_TRUE(start());
  EXPECT_EQ(g_GetStaticClass()->m_constants->m_length, 0);
}

TEST_F(StartupTest, BadConstantsFileFailsStartUp) {
  const std::vector<uint8_t> three = constantsOf({u"a", u"b", u"c"});
  auto cut = [&](size_t n) { return std::vector<uint8_t>(three.begin(), three.begin() + static_cast<long>(n)); };
  // Overwrites the four-byte count at the front, most significant byte first, and leaves the three
  // texts alone: a count of 4 becomes 00 00 00 04, one more than the texts present.
  auto withCount = [&](uint32_t count) {
    std::vector<uint8_t> b = three;
    for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(count >> (24 - 8 * i));
    return b;
  };
  std::vector<uint8_t> malformed = three;
  malformed[6] = 0xFF;  // the first text's only byte
  datakit::ArchiveWriter noConstants;
  noConstants.add(u"app.jad", bytes("a: b\n"));

  const struct {
    const char* what;
    std::vector<uint8_t> archive;  // empty: no archive at all
  } cases[] = {
      {"no archive", {}},
      {"no constants entry", noConstants.bytes()},
      {"cut in the count", archiveWithConstants(cut(3))},
      {"cut in the last text", archiveWithConstants(cut(three.size() - 1))},
      {"count beyond the texts", archiveWithConstants(withCount(4))},
      {"huge count", archiveWithConstants(withCount(0x7FFFFFFF))},
      {"negative count", archiveWithConstants(withCount(0xFFFFFFFF))},
      {"malformed text", archiveWithConstants(malformed)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the previous case's archive, which the "no archive" case depends on if it is ever
    // moved.
    std::filesystem::remove_all(m_device.root());
    if (!c.archive.empty()) m_device.writeArchive(c.archive);
    // Without this, a message from an earlier case would satisfy the log check below.
    m_log.clear();
    EXPECT_FALSE(start());
    EXPECT_TRUE(m_log.contains("StaticClass::loadConstants"));
    EXPECT_EQ(Application::getPendingException(), nullptr);
    // Each case needs a fresh runtime. The pointers are nulled afterwards because the framework
    // calls TearDown again at the end of the test, which would otherwise delete the last
    // application twice.
    TearDown();
    m_application = nullptr;
    m_mainThread = nullptr;
  }
}

}  // namespace
