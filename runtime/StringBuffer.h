// StringBuffer (class id 3): growable UTF-16 text.
//
// Storage comes from the data heap with m_chars as its owner slot; a zero follows the characters
// whenever capacity > length. Growth is at least twice the capacity. Offsets and ranges outside the
// text are clamped or refused (logged); nothing is read or written outside the storage.
#pragma once

#include "runtime/Object.h"

#include <cstdint>

class CharArray;
class String;

class StringBuffer : public Object {
 public:
  char16_t* m_chars = nullptr;
  int32_t m_capacity = 0;
  int32_t m_length = 0;

  ~StringBuffer() override;
  String* toString() override;

  static StringBuffer* create(int32_t capacity);
  void initCapacity(int32_t capacity);
  void initFromString(String* string);

  int32_t length() const { return m_length; }
  void ensureCapacity(int32_t minimum);
  void setLength(int32_t n);
  char16_t charAt(int32_t index);

  StringBuffer* insertChars(int32_t offset, const char16_t* units, int32_t count);
  StringBuffer* insertString(int32_t offset, String* string);
  StringBuffer* appendString(String* string);
  StringBuffer* insertObject(int32_t offset, Object* object);
  StringBuffer* appendObject(Object* object);
  StringBuffer* insertBoolean(int32_t offset, bool value);
  StringBuffer* appendBoolean(bool value);
  StringBuffer* insertChar(int32_t offset, char16_t ch);
  StringBuffer* appendChar(char16_t ch);
  StringBuffer* insertCString(int32_t offset, const char* text);
  StringBuffer* appendCString(const char* text);
  StringBuffer* insertInt(int32_t offset, int32_t value);
  StringBuffer* appendInt(int32_t value);
  StringBuffer* insertLong(int32_t offset, int64_t value);
  StringBuffer* appendLong(int64_t value);
  StringBuffer* insertFloat(int32_t offset, float value);
  StringBuffer* appendFloat(float value);
  StringBuffer* insertDouble(int32_t offset, double value);
  StringBuffer* appendDouble(double value);
  StringBuffer* deleteRange(int32_t start, int32_t end);  // the native "delete"
  StringBuffer* deleteCharAt(int32_t index);
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
  StringBuffer* reverse();
};
