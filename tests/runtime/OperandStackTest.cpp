/*
 * Runs the operand stack's operations on small frames and checks the slots they leave behind. A
 * stack is two parallel arrays, values and tags, each with its own top pointer, and an operation
 * has to move both together. The tests build a state with the push operations or with load, call
 * an operation, and compare the result through slotsOf, peekIntOrLong or the frame's depth. Errors
 * show up in two ways: some operations make an exception pending, others only write to the log and
 * leave a zero or nothing on the stack.
 */
#include "runtime/Class.h"
#include "runtime/JavaArray.h"
#include "runtime/OperandStack.h"
#include "runtime/String.h"
#include "tests/support/RuntimeFixture.h"

#include <bit>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using S = OperandStack;
// V marks ints, float bits and null, R a reference that is not null, and W each half of a long.
// The collector follows R slots, so a wrong tag either loses an object or sends it after a number.
constexpr uint8_t V = S::TAG_VALUE;
constexpr uint8_t R = S::TAG_REF;
constexpr uint8_t W = S::TAG_WIDE;

struct Slot {
  // Pointer-sized, so a slot holds a whole reference; an int sits in it sign-extended, which is
  // why -5 compares equal to the int that was pushed.
  intptr_t value;
  uint8_t tag;
  bool operator==(const Slot&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of Slot;
// without it a failure would print raw bytes.
void PrintTo(const Slot& s, std::ostream* os) { *os << "{" << s.value << ", tag " << int(s.tag) << "}"; }

// Lists the slots from the bottom up. The value top bounds the walk and tags are read by the same
// index, so a tag top that has drifted from it goes unnoticed here.
std::vector<Slot> slotsOf(S* s) {
  std::vector<Slot> out;
  for (intptr_t* v = s->m_base; v < s->m_valueTop; ++v) out.push_back({*v, s->m_tags[v - s->m_base]});
  return out;
}

// Places slots exactly as given (compiled code reaches these states through the push operations).
void load(S* s, const std::vector<Slot>& slots) {
  // Resetting both tops first means that load(s, {}) empties the stack. Room is not checked, so
  // the frame must be large enough for the slots given.
  s->m_valueTop = s->m_base;
  s->m_tagTop = s->m_tags;
  for (const Slot& slot : slots) {
    *s->m_valueTop++ = slot.value;
    *s->m_tagTop++ = slot.tag;
  }
}

// Pushes the low half first, so the high half ends on top: 1 << 40 becomes 0 with 256 above it.
// pushInt doesn't tag its slot as half of a long, hence both tags are rewritten afterwards.
void pushLong(S* s, int64_t value) {
  S::pushInt(s, static_cast<int32_t>(value));
  S::pushInt(s, static_cast<int32_t>(value >> 32));
  s->m_tagTop[-1] = s->m_tagTop[-2] = W;
}

intptr_t ref(Object* o) { return reinterpret_cast<intptr_t>(o); }

// Floats travel on the stack as their bit pattern in an int slot, not as a converted number.
int32_t floatBits(float f) { return std::bit_cast<int32_t>(f); }

}  // namespace

class OperandStackTest : public RuntimeTest {
 protected:
  // These strings are the constants that pushStringConstant picks by index, so index 1 yields "b".
  OperandStackTest() : RuntimeTest({"a", "b"}) {}

