/*
 * Carries out Java bytecode operations on an operand stack kept as two parallel arrays, one of
 * values and one of tags. Both tops point one past the last slot and move together through the
 * small helpers at the start, on which the public operations are built. An int, a float's bits or
 * a reference takes one slot; a long takes two tagged TAG_WIDE, the low half beneath the high. The
 * caller must supply areas deep enough for the code it runs and keep pushes and pops balanced.
 * Failed array accesses are reported and still leave the depth a successful one would.
 */
#include "runtime/OperandStack.h"

#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <bit>
#include <cinttypes>
#include <cstring>

namespace {

using S = OperandStack;

// The instruction set allows at most 255 dimensions.
constexpr int MAX_DIMENSIONS = 255;

void push(S* frame, intptr_t value, uint8_t tag) {
  *frame->m_valueTop++ = value;
  *frame->m_tagTop++ = tag;
}

// Null is pushed as a plain 0 with TAG_VALUE, so code that looks for references by tag must accept
// an untagged zero as null, as store does.
void pushReference(S* frame, Object* ref) {
  push(frame, reinterpret_cast<intptr_t>(ref), ref ? S::TAG_REF : S::TAG_VALUE);
}

// Only the tops move; the dropped words stay in memory until the next push, which multianewarray
// relies on.
void drop(S* frame, int n) {
  frame->m_valueTop -= n;
  frame->m_tagTop -= n;
}

// The tag is discarded, so a caller that needs it has to read m_tagTop[-1] first, as store does.
intptr_t pop(S* frame) {
  --frame->m_tagTop;
  return *--frame->m_valueTop;
}

int32_t popInt(S* frame) { return static_cast<int32_t>(pop(frame)); }
Object* popReference(S* frame) { return reinterpret_cast<Object*>(pop(frame)); }

// The low half is made unsigned before it is widened, otherwise its sign would fill the upper
// half. With low = -1 and high = 0 the result is 4294967295, not -1.
int64_t joinHalves(int32_t low, int32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low));
}

// For 4294967298 (0x100000002) this pushes 2 and then 1, leaving the high half on top. popLong has
// to take them in the opposite order.
void pushLong(S* frame, int64_t value) {
  push(frame, static_cast<int32_t>(value), S::TAG_WIDE);
  push(frame, static_cast<int32_t>(value >> 32), S::TAG_WIDE);
}

int64_t popLong(S* frame) {
  int32_t high = popInt(frame);
  int32_t low = popInt(frame);
  return joinHalves(low, high);
}

// Copies the top count slots (with their tags) to below the skip slots beneath them, moving those up:
// count 1, skip 1 is dup_x1; count 2, skip 0 is dup2.
void duplicateInto(S* frame, int count, int skip) {
  // Two entries suffice because no caller passes a count above 2. The top slots are saved first,
  // since the move below may overwrite them.
  intptr_t values[2];
  uint8_t tags[2];
  for (int i = 0; i < count; ++i) {
    values[i] = frame->m_valueTop[i - count];
    tags[i] = frame->m_tagTop[i - count];
  }
  // For dupX1 on [a, b] the move gives [a, a, b], and writing the saved b at the bottom gives [b,
  // a, b]. memmove is needed because source and target overlap when skip is above 0.
  intptr_t* valueAt = frame->m_valueTop - count - skip;
  uint8_t* tagAt = frame->m_tagTop - count - skip;
  std::memmove(valueAt + count, valueAt, static_cast<size_t>(count + skip) * sizeof(intptr_t));
  std::memmove(tagAt + count, tagAt, static_cast<size_t>(count + skip));
  for (int i = 0; i < count; ++i) {
    valueAt[i] = values[i];
    tagAt[i] = tags[i];
  }
  frame->m_valueTop += count;
  frame->m_tagTop += count;
}

// An access whose array class has no elements of the instruction's kind would read or write outside
// the elements: it is refused like a bad index.
void reportWrongArray(const char* operation, const Object* array) {
  // Only reports; control goes back to the caller, after which load and arraylength push 0 and
  // store leaves the array as it was.
  g_DebugLog("%s: no such elements in an array of class %d", operation, array->m_classId);
  Application::printCurrentStackTrace();
}

