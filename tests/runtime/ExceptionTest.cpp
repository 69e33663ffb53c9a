/*
 * Checks how the runtime reports Java exceptions without C++ unwinding. A throw leaves the
 * exception pending, checkPending records the call site where it surfaced, and findHandler looks
 * up that site and the exception's class in a table. A match returns the entry's index and clears
 * the exception, while -1 leaves it pending for the caller, so the order throw, checkPending,
 * findHandler matters. Further tests cover trace text, messages, Java arithmetic and the null
 * check, and compiledStyle joins the pieces in one method.
 */
#include "classlib/lang/java_lang_Throwable.h"
#include "runtime/CompiledCode.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <climits>

namespace {
std::vector<std::string> exceptionConstants() {
  std::vector<std::string> c(300, "");
  c[THROWABLE_DEFAULT_MESSAGE] = "default message";
  c[ARRAY_INDEX_MESSAGE] = "Array index out of range: ";
  return c;
}
}  // namespace

class ExceptionTest : public RuntimeTest {
 protected:
  ExceptionTest() : RuntimeTest(exceptionConstants()) {}
  void throwAt(int classId, int site) {
    Application::throwException(java_lang_Throwable::create(classId));
    Application::checkPending(site);
  }
};

TEST_F(ExceptionTest, HandlerTableMatchesSiteRangeAndClass) {
  // Entries are triples of class, first site and end site, closed by a 0. The end is exclusive:
  // site 7 misses the range 0 to 7 and gives -1, while site 8 falls in the second entry and gives
  // index 1.
  const int32_t table[] = {35, 0, 7, 35, 8, 10, 35, 11, 12, 0};
  throwAt(ID_java_io_EOFException, 7);
  EXPECT_EQ(Application::findHandler(table), -1);
  EXPECT_NE(Application::getPendingException(), nullptr);
  Application::checkPending(8);
  EXPECT_EQ(Application::findHandler(table), 1);
  EXPECT_EQ(Application::getPendingException(), nullptr);

  struct Case {
    int32_t catches;
    int expected;
  } cases[] = {{50, 0}, {54, 0}, {22, -1}, {45, 0}, {37, -1}};
  for (const Case& c : cases) {
    const int32_t one[] = {c.catches, 0, 5, 0};
    throwAt(ID_java_lang_NullPointerException, 2);
    EXPECT_EQ(Application::findHandler(one), c.expected) << c.catches;
    // A case that expects -1 leaves its exception pending, and it must not reach the next case.
    Application::clearPendingException();
  }
  const int32_t empty[] = {0};
  throwAt(ID_java_lang_Exception, 0);
  EXPECT_EQ(Application::findHandler(empty), -1);
  Application::clearPendingException();
}

TEST_F(ExceptionTest, CheckPendingRecordsOnlyWhenPending) {
  throwAt(ID_java_lang_Exception, 4);
  Application::clearPendingException();
  // With nothing pending the call returns 0 and keeps the last recorded site, so 4 survives
  // instead of becoming 9.
  EXPECT_EQ(Application::checkPending(9), 0);
  EXPECT_EQ(Application::getLastCallSite(), 4);
}

TEST_F(ExceptionTest, TraceTextAndMessages) {
  String* empty = Application::buildStackTrace();
  EXPECT_EQ(empty->toStdUtf8(), "stacktrace:\n");
  java_lang_Throwable* e = java_lang_Throwable::create(ID_java_lang_NullPointerException);
  EXPECT_EQ(e->trace, nullptr);
  EXPECT_EQ(e->getMessage(), StaticClass::getConstantString(THROWABLE_DEFAULT_MESSAGE));
  EXPECT_EQ(e->toString(), e->getMessage());
  {
    // Both guards are gone before the text is read, so the trace has to be stored in e at the
    // throw, innermost method first.
    CallTraceGuard outer("Outer::run");
    CallTraceGuard inner("Inner::work");
    Application::throwException(e);
  }
  EXPECT_EQ(e->trace->toStdUtf8(), "stacktrace:\nInner::work\nOuter::run\n");
  Application::clearPendingException();

  java_lang_Throwable* nullMessage = java_lang_Throwable::createWithMessage(ID_java_lang_Exception, nullptr);
  EXPECT_EQ(nullMessage->toString(), nullptr);
  for (int index : {-1, 7}) {
    auto* a = newDefault<java_lang_ArrayIndexOutOfBoundsException>(ID_java_lang_ArrayIndexOutOfBoundsException);
    a->initWithIndex(index);
    EXPECT_EQ(a->getMessage()->toStdUtf8(), "Array index out of range: " + std::to_string(index));
  }
}

TEST_F(ExceptionTest, CallTraceStaysBoundedAndBalanced) {
  // Uncut, 300 lines of 13 characters would make 3900. The 300 leaves must still balance the
  // pushes and bring the trace back to its bare heading.
  for (int i = 0; i < 300; ++i) Application::pushCallTrace("Deep::method");
  String* trace = Application::buildStackTrace();
  EXPECT_LT(trace->length(), 512);
  for (int i = 0; i < 300; ++i) Application::leaveMethod();
  EXPECT_EQ(Application::buildStackTrace()->toStdUtf8(), "stacktrace:\n");
}