  // Returns -1 when nothing is pending. Clearing the exception keeps one case from affecting the
  // next.
  int takePendingClass() {
    Object* e = Application::getPendingException();
    int id = e ? e->m_classId : -1;
    Application::clearPendingException();
    return id;
  }
};

TEST_F(OperandStackTest, I2lLeavesSignExtendedHalvesThatPeekReassembles) {
  // The high half is just the sign of the int: -1 for -5 and INT32_MIN, 0 for 7 and INT32_MAX.
  struct Case {
    int32_t value;
    intptr_t high;
  } cases[] = {{-5, -1}, {7, 0}, {INT32_MIN, -1}, {INT32_MAX, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    OperandFrame<3> f;
    S::pushInt(f.get(), c.value);
    S::i2l(f.get());
    EXPECT_EQ(slotsOf(f.get()), (std::vector<Slot>{{c.value, W}, {c.high, W}}));
    EXPECT_EQ(S::peekIntOrLong(f.get(), 0), c.value);
    S::pushInt(f.get(), -9);
    EXPECT_EQ(S::peekIntOrLong(f.get(), 0), -9);
    // The depth counts slots, not Java values. With -9 on top, slot 1 is the high half of the
    // long, and its W tag makes peek join it with the slot below.
    EXPECT_EQ(S::peekIntOrLong(f.get(), 1), c.value);
  }
}

TEST_F(OperandStackTest, LshlMasksTheCountTo63AndPeekReadsBothHalves) {
  // Only the low six bits of the count matter: 64 acts as 0, 65 as 1 and -1 as 63. Shifting 3 by
  // 63 pushes its upper bit out and leaves the sign bit alone, which is INT64_MIN; 1 << 40 carries
  // a bit from the low slot into the high one.
  struct Case {
    int64_t value;
    int32_t count;
    int64_t expected;
  } cases[] = {
      {3, 0, 3},   {3, 1, 6},   {1, 40, int64_t{1} << 40}, {3, 63, INT64_MIN}, {3, 64, 3},
      {3, 65, 6},  {-1, 32, static_cast<int64_t>(0xFFFFFFFF00000000ull)},   {1, -1, INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " << " << c.count);
    OperandFrame<3> f;
    pushLong(f.get(), c.value);
    S::pushInt(f.get(), c.count);
    S::lshl(f.get());
    EXPECT_EQ(f.depth(), 2);
    EXPECT_EQ(S::peekIntOrLong(f.get(), 0), c.expected);
    EXPECT_EQ(f.m_tagArea[0], W);
    EXPECT_EQ(f.m_tagArea[1], W);
  }
}

TEST_F(OperandStackTest, LdivTruncatesAndMakesDivisionByZeroPending) {
  // -7 / 2 gives -3, rounded toward zero and not down to -4. LLONG_MIN / -1 has no representable
  // quotient and must wrap back to LLONG_MIN; a plain C++ division would be undefined there.
  struct Case {
    int64_t dividend, divisor, quotient;
    int pending;
  } cases[] = {
      {-7, 2, -3, -1},
      {int64_t{1} << 40, int64_t{1} << 20, int64_t{1} << 20, -1},
      {LLONG_MIN, -1, LLONG_MIN, -1},
      {5, 0, 0, ID_java_lang_ArithmeticException},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dividend << " / " << c.divisor);
    OperandFrame<4> f;
    pushLong(f.get(), c.dividend);
    pushLong(f.get(), c.divisor);
    S::ldiv(f.get());
    // Division by zero also leaves a two-slot result, the long 0, so the stack has the same depth
    // on both paths.
    EXPECT_EQ(f.depth(), 2);
    EXPECT_EQ(S::peekIntOrLong(f.get(), 0), c.quotient);
    EXPECT_EQ(takePendingClass(), c.pending);
  }
}

TEST_F(OperandStackTest, FcmpPushesTheSignOfTheDifference) {
  const float inf = INFINITY, nan = NAN;
  struct Case {
    float a, b;
    // Just the sign counts: 2 - 1 and inf - -inf both give 1. A NaN gives -1 on whichever side it
    // stands.
    int32_t expected;
  } cases[] = {
      {1.0f, 1.0f, 0},  {2.0f, 1.0f, 1},  {1.0f, 2.0f, -1}, {0.0f, -0.0f, 0}, {nan, 1.0f, -1},
      {1.0f, nan, -1},  {inf, -inf, 1},   {-inf, inf, -1},
      // Equal infinities differ by NaN, which compares as -1.
      {inf, inf, -1},   {-inf, -inf, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " cmp " << c.b);
    OperandFrame<2> f;
    S::pushInt(f.get(), floatBits(c.a));
    S::pushInt(f.get(), floatBits(c.b));
    S::fcmp(f.get());
    EXPECT_EQ(slotsOf(f.get()), (std::vector<Slot>{{c.expected, V}}));
  }
}

TEST_F(OperandStackTest, PushesTagReferencesByNullnessAndConstantsAlways) {
  Object* o = Class::newInstanceOf(ID_Object);
  ASSERT_NE(o, nullptr);
  OperandFrame<12> f;
  S* s = f.get();
  S::pushRef(s, nullptr);
  S::pushRef(s, o);
  String* b = S::pushStringConstant(s, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->equalsCString("b"));
  S::pushRefDup(s, o);
  S::pushRefDup(s, nullptr);
  S::pushIntDup(s, -4);
  EXPECT_EQ(slotsOf(s), (std::vector<Slot>{{0, V}, {ref(o), R}, {ref(b), R}, {ref(o), R}, {ref(o), R},
                                           {0, V}, {0, V}, {-4, V}, {-4, V}}));

  // Nine slots are on the stack. Dropping six and pushing o leaves 0, o, b, o; dropping two and
  // pushing -2 leaves 0, o, -2; a count of 0 drops nothing and only adds the null.
  S::popNPushRef(s, o, 6);
  S::popNPushInt(s, -2, 2);
  S::popNPushRef(s, nullptr, 0);
  EXPECT_EQ(slotsOf(s), (std::vector<Slot>{{0, V}, {ref(o), R}, {-2, V}, {0, V}}));
}

TEST_F(OperandStackTest, DupFamilyMovesTagsWithTheirValues) {
  Object* o = Class::newInstanceOf(ID_Object);
  ASSERT_NE(o, nullptr);
  // base lies below the operands, so an operation that reaches one slot too deep changes it and
  // fails the comparison. lo and hi together are the long -5.
  const Slot base{9, V}, r{ref(o), R}, two{2, V}, three{3, V}, lo{-5, W}, hi{-1, W};
  struct Case {
    const char* name;
    void (*op)(S*);
    std::vector<Slot> before, after;
  } cases[] = {
      {"dup2", S::dup2, {base, two, r}, {base, two, r, two, r}},
      {"dup2 long", S::dup2, {base, lo, hi}, {base, lo, hi, lo, hi}},
      {"dupX1", S::dupX1, {base, r, two}, {base, two, r, two}},
      {"dupX2", S::dupX2, {base, r, two, three}, {base, three, r, two, three}},
      {"dupX2 over a long", S::dupX2, {base, lo, hi, r}, {base, r, lo, hi, r}},
      {"dup2X1", S::dup2X1, {base, r, two, three}, {base, two, three, r, two, three}},
      {"dup2X1 of a long", S::dup2X1, {base, r, lo, hi}, {base, lo, hi, r, lo, hi}},
  };
  // The operations copy slots without regard to what they hold, so one function serves two ints or
  // one long. That works only if each tag moves with its value and lo stays directly below hi.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OperandFrame<8> f;
    load(f.get(), c.before);
    c.op(f.get());
    EXPECT_EQ(slotsOf(f.get()), c.after);
  }