// Booleans are bytes to baload and bastore; BoolArray's own accessors would turn them into 0/1.
int32_t getBoolByte(BoolArray* array, int32_t index) {
  if (!JavaArray::checkAccess(array, index)) return 0;
  // Sign-extends as for a byte array: a stored 0xFF reads back as -1.
  return static_cast<int8_t>(array->data()[index]);
}

void setBoolByte(BoolArray* array, int32_t index, int32_t value) {
  if (!JavaArray::checkAccess(array, index)) return;
  // Keeps the low eight bits unchanged, so 511 is stored as 255 rather than as 1.
  array->data()[index] = static_cast<uint8_t>(value);
}

// WORD serves int, float and reference arrays alike; the array's class id, not the instruction,
// decides which accessor runs.
enum class Load { WORD, SHORT, BYTE, CHAR };

// Two slots come off and exactly one goes back on every path, including null and a wrong class, so
// the code after the instruction finds the depth it expects.
void load(S* frame, Load kind, const char* operation) {
  int32_t index = popInt(frame);
  Object* array = popReference(frame);
  if (!Application::nullCheck(array)) {
    push(frame, 0, S::TAG_VALUE);
    return;
  }
  int classId = array->m_classId;
  if (kind == Load::WORD && classId == ID_ObjectArray) {
    pushReference(frame, ObjectArray::get(static_cast<ObjectArray*>(array), index));
    return;
  }
  int32_t value = 0;
  if (kind == Load::WORD && classId == ID_IntArray) {
    value = IntArray::get(static_cast<IntArray*>(array), index);
  } else if (kind == Load::WORD && classId == ID_FloatArray) {
    // The float travels as its bit pattern, not as a converted number: 1.0f is pushed as
    // 0x3F800000, and fcmp and the float store turn it back the same way.
    value = std::bit_cast<int32_t>(FloatArray::get(static_cast<FloatArray*>(array), index));
  } else if (kind == Load::SHORT && classId == ID_ShortArray) {
    value = ShortArray::get(static_cast<ShortArray*>(array), index);
  } else if (kind == Load::BYTE && classId == ID_ByteArray) {
    value = ByteArray::get(static_cast<ByteArray*>(array), index);
  } else if (kind == Load::BYTE && classId == ID_BoolArray) {
    value = getBoolByte(static_cast<BoolArray*>(array), index);
  } else if (kind == Load::CHAR && classId == ID_CharArray) {
    value = CharArray::get(static_cast<CharArray*>(array), index);
  } else {
    reportWrongArray(operation, array);
  }
  push(frame, value, S::TAG_VALUE);
}

// Short and char share HALF here, unlike in Load; the class id picks the setter.
enum class Store { WORD, HALF, BYTE };

void store(S* frame, Store kind, const char* operation) {
  // Has to be read before the pop, which moves the tag top down.
  uint8_t tag = frame->m_tagTop[-1];
  intptr_t value = pop(frame);
  int32_t index = popInt(frame);
  Object* array = popReference(frame);
  if (!Application::nullCheck(array)) return;
  int classId = array->m_classId;
  // The numeric arrays take the low 32 bits. The reference case uses the full value instead, since
  // cutting a 64-bit pointer would destroy it.
  int32_t word = static_cast<int32_t>(value);
  if (kind == Store::WORD && classId == ID_ObjectArray) {
    // The collector follows every element of an object array: only references go in.
    if (value != 0 && tag != S::TAG_REF) {
      g_DebugLog("%s: value 0x%" PRIxPTR " is no reference", operation, static_cast<uintptr_t>(value));
      Application::printCurrentStackTrace();
      return;
    }
    ObjectArray::set(static_cast<ObjectArray*>(array), index, reinterpret_cast<Object*>(value));
  } else if (kind == Store::WORD && classId == ID_IntArray) {
    IntArray::set(static_cast<IntArray*>(array), index, word);
  } else if (kind == Store::WORD && classId == ID_FloatArray) {
    FloatArray::set(static_cast<FloatArray*>(array), index, std::bit_cast<float>(word));
  } else if (kind == Store::HALF && classId == ID_CharArray) {
    CharArray::set(static_cast<CharArray*>(array), index, word);
  } else if (kind == Store::HALF && classId == ID_ShortArray) {
    ShortArray::set(static_cast<ShortArray*>(array), index, word);
  } else if (kind == Store::BYTE && classId == ID_ByteArray) {
    ByteArray::set(static_cast<ByteArray*>(array), index, word);
  } else if (kind == Store::BYTE && classId == ID_BoolArray) {
    setBoolByte(static_cast<BoolArray*>(array), index, word);
  } else {
    reportWrongArray(operation, array);
  }
}

