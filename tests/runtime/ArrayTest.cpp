/*
 * Checks how arrays are created, read, written, copied and nested. Two ways of refusing bad input
 * are told apart: element accessors log the problem, return zero and leave no exception pending,
 * while arraycopy leaves a pending exception whose class the tests read through the fixture's
 * helper. Other tests cover element storage, which may be absent for an empty array, lie in the
 * data heap, or be a buffer borrowed from the caller.
 */
#include "classlib/lang/java_lang_System.h"
#include "runtime/JavaArray.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <cstring>

class ArrayTest : public RuntimeTest {
 protected:
  // Returns the class id of the pending exception, or -1 if there is none, and clears it so that
  // one case can't pass on the exception left by the case before.
  int pendingClass() {
    Object* e = Application::getPendingException();
    int id = e ? e->m_classId : -1;
    Application::clearPendingException();
    return id;
  }
};

TEST_F(ArrayTest, CreationLengthsAndZeroedElements) {
  IntArray* empty = IntArray::create(0);
  EXPECT_EQ(JavaArray::arraylength(empty), 0);
  EXPECT_EQ(empty->m_elements, nullptr);

  DoubleArray* d = DoubleArray::create(5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(DoubleArray::get(d, i), 0.0);
  ObjectArray* o = ObjectArray::create(ID_String, 3);
  EXPECT_EQ(o->elementSize(), 8);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ObjectArray::get(o, i), nullptr);
  EXPECT_TRUE(app()->m_dataHeap->contains(o->m_elements));

  // A negative length still yields an object: it keeps -3 as its length but has no elements, so
  // even index 0 reads as 0.
  ShortArray* negative = ShortArray::create(-3);
  EXPECT_EQ(negative->m_length, -3);
  EXPECT_EQ(negative->m_elements, nullptr);
  EXPECT_TRUE(m_log.contains("length of array should be >= 0"));
  EXPECT_EQ(ShortArray::get(negative, 0), 0);
}

TEST_F(ArrayTest, AccessorsConvertAndRefuseOutOfRange) {
  ByteArray* b = ByteArray::create(2);
  // Only the low 8 bits are stored: 0x1FF becomes 0xFF, which reads back as -1 because bytes are
  // signed. Chars are unsigned, so -1 reads back as 0xFFFF, and the short 0x18000 keeps 0x8000,
  // which is -32768.
  ByteArray::set(b, 0, 0x1FF);
  EXPECT_EQ(ByteArray::get(b, 0), -1);
  CharArray* c = CharArray::create(1);
  CharArray::set(c, 0, -1);
  EXPECT_EQ(CharArray::get(c, 0), 0xFFFF);
  ShortArray* s = ShortArray::create(1);
  ShortArray::set(s, 0, 0x18000);
  EXPECT_EQ(ShortArray::get(s, 0), -32768);
  ObjectArray* o = ObjectArray::create(ID_Object, 1);
  ObjectArray::set(o, 0, b);
  EXPECT_EQ(ObjectArray::get(o, 0), b);  // full 64-bit reference

  m_log.clear();
  // One index below the range, the first one past the end (the length is 2), and one far outside.
  for (int index : {-1, 2, 1 << 30}) {
    ByteArray::set(b, index, 5);
    EXPECT_EQ(ByteArray::get(b, index), 0);
  }
  EXPECT_TRUE(m_log.contains("stacktrace:"));
  EXPECT_EQ(Application::getPendingException(), nullptr);
  EXPECT_EQ(IntArray::get(nullptr, 0), 0);
  EXPECT_TRUE(m_log.contains("NullPointer"));
}

TEST_F(ArrayTest, CharArrayToStringStopsAtZero) {
  CharArray* c = CharArray::initElements(CharArray::create(4), {0x61, 0x62, 0, 0x63});
  EXPECT_EQ(c->toString()->toStdUtf8(), "ab");
}