  // A long moved under a reference still reads as one.
  OperandFrame<8> f;
  load(f.get(), {lo, hi, r});
  S::dupX2(f.get());
  // The stack is now r, lo, hi, r, so slot 1 is hi and peek finds lo right under it.
  EXPECT_EQ(S::peekIntOrLong(f.get(), 1), -5);
}

TEST_F(OperandStackTest, IfIcmpComparesTheSecondAgainstTheTop) {
  using Op = int32_t (*)(S*);
  // This order must match the columns of expected, since the same index selects from both.
  const Op ops[] = {S::ifIcmpge, S::ifIcmpgt, S::ifIcmple, S::ifIcmplt, S::ifIcmpeq, S::ifIcmpne};
  // The value pushed first is the left operand, so {1, 2} satisfies lt. The INT32_MIN row rules
  // out comparing by a 32-bit subtraction, which would wrap to 1 and make the smaller value look
  // greater.
  struct Case {
    int32_t a, b;
    int32_t expected[6];  // ge gt le lt eq ne
  } cases[] = {
      {1, 2, {0, 0, 1, 1, 0, 1}},
      {2, 2, {1, 0, 1, 0, 1, 0}},
      {3, 2, {1, 1, 0, 0, 0, 1}},
      {INT32_MIN, INT32_MAX, {0, 0, 1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b << ", op " << i);
      OperandFrame<2> f;
      S::pushInt(f.get(), c.a);
      S::pushInt(f.get(), c.b);
      EXPECT_EQ(ops[i](f.get()), c.expected[i]);
      EXPECT_EQ(f.depth(), 0);
    }
  }
}

