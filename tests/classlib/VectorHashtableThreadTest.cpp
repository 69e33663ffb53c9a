#include "classlib/util/java_util_Hashtable.h"
#include "classlib/util/java_util_Stack.h"
#include "classlib/util/java_util_Vector.h"
#include "runtime/Monitor.h"
#include "tests/classlib/support/UtilTestSupport.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TestClasses.h"

#include <atomic>
#include <functional>

using utiltest::integer;
using utiltest::takePending;
using utiltest::TestKey;

class VectorHashtableThreadTest : public RuntimeTest {
 protected:
  VectorHashtableThreadTest() : RuntimeTest(utiltest::constants()) {}
  void TearDown() override {
    joinAll();
    RuntimeTest::TearDown();
  }
  static void joinAll() {
    while (java_lang_Thread::activeCount() > 1) java_lang_Thread::sleep(1);
  }
  // Nobody holds the object's monitor (read without blocking, so a leak fails instead of hanging).
  static bool monitorFree(Object* o) {
    Monitor* m = ApplicationImpl::instance()->findMonitor(o, false);
    if (!m) return true;
    std::lock_guard<std::mutex> lock(m->m_mutex);
    return m->m_owner == 0 && m->m_entryCount == 0;
  }
};

TEST_F(VectorHashtableThreadTest, ExceptionInsideASynchronizedOperationLeavesTheMonitorFree) {
  java_util_Vector* v = newDefault<java_util_Vector>(ID_java_util_Vector);
  v->initDefault();
  v->addElement(TestKey::create(1));
  java_util_Stack* s = newDefault<java_util_Stack>(ID_java_util_Stack);
  s->init();
  java_util_Hashtable* h = newDefault<java_util_Hashtable>(ID_java_util_Hashtable);
  h->init();
  h->put(integer(1), TestKey::create(1, 1, true));  // its text raises
  TestKey* raisingKey = TestKey::create(0, 0, true);

  // The threads reach these objects through the test's frame, which keeps them alive.
  struct Case {
    const char* name;
    Object* target;
    std::function<void()> raise;
    int classId;
    std::function<void()> use;  // a synchronized operation that completes
  } cases[] = {
      {"Vector.elementAt", v, [&] { v->elementAt(5); }, ID_java_lang_ArrayIndexOutOfBoundsException,
       [&] { v->addElement(nullptr); }},
      // Raised by a callee two monitor entries deep (removeElement -> indexOfFrom -> equals).
      {"Vector.removeElement", v, [&] { v->removeElement(raisingKey); }, ID_java_lang_IllegalStateException,
       [&] { v->lastElement(); }},
      {"Stack.pop", s, [&] { s->pop(); }, ID_java_util_EmptyStackException, [&] { s->search(nullptr); }},
      {"Hashtable.put", h, [&] { h->put(integer(2), nullptr); }, ID_java_lang_NullPointerException,
       [&] { h->put(integer(3), integer(3)); }},
      // Re-entered through keys() and elements() before the value's text raises.
      {"Hashtable.toString", h, [&] { h->toString(); }, ID_java_lang_IllegalStateException,
       [&] { h->containsKey(integer(1)); }},
  };
  for (const Case& c : cases) {
    c.raise();
    EXPECT_EQ(takePending().classId, c.classId) << c.name;
    ASSERT_TRUE(monitorFree(c.target)) << c.name;

    std::atomic<int> raisedThere{-2};
    std::atomic<bool> usedThere{false};
    std::function<void()> body = [&] {
      c.raise();
      raisedThere = takePending().classId;
      c.use();
      usedThere = takePending().classId == -1;
    };
    ASSERT_NE(g_StartThread(&body), nullptr) << c.name;
    joinAll();
    EXPECT_EQ(raisedThere.load(), c.classId) << c.name;
    EXPECT_TRUE(usedThere.load()) << c.name;
    ASSERT_TRUE(monitorFree(c.target)) << c.name;
    c.use();  // and this thread enters it again after the other one
    EXPECT_EQ(takePending().classId, -1) << c.name;
  }
}