// A null object leaves the field alone: its address was computed from the null reference.
template <class T>
void putfield(S* frame, void* field, T (*convert)(intptr_t)) {
  // The value lies above the object reference. The reference serves only for the null check, as
  // the caller has already worked out the field's address.
  intptr_t value = pop(frame);
  Object* object = popReference(frame);
  if (!Application::nullCheck(object)) return;
  T stored = convert(value);
  // Copies exactly the width of T, so a short or boolean field does not overwrite its neighbours.
  std::memcpy(field, &stored, sizeof stored);
}

// Depends on the array class ids being one unbroken range from ID_ObjectArray to ID_DoubleArray;
// an id added inside it would be cast to JavaArray by arraylength.
bool isArrayClass(int classId) { return classId >= ID_ObjectArray && classId <= ID_DoubleArray; }

}  // namespace

// Makes the stack empty without clearing the areas, which remain the caller's. m_base and m_tags
// keep the bottoms, which peekIntOrLong and dump need later.
void OperandStack::init(OperandStack* frame, intptr_t* valueArea, uint8_t* tagArea) {
  frame->m_base = valueArea;
  frame->m_valueTop = valueArea;
  frame->m_tagTop = tagArea;
  frame->m_tags = tagArea;
}

// ---- pushes and pops ----

void OperandStack::pushInt(OperandStack* frame, int32_t value) { push(frame, value, TAG_VALUE); }

void OperandStack::pushRef(OperandStack* frame, Object* ref) { pushReference(frame, ref); }

String* OperandStack::pushStringConstant(OperandStack* frame, int n) {
  String* constant = StaticClass::getConstantString(n);
  // Tagged TAG_REF without the null test of pushReference.
  push(frame, reinterpret_cast<intptr_t>(constant), TAG_REF);
  return constant;
}

void OperandStack::pushRefDup(OperandStack* frame, Object* ref) {
  pushReference(frame, ref);
  pushReference(frame, ref);
}

void OperandStack::pushIntDup(OperandStack* frame, int32_t value) {
  push(frame, value, TAG_VALUE);
  push(frame, value, TAG_VALUE);
}

// The depth changes by 1 - n: with n = 3 it falls by two, with n = 0 this is a plain push.
void OperandStack::popNPushRef(OperandStack* frame, Object* ref, int n) {
  drop(frame, n);
  pushReference(frame, ref);
}

void OperandStack::popNPushInt(OperandStack* frame, int32_t value, int n) {
  drop(frame, n);
  push(frame, value, TAG_VALUE);
}

void OperandStack::popBoolean(OperandStack* frame, void* address) {
  *static_cast<uint8_t*>(address) = pop(frame) != 0 ? 1 : 0;
}

int64_t OperandStack::peekIntOrLong(OperandStack* frame, int n) {
  // n counts slots from the top, 0 being the top itself. For a long, n must name its high half:
  // the low half is then read from the slot beneath.
  intptr_t* slot = frame->m_valueTop - 1 - n;
  // The base slot can only be a low half: nothing lies beneath it.
  if (frame->m_tagTop[-1 - n] == TAG_WIDE && slot > frame->m_base)
    return joinHalves(static_cast<int32_t>(slot[-1]), static_cast<int32_t>(slot[0]));
  return static_cast<int32_t>(*slot);
}

// ---- arithmetic and conversions ----

void OperandStack::iand(OperandStack* frame) {
  int32_t b = popInt(frame);
  // The result replaces the left operand in place, and that slot keeps its tag.
  frame->m_valueTop[-1] = static_cast<int32_t>(frame->m_valueTop[-1]) & b;
}