TEST_F(OperandStackTest, IandAndPopBoolean) {
  OperandFrame<3> f;
  S::pushInt(f.get(), 0x0FF0);
  // -16 is 0xFFFFFFF0; it clears four bits that are already zero in 0x0FF0, so the value comes
  // through unchanged.
  S::pushInt(f.get(), -16);
  S::iand(f.get());
  EXPECT_EQ(slotsOf(f.get()), (std::vector<Slot>{{0x0FF0, V}}));

  // Starting at 7 shows that both results are really written. The 0x0FF0 still on the stack must
  // become 1, not its low byte 0xF0.
  uint8_t flag = 7;
  S::popBoolean(f.get(), &flag);
  EXPECT_EQ(flag, 1);
  S::pushInt(f.get(), 0);
  S::popBoolean(f.get(), &flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(f.depth(), 0);
}

TEST_F(OperandStackTest, MultianewarrayBuildsEveryDimension) {
  struct Case {
    const char* descriptor;
    // Outermost first, and possibly fewer than the descriptor's brackets: "[[[I" with {2, 3}
    // yields two arrays of three elements that are themselves arrays, so the leaves are
    // ObjectArray and not IntArray.
    std::vector<int32_t> lengths;
    int leafClass;  // class of the arrays at the last given dimension
  } cases[] = {
      {"[[I", {3, 4}, ID_IntArray},
      {"[[I", {0, 4}, ID_IntArray},
      {"[[B", {2, 0}, ID_ByteArray},
      {"[[[J", {2, 1, 3}, ID_Long64Array},
      {"[[Ljava/lang/String;", {2, 2}, ID_ObjectArray},
      {"[[[I", {2, 3}, ID_ObjectArray},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.descriptor);
    OperandFrame<5> f;
    // A marker under the lengths: a final depth of 2 with 77 intact shows that exactly the lengths
    // were popped and one reference pushed.
    S::pushInt(f.get(), 77);
    for (int32_t length : c.lengths) S::pushInt(f.get(), length);
    S::multianewarray(f.get(), c.descriptor, static_cast<int>(c.lengths.size()));
    ASSERT_EQ(f.depth(), 2);
    EXPECT_EQ(f.m_values[0], 77);
    // The collection that follows reaches the outer array through this tag, and the inner ones
    // through the outer.
    EXPECT_EQ(f.m_tagArea[1], R);
    // Only the frame holds the arrays now.
    collect();

    // Walks the arrays one dimension at a time. For {2, 1, 3} the levels hold one array of length
    // 2, two of length 1 and two of length 3. For {0, 4} the second level is empty, so no leaf is
    // examined.
    std::vector<Object*> level{reinterpret_cast<Object*>(f.m_values[1])};
    for (size_t d = 0; d < c.lengths.size(); ++d) {
      int expectedClass = d == 0 ? ID_ObjectArray : d + 1 == c.lengths.size() ? c.leafClass : ID_ObjectArray;
      std::vector<Object*> next;
      for (Object* o : level) {
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(o->m_classId, expectedClass);
        auto* array = static_cast<JavaArray*>(o);
        ASSERT_EQ(array->m_length, c.lengths[d]);
        // The last given dimension is not entered: its arrays may hold primitives, for which the
        // cast to ObjectArray would be wrong.
        if (d + 1 < c.lengths.size())
          for (int32_t i = 0; i < array->m_length; ++i) next.push_back(ObjectArray::get(static_cast<ObjectArray*>(o), i));
      }
      level = next;
    }
    // The deepest arrays are distinct.
    for (size_t i = 1; i < level.size(); ++i) EXPECT_NE(level[i], level[i - 1]);
  }
}