TEST_F(ArrayTest, ArraycopyMovesOverlapsAndUsesEachElementSize) {
  IntArray* a = IntArray::initElements(IntArray::create(6), {0, 1, 2, 3, 4, 5});
  // Source and target overlap here. A plain ascending copy would reread elements it had just
  // overwritten and give 0, 1, 0, 1, 0, 1; the copy back down would go wrong in the same way if
  // done in descending order.
  java_lang_System::arraycopy(a, 0, a, 2, 4);
  std::vector<int> up(a->data(), a->data() + 6);
  EXPECT_EQ(up, (std::vector<int>{0, 1, 0, 1, 2, 3}));
  java_lang_System::arraycopy(a, 2, a, 0, 4);
  std::vector<int> down(a->data(), a->data() + 6);
  EXPECT_EQ(down, (std::vector<int>{0, 1, 2, 3, 2, 3}));

  DoubleArray* d1 = DoubleArray::create(3);
  DoubleArray* d2 = DoubleArray::create(3);
  // The last element starts at byte 16, so a copy that counted 4 bytes per element would stop
  // before it and leave 0.0 instead of 2.5.
  for (int i = 0; i < 3; ++i) DoubleArray::set(d1, i, i + 0.5);
  java_lang_System::arraycopy(d1, 0, d2, 0, 3);
  EXPECT_EQ(DoubleArray::get(d2, 2), 2.5);

  ObjectArray* o1 = ObjectArray::create(ID_Object, 2);
  ObjectArray* o2 = ObjectArray::create(ID_Object, 2);
  ObjectArray::set(o1, 1, d1);
  java_lang_System::arraycopy(o1, 1, o2, 0, 1);
  EXPECT_EQ(ObjectArray::get(o2, 0), d1);
  EXPECT_EQ(Application::getPendingException(), nullptr);
}

TEST_F(ArrayTest, ArraycopyRefusesBadArgumentsWithoutTouchingMemory) {
  IntArray* a = IntArray::initElements(IntArray::create(4), {1, 2, 3, 4});
  IntArray* b = IntArray::create(4);
  ByteArray* bytes = ByteArray::create(16);
  // Each row breaks one rule. Position 3 plus length 2 gives 5, past the 4 elements, on either
  // side. In the last row 2147483647 + 2 doesn't fit in 32 bits, so a wrapped negative sum must
  // not pass as in range.
  struct Case {
    Object* src;
    int32_t srcPos;
    Object* dst;
    int32_t dstPos;
    int32_t len;
    int expected;
  } cases[] = {
      {nullptr, 0, b, 0, 1, ID_java_lang_NullPointerException},
      {a, 0, nullptr, 0, 1, ID_java_lang_NullPointerException},
      {a, 0, bytes, 0, 1, ID_java_lang_ArrayStoreException},
      {a, 3, b, 0, 2, ID_java_lang_ArrayIndexOutOfBoundsException},
      {a, 0, b, 3, 2, ID_java_lang_ArrayIndexOutOfBoundsException},
      {a, -1, b, 0, 1, ID_java_lang_ArrayIndexOutOfBoundsException},
      {a, 0, b, 0, -1, ID_java_lang_ArrayIndexOutOfBoundsException},
      {a, 2147483647, b, 0, 2, ID_java_lang_ArrayIndexOutOfBoundsException},
  };
  for (const Case& c : cases) {
    java_lang_System::arraycopy(c.src, c.srcPos, c.dst, c.dstPos, c.len);
    EXPECT_EQ(pendingClass(), c.expected);
  }
  // Both targets began zeroed, so any nonzero element would mean a refused copy had written
  // something first.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(IntArray::get(b, i), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(ByteArray::get(bytes, i), 0);
}

TEST_F(ArrayTest, BorrowedBufferIsNeitherMovedNorFreed) {
  static int8_t buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  ByteArray* over = ByteArray::createOver(buffer, 8);
  collect();
  EXPECT_EQ(over->m_elements, buffer);
  EXPECT_EQ(ByteArray::get(over, 7), 8);
  over = nullptr;
  collect();  // the destructor only forgets the buffer (ASan would catch a free of static memory)
  EXPECT_EQ(buffer[0], 1);
}

TEST_F(ArrayTest, MultiDimensionalFill) {
  const int32_t lengths[] = {3, 4};
  ObjectArray* outer = ObjectArray::create(ID_Object, lengths[0]);
  // The outer array already covers the first dimension, so only the lengths after it are passed
  // on: depth 1 with length 4 puts an int array of 4 in each of the 3 slots.
  ObjectArray::fillDimensions(outer, "[I", 1, lengths + 1);
  for (int i = 0; i < 3; ++i) {
    Object* inner = ObjectArray::get(outer, i);
    ASSERT_EQ(inner->m_classId, ID_IntArray);
    EXPECT_EQ(static_cast<IntArray*>(inner)->m_length, 4);
  }
  // More lengths than the descriptor has dimensions: nothing is read past it, nothing built.
  const int32_t three[] = {2, 2, 2};
  ObjectArray* shallow = ObjectArray::create(ID_Object, 2);
  ObjectArray::fillDimensions(shallow, "I", 2, three + 1);
  EXPECT_EQ(ObjectArray::get(shallow, 0), nullptr);
}
