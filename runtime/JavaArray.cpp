/*
 * Creates runtime arrays and routes element reads and writes through one bounds check. Each create
 * makes the object first, then initialise sets its length, obtains element storage and registers
 * the m_elements member as that storage's owner. The per-type get and set methods are thin
 * wrappers over getElement and setElement, which call checkAccess before they touch data().
 * Storage is released by the base destructor, except for byte arrays laid over a borrowed buffer.
 */
#include "runtime/JavaArray.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/ObjectManager.h"
#include "runtime/String.h"

#include <cstring>

JavaArray::~JavaArray() {
  if (m_elements) {
    g_GetObjectManager()->freeData(m_elements);
    m_elements = nullptr;
  }
}

// The product is formed in 64 bits because a 32-bit one would wrap: 600,000,000 elements of 8
// bytes need 4,800,000,000 bytes. m_length must already be set, since the size is taken from it.
void* JavaArray::allocElements(JavaArray* array) {
  if (array->m_length < 1) return nullptr;
  uint64_t bytes = static_cast<uint64_t>(array->m_length) * static_cast<uint64_t>(array->elementSize());
  return g_GetObjectManager()->allocData(static_cast<size_t>(bytes));
}

// Only a block inside the data heap has an owner slot, so storage from elsewhere is skipped. The
// slot is the address of the member, not its value: when the heap moves the block it writes the
// new address there. The member must therefore already hold the block when this is called.
void JavaArray::trackElements(JavaArray*, void** elementsMember) {
  Application* app = g_GetApplication();
  if (*elementsMember && app->m_dataHeap->contains(*elementsMember))
    app->m_dataHeap->setOwner(*elementsMember, elementsMember);
}

int32_t JavaArray::arraylength(JavaArray* array) {
  if (!Application::nullCheck(array)) return 0;
  return array->m_length;
}

bool JavaArray::checkAccess(JavaArray* array, int32_t index) {
  if (!Application::nullCheck(array)) return false;
  // The null test on m_elements covers an array that has a length but no storage. A negative
  // length needs no test of its own, as any index from 0 up is already past it.
  if (index < 0 || index >= array->m_length || !array->m_elements) {
    g_DebugLog("ArrayIndexOutOfBounds: index %d, length %d", index, array->m_length);
    Application::printCurrentStackTrace();
    return false;
  }
  return true;
}

// The sum is widened to 64 bits so that position 2147483647 with count 1 gives 2147483648 and is
// refused instead of wrapping negative. An empty range at position == m_length is accepted.
bool JavaArray::holdsRange(int32_t position, int32_t count) const {
  if (position < 0 || count < 0) return false;
  return static_cast<int64_t>(position) + count <= m_length;
}

// False means only that storage could not be had. The creates ignore the result and still return
// the array, which then has length 0.
bool JavaArray::initialise(JavaArray* array, int32_t length) {
  array->m_length = length;
  if (length < 0) {
    g_DebugLog("length of array should be >= 0");
    Application::printCurrentStackTrace();
    return true;
  }
  if (length == 0) return true;
  array->m_elements = allocElements(array);
  if (!array->m_elements) {
    // No storage for the elements: the array stays empty rather than indexing nothing.
    g_DebugLog("JavaArray: no storage for %d elements", length);
    array->m_length = 0;
    return false;
  }
  trackElements(array, &array->m_elements);
  return true;
}

namespace {

template <class A>
typename A::Element getElement(A* array, int32_t index) {
  if (!JavaArray::checkAccess(array, index)) return typename A::Element{};
  return array->data()[index];
}

// The cast keeps the low bits of a wider integer, as a Java array store does: 300 written to a
// byte array is stored as 44.
template <class A, class V>
void setElement(A* array, int32_t index, V value) {
  if (!JavaArray::checkAccess(array, index)) return;
  array->data()[index] = static_cast<typename A::Element>(value);
}

template <class A, class V>
A* initArrayElements(A* array, std::initializer_list<V> values) {
  // Checked once here, so a null array is reported a single time and not again for each value.
  // Values beyond the array's length are dropped one by one by setElement.
  if (!Application::nullCheck(array)) return array;
  int32_t i = 0;
  for (V v : values) setElement(array, i++, v);
  return array;
}

}  // namespace

// Null comes back only when the object itself could not be made.
#define DEFINE_CREATE(A)                                   \
  A* A::create(int32_t length) {                           \
    A* array = newDefault<A>(A::CLASS_ID);                 \
    if (!array) return nullptr;                            \
    initialise(array, length);                             \
    return array;                                          \
  }

DEFINE_CREATE(BoolArray)
DEFINE_CREATE(ByteArray)
DEFINE_CREATE(CharArray)
DEFINE_CREATE(ShortArray)
DEFINE_CREATE(IntArray)
DEFINE_CREATE(Long64Array)
DEFINE_CREATE(FloatArray)
DEFINE_CREATE(DoubleArray)
#undef DEFINE_CREATE

ObjectArray* ObjectArray::create(int, int32_t length) {
  ObjectArray* array = newDefault<ObjectArray>(CLASS_ID);
  if (!array) return nullptr;
  initialise(array, length);
  return array;
}

Object* ObjectArray::get(ObjectArray* array, int32_t index) { return getElement(array, index); }
void ObjectArray::set(ObjectArray* array, int32_t index, Object* value) { setElement(array, index, value); }
ObjectArray* ObjectArray::initElements(ObjectArray* array, std::initializer_list<Object*> values) {
  return initArrayElements(array, values);
}

