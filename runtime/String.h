// String (class id 2): immutable UTF-16 text.
//
// Layout: a String whose stored length (characters + 1 for the terminator) is below 16 keeps its
// characters in m_inline; a longer one keeps them in the data heap with m_chars as the owner slot.
// m_chars always points at the characters and a zero always follows them. A character pointer is
// valid only until the next call that may allocate or block (the data heap moves blocks): re-read it.
//
// Every access is bounds-checked: offsets, counts and ranges outside the text are clamped or refused
// (logged), never read or written outside the characters. Number formatting and parsing ignore the
// process locale.
#pragma once

#include "runtime/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ByteArray;
class CharArray;
class StringBuffer;

class String : public Object {
 public:
  static constexpr int32_t INLINE_CAPACITY = 16;  // stored length that still fits inline

  char16_t m_inline[INLINE_CAPACITY] = {};
  char16_t* m_chars = nullptr;
  int32_t m_storedLength = 0;

  ~String() override;
  bool equals(Object* other) override;
  String* toString() override;
  int32_t hashCode() override;

  int32_t length() const { return m_storedLength > 0 ? m_storedLength - 1 : 0; }
  // Checked character access: 0 (logged, nothing pending) outside 0..length-1.
  static char16_t charAt(String* string, int32_t index);

  // ---- construction natives (on a fresh, registered String) ----
  void initEmpty();
  void initCapacity(int32_t n);
  void initFromChars(const char16_t* buffer, int32_t offset, int32_t count);
  void initFromCharsAt(const char16_t* buffer, int32_t offset, int32_t count);
  void initFromWide(const char16_t* buffer, int32_t count);
  void initFromWideString(const char16_t* buffer);
  void initFromCharArray(CharArray* array, int32_t offset, int32_t count);
  void initFromCharArrayAll(CharArray* array);
  void initFromCharArrayRange(CharArray* array, int32_t offset, int32_t count);
  void initFromStringBuffer(StringBuffer* buffer);
  void copyFrom(String* other);
  void initFromLatin1(ByteArray* bytes, int32_t offset, int32_t count);
  void initFromBytes(ByteArray* bytes);
  void initFromBytesRange(ByteArray* bytes, int32_t offset, int32_t count);
  void initFromBytesEncoding(ByteArray* bytes, int32_t offset, int32_t count, String* encoding);
  void initFromBytesRangeEncoding(ByteArray* bytes, int32_t offset, int32_t count, String* encoding);
  void initFromBytesWithEncoding(ByteArray* bytes, String* encoding);
  void initFromUtf8(ByteArray* bytes, int32_t offset, int32_t count);
  void initFromSjis(ByteArray* bytes, int32_t offset, int32_t count);
  void initFromCString(const char* text);

  // ---- factories (new registered Strings; null only when the heap is exhausted) ----
  static String* fromCString(const char* text);
  static String* fromWideString(const char16_t* text);
  static String* fromUtf16(std::u16string_view text);
  // Modified UTF-8 (as read by DataInputStream.readUTF); bad sequences are skipped.
  static String* fromUtf8(std::string_view bytes);
  static String* fromChars(CharArray* array, int32_t offset, int32_t count);
  static String* valueOfInt(int32_t value);
  static String* valueOfLong(int64_t value);
  static String* valueOfFloat(float value);
  static String* valueOfDouble(double value);
  static String* valueOfBoolean(bool value);
  static String* valueOfChar(char16_t value);
  static String* valueOfChars(CharArray* array, int32_t offset, int32_t count);
  static String* valueOfObject(Object* object);

  String* substring(int32_t begin, int32_t end);
  String* substringFrom(int32_t begin);
  String* concat(String* other);
  String* replace(char16_t oldChar, char16_t newChar);
  String* toLowerCase();
  String* toUpperCase();
  String* trim();

  // ---- queries ----
  int32_t compareTo(String* other);
  bool equalsCString(const char* text);
  bool equalsIgnoreCase(String* other);
  bool equalsIgnoreCaseCString(const char* text);
  bool regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset, int32_t len);
  bool startsWith(String* prefix);
  bool startsWithAt(String* prefix, int32_t toffset);
  bool endsWith(String* suffix);
  int32_t indexOf(int32_t ch, int32_t fromIndex = 0);
  int32_t lastIndexOf(int32_t ch);
  int32_t lastIndexOfFrom(int32_t ch, int32_t fromIndex);
  int32_t indexOfString(String* string, int32_t fromIndex);
  int32_t indexOfStr(String* string);
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
  CharArray* toCharArray();
  ByteArray* getBytes();
  ByteArray* getBytesEncoding(String* encoding);
  ByteArray* toUtf8();
  ByteArray* toCString();

  // Native helpers for the runtime itself (not compiled-code natives).
  std::u16string toUtf16() const;
  // Each character's low 8 bits.
  std::string toLatin1() const;
  // Standard UTF-8 (for logs and file names).
  std::string toStdUtf8() const;

  // Number texts as "%d" and "%f" print them, whatever the process locale; NaN and the infinities as
  // Java writes them. Write ASCII to out (no terminator) and answer the length. Shared with StringBuffer.
  static constexpr size_t NUMBER_TEXT_CAPACITY = 352;  // "-" + 309 digits of DBL_MAX + "." + 6 decimals
  static size_t formatLong(int64_t value, char* out);
  static size_t formatDouble(double value, char* out);

  // The case rules of Strings: Latin-1 letters only (0xD7 and 0xF7 map onto each other too).
  static char16_t toUpperCaseChar(char16_t ch);
  static char16_t toLowerCaseChar(char16_t ch);
};