TEST_F(ExceptionTest, JavaArithmetic) {
  // INT32_MIN / -1 overflows, which is undefined in C++; Java wraps it back to INT32_MIN with
  // remainder 0.
  EXPECT_EQ(java::idiv(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(java::ldiv(INT64_MIN, -1), INT64_MIN);
  EXPECT_EQ(java::irem(INT32_MIN, -1), 0);
  EXPECT_EQ(java::idiv(-7, 2), -3);
  EXPECT_EQ(java::irem(-7, 2), -1);
  // Java uses only the low 5 bits of an int shift count and the low 6 of a long one: 33 and 65
  // both become 1, so both results are 2.
  EXPECT_EQ(java::ishl(1, 33), 2);
  EXPECT_EQ(java::lshl(1, 65), 2);
  EXPECT_EQ(java::iushr(-1, 28), 15);
  EXPECT_EQ(java::f2i(1e20), INT32_MAX);
  EXPECT_EQ(java::f2i(0.0 / 0.0), 0);
  // The unary plus turns each lambda into a plain function pointer and the casts give all four the
  // same return type, so one initializer list can hold them.
  for (auto divide : {+[] { return static_cast<int64_t>(java::idiv(5, 0)); }, +[] { return java::ldiv(5, 0); },
                      +[] { return static_cast<int64_t>(java::irem(5, 0)); }, +[] { return java::lrem(5, 0); }}) {
    EXPECT_EQ(divide(), 0);
    Object* pending = Application::getPendingException();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->m_classId, ID_java_lang_ArithmeticException);
    Application::clearPendingException();
  }
}

// A method as the compiler would emit it: nested try blocks, a handler that rethrows, and a
// synchronized region left on every return.
namespace {

// g_Throw returns like an ordinary call, so the method runs on to return 42 even with an exception
// pending; the caller must check before it uses the value.
int32_t readValue(int32_t mode) {
  CallTraceGuard trace("Sample::readValue");
  if (mode == 1) g_Throw(ID_java_io_EOFException);
  if (mode == 2) g_Throw(ID_java_lang_IllegalStateException);
  if (mode == 3) g_Throw(ID_java_lang_NullPointerException);
  return 42;
}

// try {                                  // sites 0..2
//   try { v = readValue(mode); }         // site 0
//   catch (IOException e) { v = -1; }
//   if (v == 0) throw new IllegalArgumentException();   // site 1
// } catch (IllegalStateException e) {     // outer
//   throw new RuntimeException(e.getMessage());         // site 2, outside the outer range: rethrown
// }
int32_t compiledStyle(Object* lock, int32_t mode) {
  CallTraceGuard trace("Sample::compiledStyle");
  SynchronizedGuard sync(lock);
  static const int32_t HANDLERS[] = {
      ID_java_io_IOException, 0, 1,                 // inner try: site 0
      ID_java_lang_IllegalStateException, 0, 2,     // outer try: sites 0 and 1
      0};
  int32_t v = readValue(mode);
  if (Application::checkPending(0)) {
    // The result is the index of the HANDLERS entry: mode 1 gives 0 and mode 2 gives 1, while mode
    // 3 matches neither and returns with its exception still pending.
    switch (Application::findHandler(HANDLERS)) {
      case 0: v = -1; break;
      case 1: goto outerHandler;
      default: return 0;
    }
  }
  if (v == 0) {
    g_Throw(ID_java_lang_IllegalArgumentException);
    Application::checkPending(1);
    if (Application::findHandler(HANDLERS) == 1) goto outerHandler;
    return 0;
  }
  return v;
outerHandler:
  // The match already cleared the IllegalStateException, so the new exception is the one pending.
  // Site 2 lies past both ranges, the lookup gives -1 and the method returns 0; -99 would betray a
  // wrong match.
  g_Throw(ID_java_lang_RuntimeException);
  Application::checkPending(2);
  if (Application::findHandler(HANDLERS) < 0) return 0;
  return -99;
}

}  // namespace

TEST_F(ExceptionTest, CompiledStyleMethodWithNestedHandlersAndRethrow) {
  Object* lock = newDefault<Object>(ID_Object);
  EXPECT_EQ(compiledStyle(lock, 0), 42);
  EXPECT_EQ(compiledStyle(lock, 1), -1);  // IOException caught inside
  EXPECT_EQ(Application::getPendingException(), nullptr);

  EXPECT_EQ(compiledStyle(lock, 2), 0);  // caught outside, rethrown as RuntimeException
  Object* pending = Application::getPendingException();
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->m_classId, ID_java_lang_RuntimeException);
  Application::clearPendingException();

  EXPECT_EQ(compiledStyle(lock, 3), 0);  // not handled here: passes to the caller
  EXPECT_EQ(Application::getPendingException()->m_classId, ID_java_lang_NullPointerException);
  Application::clearPendingException();
  EXPECT_EQ(Application::buildStackTrace()->toStdUtf8(), "stacktrace:\n");
}

TEST_F(ExceptionTest, NullCheckReportsFreedObjects) {
  // Null and freed objects are reported through the return value, for null with a log line as
  // well, and no exception becomes pending.
  EXPECT_FALSE(Application::nullCheck(nullptr));
  EXPECT_TRUE(m_log.contains("NullPointer"));
  Object freed;
  freed.m_classId = FREED_CLASS_ID;
  EXPECT_FALSE(Application::nullCheck(&freed));
  freed.m_classId = 0;
  EXPECT_EQ(Application::getPendingException(), nullptr);
}