TEST_F(OperandStackTest, WordAccessKeepsWholeReferencesInObjectArrays) {
  ObjectArray* array = ObjectArray::create(ID_Object, 2);
  Object* o = Class::newInstanceOf(ID_Object);
  ASSERT_NE(o, nullptr);
  // With the upper half zero, an operation that kept only 32 bits of the pointer would pass as
  // well.
  ASSERT_NE(reinterpret_cast<uintptr_t>(o) >> 32, 0u) << "the heap lies below 4 GB: nothing to show";
  OperandFrame<3> f;
  S* s = f.get();

  S::pushRef(s, array);
  S::pushInt(s, 1);
  S::pushRef(s, o);
  // The int store is used on an object array on purpose: it must go by the array's class and write
  // the full pointer.
  S::iastore(s);
  EXPECT_EQ(ObjectArray::get(array, 1), o);

  for (void (*op)(S*) : {S::iaload, S::aaload}) {
    S::pushRef(s, array);
    S::pushInt(s, 1);
    op(s);
    EXPECT_EQ(slotsOf(s), (std::vector<Slot>{{ref(o), R}}));
    load(s, {});
  }

  // An int is no reference: the collector would follow it.
  S::pushRef(s, array);
  S::pushInt(s, 0);
  S::pushInt(s, 0x1234);
  S::iastore(s);
  EXPECT_EQ(ObjectArray::get(array, 0), nullptr);
  EXPECT_TRUE(m_log.contains("iastore: value 0x1234 is no reference"));
  // A refused store still pops array, index and value.
  EXPECT_EQ(f.depth(), 0);
}