// For int[2][3][4] the outer array has length 2 and the call gets "[[I", remaining 2 and lengths
// {3, 4}. Each element becomes an object array of 3, and the recursion with "[I", remaining 1 and
// {4} fills that with int arrays of 4. A null or empty inner array ends the recursion at the first
// test.
void ObjectArray::fillDimensions(ObjectArray* array, const char* descriptor, int remaining, const int32_t* lengths) {
  if (!array || array->m_length < 1 || remaining < 1) return;
  if (descriptor[0] != '[') {
    // Fewer dimensions in the descriptor than lengths given: nothing to build from.
    g_DebugLog("multianewarray: descriptor has no dimension left");
    return;
  }
  int32_t count = array->m_length;
  for (int32_t i = 0; i < count; ++i) {
    Object* element = nullptr;
    if (remaining == 1) {
      switch (descriptor[1]) {
        case 'B': element = ByteArray::create(lengths[0]); break;
        case 'C': element = CharArray::create(lengths[0]); break;
        case 'D': element = DoubleArray::create(lengths[0]); break;
        case 'F': element = FloatArray::create(lengths[0]); break;
        case 'I': element = IntArray::create(lengths[0]); break;
        case 'J': element = Long64Array::create(lengths[0]); break;
        case 'S': element = ShortArray::create(lengths[0]); break;
        case 'Z': element = BoolArray::create(lengths[0]); break;
        // Class elements land here, and so do dimensions left without a length: "[[I" with
        // remaining 1 gives an object array whose elements stay null.
        default: element = ObjectArray::create(ID_Object, lengths[0]); break;
      }
    } else {
      ObjectArray* inner = ObjectArray::create(ID_Object, lengths[0]);
      fillDimensions(inner, descriptor + 1, remaining - 1, lengths + 1);
      element = inner;
    }
    set(array, i, element);
  }
}

bool BoolArray::get(BoolArray* array, int32_t index) { return getElement(array, index) != 0; }
void BoolArray::set(BoolArray* array, int32_t index, bool value) { setElement(array, index, value ? 1 : 0); }

namespace {
// The destructor of a byte array over a borrowed buffer only forgets the buffer.
class BorrowedByteArray : public ByteArray {
 public:
  // This runs before ~JavaArray, which then finds null and does not hand the buffer to freeData.
  ~BorrowedByteArray() override { m_elements = nullptr; }
};
}  // namespace

// No owner slot is registered, so the buffer must stay valid and in place for as long as the array
// is used.
ByteArray* ByteArray::createOver(void* buffer, int32_t length) {
  ByteArray* array = newDefault<BorrowedByteArray>(CLASS_ID);
  if (!array) return nullptr;
  array->m_length = length < 0 ? 0 : length;
  array->m_elements = length > 0 ? buffer : nullptr;
  return array;
}

int8_t ByteArray::get(ByteArray* array, int32_t index) { return getElement(array, index); }
void ByteArray::set(ByteArray* array, int32_t index, int32_t value) { setElement(array, index, value); }
ByteArray* ByteArray::initElements(ByteArray* array, std::initializer_list<int32_t> values) {
  return initArrayElements(array, values);
}

char16_t CharArray::get(CharArray* array, int32_t index) { return getElement(array, index); }
// Elements are unsigned, so -1 is stored as 0xFFFF and reads back as 65535.
void CharArray::set(CharArray* array, int32_t index, int32_t value) { setElement(array, index, value); }
CharArray* CharArray::initElements(CharArray* array, std::initializer_list<int32_t> values) {
  return initArrayElements(array, values);
}

// For the elements 'a', 'b', 0, 'c' the count stops at 2. An array without storage has length 0 or
// less, so data() is not read. The array itself is passed on, which keeps no raw element pointer
// across the call.
String* CharArray::toString() {
  CharArray* self = this;
  int32_t n = 0;
  while (n < self->m_length && self->data()[n] != 0) ++n;
  return String::fromChars(self, 0, n);
}

int16_t ShortArray::get(ShortArray* array, int32_t index) { return getElement(array, index); }
// Elements are signed 16-bit: 40000 reads back as -25536.
void ShortArray::set(ShortArray* array, int32_t index, int32_t value) { setElement(array, index, value); }
ShortArray* ShortArray::initElements(ShortArray* array, std::initializer_list<int32_t> values) {
  return initArrayElements(array, values);
}

int32_t IntArray::get(IntArray* array, int32_t index) { return getElement(array, index); }
void IntArray::set(IntArray* array, int32_t index, int32_t value) { setElement(array, index, value); }
IntArray* IntArray::initElements(IntArray* array, std::initializer_list<int32_t> values) {
  return initArrayElements(array, values);
}

int64_t Long64Array::get(Long64Array* array, int32_t index) { return getElement(array, index); }
void Long64Array::set(Long64Array* array, int32_t index, int64_t value) { setElement(array, index, value); }

float FloatArray::get(FloatArray* array, int32_t index) { return getElement(array, index); }
void FloatArray::set(FloatArray* array, int32_t index, float value) { setElement(array, index, value); }
FloatArray* FloatArray::initElements(FloatArray* array, std::initializer_list<float> values) {
  return initArrayElements(array, values);
}

double DoubleArray::get(DoubleArray* array, int32_t index) { return getElement(array, index); }
// The value already has the element type, so the cast in setElement changes nothing.
void DoubleArray::set(DoubleArray* array, int32_t index, double value) { setElement(array, index, value); }