void OperandStack::i2l(OperandStack* frame) {
  int32_t value = static_cast<int32_t>(frame->m_valueTop[-1]);
  // The int becomes the low half where it lies, and a sign word goes on top: -5 turns into low -5
  // and high -1, which joinHalves reads as -5 again.
  frame->m_valueTop[-1] = value;
  frame->m_tagTop[-1] = TAG_WIDE;
  push(frame, value < 0 ? -1 : 0, TAG_WIDE);
}

void OperandStack::lshl(OperandStack* frame) {
  // The shift count is an int in a single slot above the long, so it is taken with popInt before
  // popLong.
  int32_t count = popInt(frame);
  pushLong(frame, java::lshl(popLong(frame), count));
}

void OperandStack::ldiv(OperandStack* frame) {
  // The divisor is on top. Each pop has its own statement because C++ does not fix the order in
  // which arguments are evaluated, and two calls inside java::ldiv(...) could swap the operands.
  int64_t divisor = popLong(frame);
  int64_t dividend = popLong(frame);
  pushLong(frame, java::ldiv(dividend, divisor));
}

void OperandStack::fcmp(OperandStack* frame) {
  float b = std::bit_cast<float>(popInt(frame));
  float a = std::bit_cast<float>(popInt(frame));
  float difference = a - b;
  // A NaN operand makes the difference NaN, which fails both tests, so the result is then -1.
  int32_t sign = difference == 0.0f ? 0 : difference > 0.0f ? 1 : -1;
  push(frame, sign, TAG_VALUE);
}

// ---- duplication ----

void OperandStack::dup2(OperandStack* frame) { duplicateInto(frame, 2, 0); }
void OperandStack::dupX1(OperandStack* frame) { duplicateInto(frame, 1, 1); }
// Also fits one value above a long: [low, high, v] becomes [v, low, high, v], with the tags moved
// along.
void OperandStack::dupX2(OperandStack* frame) { duplicateInto(frame, 1, 2); }
// [a, b, c] becomes [b, c, a, b, c].
void OperandStack::dup2X1(OperandStack* frame) { duplicateInto(frame, 2, 1); }

// ---- branches ----

#define DEFINE_IF_ICMP(name, op)                 \
  int32_t OperandStack::name(OperandStack* frame) { \
    int32_t b = popInt(frame);                   \
    int32_t a = popInt(frame);                   \
    return a op b ? 1 : 0;                       \
  }

// The value beneath is the left operand: after pushing 3 and then 5, ifIcmplt tests 3 < 5 and
// returns 1. Both slots are consumed and the jump is left to the caller.
DEFINE_IF_ICMP(ifIcmpge, >=)
DEFINE_IF_ICMP(ifIcmpgt, >)
DEFINE_IF_ICMP(ifIcmple, <=)
DEFINE_IF_ICMP(ifIcmplt, <)
DEFINE_IF_ICMP(ifIcmpeq, ==)
DEFINE_IF_ICMP(ifIcmpne, !=)
#undef DEFINE_IF_ICMP

// ---- arrays ----

void OperandStack::iaload(OperandStack* frame) { load(frame, Load::WORD, "iaload"); }
void OperandStack::saload(OperandStack* frame) { load(frame, Load::SHORT, "saload"); }
void OperandStack::baload(OperandStack* frame) { load(frame, Load::BYTE, "baload"); }
void OperandStack::caload(OperandStack* frame) { load(frame, Load::CHAR, "caload"); }
// Takes the same path as iaload, so the two differ only in the name that appears in the log.
void OperandStack::aaload(OperandStack* frame) { load(frame, Load::WORD, "aaload"); }

void OperandStack::iastore(OperandStack* frame) { store(frame, Store::WORD, "iastore"); }
void OperandStack::castore(OperandStack* frame) { store(frame, Store::HALF, "castore"); }
void OperandStack::bastore(OperandStack* frame) { store(frame, Store::BYTE, "bastore"); }