TEST_F(OperandStackTest, ElementWidthsAndExtension) {
  struct Case {
    const char* name;
    // A function and not a finished array, so each array is created only when its case runs. The
    // casts give the lambdas one return type, which lets them share this pointer type.
    JavaArray* (*make)();
    void (*store)(S*);
    void (*load)(S*);
    // Stores cut to the element width and loads extend again: 0x18000 keeps 0x8000, which saload
    // reads as -32768, while caload reads 0x1FFFF back as 0xFFFF without sign. For bytes, 0x180
    // keeps 0x80, which is -128.
    int32_t stored;
    int32_t loaded;
  } cases[] = {
      {"int", [] { return static_cast<JavaArray*>(IntArray::create(2)); }, S::iastore, S::iaload, -7, -7},
      {"float", [] { return static_cast<JavaArray*>(FloatArray::create(2)); }, S::iastore, S::iaload,
       floatBits(-1.5f), floatBits(-1.5f)},
      {"short", [] { return static_cast<JavaArray*>(ShortArray::create(2)); }, S::castore, S::saload, 0x18000, -32768},
      {"char", [] { return static_cast<JavaArray*>(CharArray::create(2)); }, S::castore, S::caload, 0x1FFFF, 0xFFFF},
      {"byte", [] { return static_cast<JavaArray*>(ByteArray::create(2)); }, S::bastore, S::baload, 0x180, -128},
      {"boolean", [] { return static_cast<JavaArray*>(BoolArray::create(2)); }, S::bastore, S::baload, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JavaArray* array = c.make();
    OperandFrame<3> f;
    S::pushRef(f.get(), array);
    // Index 1 brings the element width into the address; at index 0 a wrong width could go
    // unnoticed.
    S::pushInt(f.get(), 1);
    S::pushInt(f.get(), c.stored);
    c.store(f.get());
    ASSERT_EQ(f.depth(), 0);
    S::pushRef(f.get(), array);
    S::pushInt(f.get(), 1);
    c.load(f.get());
    EXPECT_EQ(slotsOf(f.get()), (std::vector<Slot>{{c.loaded, V}}));
  }
  FloatArray* floats = FloatArray::create(1);
  OperandFrame<3> f;
  S::pushRef(f.get(), floats);
  S::pushInt(f.get(), 0);
  S::pushInt(f.get(), floatBits(-1.5f));
  S::iastore(f.get());
  // Reading through FloatArray shows that iastore put the bits in place without converting the
  // integer to a float.
  EXPECT_EQ(FloatArray::get(floats, 0), -1.5f);
}

TEST_F(OperandStackTest, BadIndexNullOrWrongArrayIsSafe) {
  struct Case {
    const char* name;
    Object* (*make)();
    void (*op)(S*);
    bool isStore;
    // Both edges are tried: -1, and 2 for arrays of length 2. In the wrong-class cases index 0 is
    // within bounds, so it is the array's class that gets them refused.
    int32_t index;
    const char* logged;
  } cases[] = {
      {"iaload -1", [] { return static_cast<Object*>(IntArray::create(2)); }, S::iaload, false, -1, "ArrayIndexOutOfBounds"},
      {"aaload length", [] { return static_cast<Object*>(ObjectArray::create(ID_Object, 2)); }, S::aaload, false, 2,
       "ArrayIndexOutOfBounds"},
      {"saload length", [] { return static_cast<Object*>(ShortArray::create(2)); }, S::saload, false, 2, "ArrayIndexOutOfBounds"},
      {"baload bool", [] { return static_cast<Object*>(BoolArray::create(2)); }, S::baload, false, 2, "ArrayIndexOutOfBounds"},
      {"caload -1", [] { return static_cast<Object*>(CharArray::create(2)); }, S::caload, false, -1, "ArrayIndexOutOfBounds"},
      {"iaload null", [] { return static_cast<Object*>(nullptr); }, S::iaload, false, 0, "NullPointer"},
      {"iaload byte array", [] { return static_cast<Object*>(ByteArray::create(8)); }, S::iaload, false, 0,
       "iaload: no such elements in an array of class 6"},
      {"iastore length", [] { return static_cast<Object*>(IntArray::create(2)); }, S::iastore, true, 2, "ArrayIndexOutOfBounds"},
      {"iastore objects -1", [] { return static_cast<Object*>(ObjectArray::create(ID_Object, 2)); }, S::iastore, true, -1,
       "ArrayIndexOutOfBounds"},
      {"castore length", [] { return static_cast<Object*>(CharArray::create(2)); }, S::castore, true, 2, "ArrayIndexOutOfBounds"},
      {"bastore -1", [] { return static_cast<Object*>(ByteArray::create(2)); }, S::bastore, true, -1, "ArrayIndexOutOfBounds"},
      {"bastore null", [] { return static_cast<Object*>(nullptr); }, S::bastore, true, 0, "NullPointer"},
      {"castore int array", [] { return static_cast<Object*>(IntArray::create(2)); }, S::castore, true, 0,
       "castore: no such elements in an array of class 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases expect the same text, so a message left from the one before would satisfy the
    // check.
    m_log.clear();
    Object* array = c.make();
    OperandFrame<3> f;
    S::pushRef(f.get(), array);
    S::pushInt(f.get(), c.index);
    if (c.isStore) S::pushInt(f.get(), 0);
    c.op(f.get());
    EXPECT_TRUE(m_log.contains(c.logged));
    // Unlike ldiv by zero, these failures are only logged; no exception is left pending.
    EXPECT_EQ(Application::getPendingException(), nullptr);
    if (c.isStore) {
      EXPECT_EQ(f.depth(), 0);
    } else {
      // A failed load still pushes one slot, a 0 tagged V, so the depth is the same as after a
      // successful load.
      EXPECT_EQ(slotsOf(f.get()), (std::vector<Slot>{{0, V}}));
    }
  }
  // Nothing was written into the valid elements either.
  ObjectArray* objects = ObjectArray::create(ID_Object, 1);
  OperandFrame<3> f;
  S::pushRef(f.get(), objects);
  S::pushInt(f.get(), 1);
  S::pushRef(f.get(), objects);
  S::iastore(f.get());
  EXPECT_EQ(ObjectArray::get(objects, 0), nullptr);
}

TEST_F(OperandStackTest, PutfieldWritesItsWidthAndPopsBoth) {
  struct Fields {
    int32_t i = 0;
    int16_t s = 0;
    char16_t c = 0;
    uint8_t z = 0;
    // Sits right after z, so a boolean store wider than one byte would overwrite it.
    uint8_t guard = 0x5A;
  } fields;
  Object* o = Class::newInstanceOf(ID_Object);
  ASSERT_NE(o, nullptr);
  OperandFrame<3> f;
  // The reference on the stack and the address written are separate arguments: here the fields are
  // in a local struct, and o merely stands for an object that is not null.
  auto put = [&](Object* object, int32_t value, void (*op)(S*, void*), void* field) {
    S::pushRef(f.get(), object);
    S::pushInt(f.get(), value);
    op(f.get(), field);
    EXPECT_EQ(f.depth(), 0);
  };
  put(o, 0x12345678, S::putfieldInt, &fields.i);
  // The low 16 bits of 0x18001 are 0x8001, which is -32767 as a signed short; the char field below
  // takes 0xFFFF through the same operation.
  put(o, 0x18001, S::putfieldShort, &fields.s);
  put(o, 0x1FFFF, S::putfieldShort, &fields.c);
  // 256 has a zero low byte, so simply cutting it to a byte would store false; the result has to
  // be 1.
  put(o, 256, S::putfieldBoolean, &fields.z);
  EXPECT_EQ(fields.i, 0x12345678);
  EXPECT_EQ(fields.s, -32767);
  EXPECT_EQ(fields.c, u'\xFFFF');
  EXPECT_EQ(fields.z, 1);
  EXPECT_EQ(fields.guard, 0x5A);

  // The field address is valid, so only the null reference can stop the write; put also checks
  // that both operands are popped.
  put(nullptr, 5, S::putfieldInt, &fields.i);
  EXPECT_TRUE(m_log.contains("NullPointer"));
  EXPECT_EQ(fields.i, 0x12345678);
}

TEST_F(OperandStackTest, ObjectOperations) {
  OperandFrame<4> f;
  S* s = f.get();
  IntArray* ints = IntArray::create(4);
  S::pushRef(s, ints);
  S::arraylength(s);
  S::pushRef(s, nullptr);
  S::arraylength(s);
  EXPECT_EQ(slotsOf(s), (std::vector<Slot>{{4, V}, {0, V}}));
  EXPECT_TRUE(m_log.contains("NullPointer"));
  load(s, {});

  S::pushNewInstance(s, ID_String);
  ASSERT_EQ(f.m_tagArea[0], R);
  EXPECT_EQ(reinterpret_cast<Object*>(f.m_values[0])->m_classId, ID_String);
  S::pushNewInstance(s, ID_java_lang_Math);  // not instantiable
  EXPECT_EQ(slotsOf(s)[1], (Slot{0, V}));
  load(s, {});

  String* text = String::fromCString("x");
  struct Case {
    Object* object;
    int classId;
    int32_t expected;
  } cases[] = {{text, ID_String, 1}, {text, ID_Object, 1}, {ints, ID_String, 0}, {nullptr, ID_Object, 0}};
  // A null is an instance of nothing, not even of Object, although checkCast below lets it
  // through.
  for (const Case& c : cases) {
    S::pushRef(s, c.object);
    S::instanceOf(s, c.classId);
    EXPECT_EQ(slotsOf(s), (std::vector<Slot>{{c.expected, V}}));
    load(s, {});
  }

  m_log.clear();
  S::pushRef(s, nullptr);
  S::checkCast(s, ID_String);
  S::pushRef(s, text);
  S::checkCast(s, ID_String);
  EXPECT_FALSE(m_log.contains("check cast"));
  // A failed cast is only reported: the reference stays on the stack with its tag, as the
  // comparison below shows.
  S::checkCast(s, ID_IntArray);
  EXPECT_TRUE(m_log.contains("check cast"));
  EXPECT_EQ(slotsOf(s), (std::vector<Slot>{{0, V}, {ref(text), R}}));
  load(s, {});

  Object* e = Class::newInstanceOf(ID_java_lang_RuntimeException);
  ASSERT_NE(e, nullptr);
  S::pushRef(s, e);
  S::athrow(s);
  // athrow takes the reference off the stack and makes that same object pending, not a copy.
  EXPECT_EQ(f.depth(), 0);
  EXPECT_EQ(Application::getPendingException(), e);
  Application::clearPendingException();
}

TEST_F(OperandStackTest, DumpListsTopFirstWithClassNamesOfReferences) {
  OperandFrame<4> f;
  S* s = f.get();
  String* a = S::pushStringConstant(s, 0);
  S::pushInt(s, 5);
  S::dupX1(s);  // 5, a, 5: the reference's tag travels with it
  S::pushRef(s, nullptr);
  // lines() is compared as a whole, so earlier messages have to go first.
  m_log.clear();
  S::dump(s);
  char pointerLine[96];
  // From the top the stack is null, 5, a, 5, which puts the string at -3. Only a slot tagged R
  // gets a class name; ints and the null show a question mark.
  std::snprintf(pointerLine, sizeof pointerLine, "\t-3 value=0x%" PRIxPTR " class=String", reinterpret_cast<uintptr_t>(a));
  EXPECT_EQ(m_log.lines(), (std::vector<std::string>{"OperandStack dump:", "\t-1 value=0x0 class=?", "\t-2 value=0x5 class=?",
                                                      pointerLine, "\t-4 value=0x5 class=?"}));
}
