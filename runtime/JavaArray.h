// The nine array classes (ids 4 to 12): an object holding a length and a pointer to the elements.
//
// Elements live in the data heap with the array's m_elements member as their owner slot, so
// defragmentation can move them; an element pointer is therefore valid only until the next call that
// may allocate or block. Object arrays hold 8-byte references. Every element access is checked: a null
// or freed array and an index outside 0..length-1 log, print the call trace and read 0 / write nothing,
// leaving nothing pending (compiled code has no check after an inline access).
#pragma once

#include "runtime/Object.h"

#include <cstdint>
#include <initializer_list>

class JavaArray : public Object {
 public:
  int32_t m_length = 0;
  void* m_elements = nullptr;

  ~JavaArray() override;
  virtual int32_t elementSize() = 0;

  // Zeroed storage of length x element size bytes (data heap, else the system allocator); null for
  // length < 1 or an impossible size.
  static void* allocElements(JavaArray* array);
  static void trackElements(JavaArray* array, void** elementsMember);
  // The array's length; 0 (with the null report) for a null array.
  static int32_t arraylength(JavaArray* array);
  // The null check and the bounds check of one access (logged when they fail).
  static bool checkAccess(JavaArray* array, int32_t index);
  // True when [position, position + count) lies inside the array.
  bool holdsRange(int32_t position, int32_t count) const;

 protected:
  // Shared tail of every create: length check, element storage, owner slot.
  static bool initialise(JavaArray* array, int32_t length);
};

template <class E, int ID>
class TypedArray : public JavaArray {
 public:
  using Element = E;
  static constexpr int CLASS_ID = ID;
  int32_t elementSize() override { return static_cast<int32_t>(sizeof(E)); }
  E* data() { return static_cast<E*>(m_elements); }
};

class ObjectArray : public TypedArray<Object*, ID_ObjectArray> {
 public:
  // The element class id is not stored.
  static ObjectArray* create(int elementClassId, int32_t length);
  static Object* get(ObjectArray* array, int32_t index);
  static void set(ObjectArray* array, int32_t index, Object* value);
  static ObjectArray* initElements(ObjectArray* array, std::initializer_list<Object*> values);
  // Builds the remaining dimensions of a multianewarray (descriptor starts after the outer "[").
  static void fillDimensions(ObjectArray* array, const char* descriptor, int remaining, const int32_t* lengths);
};

class BoolArray : public TypedArray<uint8_t, ID_BoolArray> {
 public:
  static BoolArray* create(int32_t length);
  static bool get(BoolArray* array, int32_t index);
  static void set(BoolArray* array, int32_t index, bool value);
};

class ByteArray : public TypedArray<int8_t, ID_ByteArray> {
 public:
  static ByteArray* create(int32_t length);
  // A byte array over a buffer it does not own: the collector never moves or frees that buffer.
  static ByteArray* createOver(void* buffer, int32_t length);
  static int8_t get(ByteArray* array, int32_t index);
  static void set(ByteArray* array, int32_t index, int32_t value);
  static ByteArray* initElements(ByteArray* array, std::initializer_list<int32_t> values);
};

class CharArray : public TypedArray<char16_t, ID_CharArray> {
 public:
  static CharArray* create(int32_t length);
  static char16_t get(CharArray* array, int32_t index);
  static void set(CharArray* array, int32_t index, int32_t value);
  static CharArray* initElements(CharArray* array, std::initializer_list<int32_t> values);
  // The elements up to the first zero element.
  String* toString() override;
};

class ShortArray : public TypedArray<int16_t, ID_ShortArray> {
 public:
  static ShortArray* create(int32_t length);
  static int16_t get(ShortArray* array, int32_t index);
  static void set(ShortArray* array, int32_t index, int32_t value);
  static ShortArray* initElements(ShortArray* array, std::initializer_list<int32_t> values);
};

class IntArray : public TypedArray<int32_t, ID_IntArray> {
 public:
  static IntArray* create(int32_t length);
  static int32_t get(IntArray* array, int32_t index);
  static void set(IntArray* array, int32_t index, int32_t value);
  static IntArray* initElements(IntArray* array, std::initializer_list<int32_t> values);
};

class Long64Array : public TypedArray<int64_t, ID_Long64Array> {
 public:
  static Long64Array* create(int32_t length);
  static int64_t get(Long64Array* array, int32_t index);
  static void set(Long64Array* array, int32_t index, int64_t value);
};

class FloatArray : public TypedArray<float, ID_FloatArray> {
 public:
  static FloatArray* create(int32_t length);
  static float get(FloatArray* array, int32_t index);
  static void set(FloatArray* array, int32_t index, float value);
  static FloatArray* initElements(FloatArray* array, std::initializer_list<float> values);
};

class DoubleArray : public TypedArray<double, ID_DoubleArray> {
 public:
  static DoubleArray* create(int32_t length);
  static double get(DoubleArray* array, int32_t index);
  static void set(DoubleArray* array, int32_t index, double value);
};