void OperandStack::arraylength(OperandStack* frame) {
  Object* array = popReference(frame);
  // Stays 0 for null or a non-array object, so one value is pushed in every case.
  int32_t length = 0;
  if (Application::nullCheck(array)) {
    if (isArrayClass(array->m_classId))
      length = JavaArray::arraylength(static_cast<JavaArray*>(array));
    else
      reportWrongArray("arraylength", array);
  }
  push(frame, length, TAG_VALUE);
}

void OperandStack::multianewarray(OperandStack* frame, const char* descriptor, int n) {
  if (n < 1 || n > MAX_DIMENSIONS) {
    g_DebugLog("multianewarray: %d dimensions", n);
    Application::printCurrentStackTrace();
    // Drops the length slots and leaves null in place of the array; a negative n drops nothing.
    popNPushRef(frame, nullptr, n > 0 ? n : 0);
    return;
  }
  int32_t lengths[MAX_DIMENSIONS];
  drop(frame, n);
  // The lengths lie just above the lowered top, the outermost deepest. They are copied out because
  // pushing the outer array overwrites the first one. For new int[2][3] the copy is {2, 3}.
  for (int i = 0; i < n; ++i) lengths[i] = static_cast<int32_t>(frame->m_valueTop[i]);
  ObjectArray* outer = ObjectArray::create(ID_Object, lengths[0]);
  // On the stack first: the frame keeps the outer array alive while the inner ones are allocated.
  pushReference(frame, outer);
  // The first dimension is done, so the descriptor moves on by one character and the lengths by
  // one entry: "[[I" with {2, 3} goes on as "[I" with one remaining dimension of 3.
  ObjectArray::fillDimensions(outer, descriptor + 1, n - 1, lengths + 1);
}

// ---- fields ----

void OperandStack::putfieldInt(OperandStack* frame, void* field) {
  putfield<int32_t>(frame, field, [](intptr_t v) { return static_cast<int32_t>(v); });
}

void OperandStack::putfieldShort(OperandStack* frame, void* field) {
  putfield<int16_t>(frame, field, [](intptr_t v) { return static_cast<int16_t>(v); });
}

void OperandStack::putfieldBoolean(OperandStack* frame, void* field) {
  // Tests the whole value, so 256 is stored as 1 although its low byte is 0.
  putfield<uint8_t>(frame, field, [](intptr_t v) { return static_cast<uint8_t>(v != 0 ? 1 : 0); });
}

// ---- objects ----

void OperandStack::pushNewInstance(OperandStack* frame, int classId) {
  // A null result is pushed as a plain 0.
  pushReference(frame, Class::newInstanceOf(classId));
}

void OperandStack::instanceOf(OperandStack* frame, int classId) {
  Object* object = popReference(frame);
  push(frame, Object::isInstanceOf(object, classId) ? 1 : 0, TAG_VALUE);
}

void OperandStack::checkCast(OperandStack* frame, int classId) {
  // Read in place, not popped: the reference stays on the stack whether or not the test passes,
  // and a mismatch is logged with a stack trace before control returns.
  Object* object = reinterpret_cast<Object*>(frame->m_valueTop[-1]);
  // A null reference passes every cast.
  if (object && !Object::isInstanceOf(object, classId)) {
    g_DebugLog("check cast");
    Application::printCurrentStackTrace();
  }
}

void OperandStack::athrow(OperandStack* frame) { Application::throwException(popReference(frame)); }

void OperandStack::dump(OperandStack* frame) {
  g_DebugLog("OperandStack dump:");
  int count = static_cast<int>(frame->m_valueTop - frame->m_base);
  for (int i = count - 1; i >= 0; --i) {
    intptr_t value = frame->m_base[i];
    const char* name = "?";
    // Only a non-zero slot tagged TAG_REF is followed to its class id; reading a number as an
    // address could fault.
    if (frame->m_tags[i] == TAG_REF && value != 0) {
      ClassRecord* record = StaticClass::getClassById(reinterpret_cast<Object*>(value)->m_classId);
      if (record && record->m_name) name = record->m_name;
    }
    // Positions are printed as offsets from the top: with three slots the lines run -1, -2, -3,
    // matching m_valueTop[-1] and so on.
    g_DebugLog("\t%d value=0x%" PRIxPTR " class=%s", i - count, static_cast<uintptr_t>(value), name);
  }
}
