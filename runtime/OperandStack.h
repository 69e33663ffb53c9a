// OperandStack: the explicit operand stack of compiled methods that keep the instruction set's stack
// discipline, and the small operations named after the instructions they perform.
//
// The one invariant: the value slots live in the compiled method's own native stack frame. The method
// declares the value and tag arrays as locals (or one OperandFrame<N>) and hands them to init, so every
// reference on the stack is found by the collector's conservative stack scan. Nothing here allocates a
// frame, and nothing checks for overflow or underflow: the compiler sizes and balances the stack.
//
// Slots are pointer-wide: a reference is kept whole. An int, or a float as its 32-bit pattern, is kept
// sign-extended from 32 bits. A long or double takes two slots, the low word in the lower slot, each
// half kept sign-extended from its 32 bits (i2l of -5 leaves -5 and -1); peekIntOrLong reassembles them.
//
// One tag byte per slot; tags are advisory (only peekIntOrLong and dump read them):
//   TAG_VALUE (0)  a non-reference value, or a null reference
//   TAG_REF   (1)  a non-null reference
//   TAG_WIDE  (2)  either half of a long or double
// The duplicating operations move each tag with its value, so a tag always describes its slot.
//
// Array and field operations null-check through Application::nullCheck ("NullPointer" and the call
// trace), and use the checked array accessors: a bad index logs, reads 0 / writes nothing and leaves
// nothing pending. A failed check still pops the operands and pushes 0 where the operation pushes.
#pragma once

#include <cstdint>

class Object;
class String;

class OperandStack {
 public:
  static constexpr uint8_t TAG_VALUE = 0;
  static constexpr uint8_t TAG_REF = 1;
  static constexpr uint8_t TAG_WIDE = 2;

  intptr_t* m_base = nullptr;      // first value slot
  intptr_t* m_valueTop = nullptr;  // next free value slot (the stack grows upwards)
  uint8_t* m_tagTop = nullptr;     // next free tag byte
  uint8_t* m_tags = nullptr;       // tag of the first slot

  // Both areas belong to the caller's frame and hold as many entries as the method's deepest stack.
  static void init(OperandStack* frame, intptr_t* valueArea, uint8_t* tagArea);

  // ---- pushes and pops ----
  static void pushInt(OperandStack* frame, int32_t value);
  static void pushRef(OperandStack* frame, Object* ref);
  // Pushes string constant n (tag 1) and answers it.
  static String* pushStringConstant(OperandStack* frame, int n);
  static void pushRefDup(OperandStack* frame, Object* ref);
  static void pushIntDup(OperandStack* frame, int32_t value);
  static void popNPushRef(OperandStack* frame, Object* ref, int n);
  static void popNPushInt(OperandStack* frame, int32_t value, int n);
  // Stores 1 into the byte at address for a non-zero value, else 0.
  static void popBoolean(OperandStack* frame, void* address);
  // The value n slots below the top, not popped: a whole long when that slot is the high half of one,
  // else the 32-bit value sign-extended.
  static int64_t peekIntOrLong(OperandStack* frame, int n);

  // ---- arithmetic and conversions ----
  static void iand(OperandStack* frame);
  static void i2l(OperandStack* frame);
  static void lshl(OperandStack* frame);
  // Division by zero makes java_lang_ArithmeticException pending and leaves 0.
  static void ldiv(OperandStack* frame);
  // Pushes the sign of a - b: 0 when a == b, 1 when a > b, -1 when a < b or either is NaN. Two equal
  // infinities give -1 (their difference is NaN); compiled code has always seen that answer, so it stays.
  static void fcmp(OperandStack* frame);

  // ---- duplication ----
  static void dup2(OperandStack* frame);
  static void dupX1(OperandStack* frame);
  static void dupX2(OperandStack* frame);
  static void dup2X1(OperandStack* frame);

  // ---- branches: pop b, then a; 1 when the comparison holds, else 0 ----
  static int32_t ifIcmpge(OperandStack* frame);
  static int32_t ifIcmpgt(OperandStack* frame);
  static int32_t ifIcmple(OperandStack* frame);
  static int32_t ifIcmplt(OperandStack* frame);
  static int32_t ifIcmpeq(OperandStack* frame);
  static int32_t ifIcmpne(OperandStack* frame);

  // ---- arrays: pop the index, then the array ----
  // iaload/aaload read int and float arrays as 32 bits and object arrays as whole references;
  // saload/baload sign-extend, caload zero-extends.
  static void iaload(OperandStack* frame);
  static void saload(OperandStack* frame);
  static void baload(OperandStack* frame);
  static void caload(OperandStack* frame);
  static void aaload(OperandStack* frame);
  // Pop the value first. iastore stores 32 bits into int and float arrays and a whole reference into
  // an object array; castore (also sastore) the low 16 bits; bastore the low 8 bits.
  static void iastore(OperandStack* frame);
  static void castore(OperandStack* frame);
  static void bastore(OperandStack* frame);
  static void arraylength(OperandStack* frame);
  // Pops n lengths (the first dimension deepest) and pushes the outer ObjectArray.
  static void multianewarray(OperandStack* frame, const char* descriptor, int n);

  // ---- fields: the object lies beneath the value; both are popped ----
  static void putfieldInt(OperandStack* frame, void* field);     // 32 bits
  static void putfieldShort(OperandStack* frame, void* field);   // low 16 bits (short or char)
  static void putfieldBoolean(OperandStack* frame, void* field); // 1 for non-zero, else 0

  // ---- objects ----
  static void pushNewInstance(OperandStack* frame, int classId);
  static void instanceOf(OperandStack* frame, int classId);
  // Reports a failed cast ("check cast" and the call trace); the top stays as it is.
  static void checkCast(OperandStack* frame, int classId);
  static void athrow(OperandStack* frame);

  // "OperandStack dump:" then one line per slot, top first.
  static void dump(OperandStack* frame);
};

// A method's operand stack with its storage, for a frame of at most N slots; declare it as a local.
template <int N>
struct OperandFrame {
  static_assert(N > 0);
  intptr_t m_values[N] = {};
  uint8_t m_tagArea[N] = {};
  OperandStack m_stack;

  OperandFrame() { OperandStack::init(&m_stack, m_values, m_tagArea); }
  OperandFrame(const OperandFrame&) = delete;
  OperandFrame& operator=(const OperandFrame&) = delete;

  OperandStack* get() { return &m_stack; }
  int depth() const { return static_cast<int>(m_stack.m_valueTop - m_stack.m_base); }
};
