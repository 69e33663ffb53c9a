/*
 * Checks the runtime's start-up, its string constants and its shutdown. The start-up test builds
 * everything by hand: it attaches a main thread, sets the test constants, creates the Application,
 * runs init, and undoes it all at the end. The other tests start from a fixture that already has a
 * running application and three constants. All of them judge the outcome by captured log lines,
 * heap state or a destructor count.
 */
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <algorithm>

class ApplicationTest : public RuntimeTest {
 protected:
  ApplicationTest() : RuntimeTest({"zero", "", "two"}) {}
};

TEST(ApplicationStartTest, InitLogsItsStepsInOrder) {
  LogCapture log;
  ApplicationImpl* impl = ApplicationImpl::instance();
  java_lang_Thread* mainThread = java_lang_Thread::createMainThread();
  ASSERT_TRUE(impl->attachMainThread(mainThread));
  StaticClass::setTestConstants({});
  Application* app = new Application();
  impl->m_application = app;
  ASSERT_TRUE(app->init());
  std::vector<std::string> expected = {"new MemoryManagers", "new ObjectManager", "new StaticClass",
                                       "Application::init"};
  // Start-up's own steps, in order (the class initialisers may log after them).
  std::vector<std::string> steps;
  // Other log lines are skipped, but a step that is missing, repeated or out of order still makes
  // the vectors differ.
  for (const std::string& line : log.lines())
    if (std::find(expected.begin(), expected.end(), line) != expected.end()) steps.push_back(line);
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(app->m_objectHeap->heapSize(), 0x600000u);
  EXPECT_EQ(app->m_dataHeap->heapSize(), 0xA00000u);
  EXPECT_FALSE(app->m_objectHeap->isMovable());
  EXPECT_TRUE(app->m_dataHeap->isMovable());
  // Cleared so that the message checked below can only come from close().
  log.clear();
  app->close();
  EXPECT_TRUE(log.contains("m_midlet is already NULL."));
  EXPECT_EQ(app->m_objectHeap, nullptr);
  delete app;
  impl->m_application = nullptr;
  StaticClass::clearTestConstants();
  impl->detachMainThread();
  java_lang_Thread::destroyMainThread(mainThread);
}

TEST_F(ApplicationTest, ConstantsArePermanentAndOutOfRangeIsEmpty) {
  EXPECT_EQ(StaticClass::getConstantString(0)->toStdUtf8(), "zero");
  EXPECT_EQ(StaticClass::getConstantString(1)->length(), 0);
  String* two = StaticClass::getConstantString(2);
  collect();
  collect();
  EXPECT_EQ(two->m_classId, ID_String);
  EXPECT_EQ(two->m_collectable, 0);
  for (int n : {3, -1, 1000}) {
    String* s = StaticClass::getConstantString(n);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->length(), 0);
  }
  EXPECT_TRUE(m_log.contains("no constant 3"));
}

TEST_F(ApplicationTest, CloseRunsEveryDestructorOnce) {
  Probe::s_destroyed = 0;
  for (int i = 0; i < 20; ++i) {
    Probe* p = Probe::create(i);
    // Odd values become permanent, so ten probes of each kind must add up to exactly 20.
    if (i % 2) p->m_collectable = 0;  // permanent ones go too
  }
  app()->close();
  EXPECT_EQ(Probe::s_destroyed.load(), 20);
}
