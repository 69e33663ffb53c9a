/*
 * Edits a growable run of UTF-16 units held in one movable block. Inserts and appends pass through
 * openGap, which checks the offset, grows the storage and shifts the tail; the caller then copies
 * its units into the gap. An append is an insert at m_length, and numbers, booleans and C strings
 * are first widened in native memory. Growth allocates and may move blocks, so sources in the data
 * heap are either copied beforehand or read again afterwards. A refused edit is logged and leaves
 * the text as it was.
 */
#include "runtime/StringBuffer.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/String.h"

#include <algorithm>
#include <cstring>
#include <string>

// Every character between the length and the capacity is zero: growth takes zeroed storage, and
// setLength and delete clear what they give up. So the zero after the characters is always there when
// capacity > length, and setLength can grow within the capacity without writing.

namespace {

// Held in 64 bits so that sums and doublings can be compared with it before they are narrowed to
// the int32_t m_capacity.
constexpr int64_t MAX_CAPACITY = INT32_MAX;

// Also false when there is no application or data heap to ask.
bool inDataHeap(const void* address) {
  Application* app = g_GetApplication();
  return address && app && app->m_dataHeap && app->m_dataHeap->contains(address);
}

// The bounds are 64-bit so that a caller can report offset + count without overflow. Refusing the
// operation is left to the caller.
void reportRange(int64_t begin, int64_t end, int64_t length) {
  g_DebugLog("StringIndexOutOfBounds: %lld..%lld, length %lld", static_cast<long long>(begin),
             static_cast<long long>(end), static_cast<long long>(length));
  Application::printCurrentStackTrace();
}

// Replaces the storage by a zeroed block of capacity units holding the current characters.
bool reallocate(StringBuffer* sb, int64_t capacity) {
  // The limit also bounds the byte count below: 2147483647 units take 4294967294 bytes, which
  // still fits a 32-bit size_t.
  if (capacity > MAX_CAPACITY) {
    g_DebugLog("StringBuffer: no room for %lld characters", static_cast<long long>(capacity));
    return false;
  }
  void* payload = g_GetObjectManager()->allocData(static_cast<size_t>(capacity) * sizeof(char16_t));
  if (!payload) {
    g_DebugLog("StringBuffer: no storage for %lld characters", static_cast<long long>(capacity));
    return false;
  }
  char16_t* fresh = static_cast<char16_t*>(payload);
  // Read only now: the allocation may have moved the old block.
  char16_t* old = sb->m_chars;
  // The copy is not checked against the new capacity, so a caller must not ask for less than the
  // text needs. grow asks for more than the present capacity, and both init methods set m_length
  // to 0 first.
  int32_t keep = std::min(sb->m_length, sb->m_capacity);
  if (old && keep > 0) memcpy(fresh, old, static_cast<size_t>(keep) * sizeof(char16_t));
  sb->m_chars = fresh;
  sb->m_capacity = static_cast<int32_t>(capacity);
  if (inDataHeap(fresh)) g_GetApplication()->m_dataHeap->setOwner(fresh, reinterpret_cast<void**>(&sb->m_chars));
  // Freed last, because the old block is the source of the copy.
  if (old) g_GetObjectManager()->freeData(old);
  return true;
}

// Growth to at least minimum characters: max(minimum, 2 x capacity).
bool grow(StringBuffer* sb, int64_t minimum) {
  // Also true for a zero or negative minimum, which therefore changes nothing. Otherwise capacity
  // 16 with minimum 18 becomes 32, and with minimum 50 becomes 50.
  if (sb->m_capacity >= minimum) return true;
  int64_t capacity = std::max(minimum, 2 * static_cast<int64_t>(sb->m_capacity));
  // Doubling can pass the limit when the request does not: 1500000000 would become 3000000000 and
  // is cut to 2147483647. A minimum above the limit is left alone, so that reallocate refuses it.
  if (capacity > MAX_CAPACITY && minimum <= MAX_CAPACITY) capacity = MAX_CAPACITY;
  return reallocate(sb, capacity);
}

// Opens a gap of count characters at offset (growing first); false, with nothing changed, when the
// offset lies outside the text or no storage is found. The caller fills the gap.
bool openGap(StringBuffer* sb, int32_t offset, int32_t count) {
  if (offset < 0 || offset > sb->m_length || count < 0) {
    reportRange(offset, static_cast<int64_t>(offset) + count, sb->m_length);
    return false;
  }
  // The extra unit is for the closing zero. m_chars must be read after this call, since growth
  // replaces the block.
  if (!grow(sb, static_cast<int64_t>(sb->m_length) + count + 1)) return false;
  char16_t* c = sb->m_chars;
  // The ranges may overlap, hence memmove. With "abcd", offset 1 and count 2, three units move
  // from 1 to 3 and the length becomes 6; positions 1 and 2 hold old units until the caller fills
  // them.
  memmove(c + offset + count, c + offset, static_cast<size_t>(sb->m_length - offset) * sizeof(char16_t));
  sb->m_length += count;
  c[sb->m_length] = 0;
  return true;
}

// The units sit on the stack, so growth cannot move them. Text beyond NUMBER_TEXT_CAPACITY is cut
// off.
StringBuffer* insertAscii(StringBuffer* sb, int32_t offset, const char* text, size_t n) {
  char16_t units[String::NUMBER_TEXT_CAPACITY];
  n = std::min(n, String::NUMBER_TEXT_CAPACITY);
  for (size_t i = 0; i < n; ++i) units[i] = static_cast<uint8_t>(text[i]);
  return sb->insertChars(offset, units, static_cast<int32_t>(n));
}

}  // namespace

StringBuffer::~StringBuffer() {
  if (m_chars) g_GetObjectManager()->freeData(m_chars);
  m_chars = nullptr;
}

String* StringBuffer::toString() {
  String* s = newDefault<String>(ID_String);
  if (!s) return nullptr;
  s->initFromStringBuffer(this);
  return s;
}

// Null means that the object itself could not be made. With a negative capacity or no storage the
// caller still gets a buffer, of capacity 0, which tries to grow at its first insert.
StringBuffer* StringBuffer::create(int32_t capacity) {
  StringBuffer* sb = newDefault<StringBuffer>(ID_StringBuffer);
  if (!sb) return nullptr;
  sb->initCapacity(capacity);
  return sb;
}

void StringBuffer::initCapacity(int32_t capacity) {
  m_length = 0;
  if (capacity < 0) {
    reportRange(0, capacity, 0);
    return;
  }
  if (capacity > 0) reallocate(this, capacity);
}

void StringBuffer::initFromString(String* string) {
  m_length = 0;
  if (!Application::nullCheck(string)) return;
  if (string->m_storedLength > 0 && !reallocate(this, string->m_storedLength)) return;
  // The stored length counts the closing zero: "abc" takes 4 units, 3 are copied and the last
  // stays zero. For a stored length of 0 a fresh buffer gives n = -1, which the max below turns
  // into 0.
  int32_t n = std::min(string->length(), m_capacity - 1);
  if (n > 0) memcpy(m_chars, string->m_chars, static_cast<size_t>(n) * sizeof(char16_t));
  m_length = std::max(n, 0);
}

// A failed growth is logged by reallocate but not reported to the caller.
void StringBuffer::ensureCapacity(int32_t minimum) { grow(this, minimum); }

void StringBuffer::setLength(int32_t n) {
  if (n < 0) {
    reportRange(n, n, m_length);
    return;
  }
  // The new block is zero beyond the kept characters, so nothing is written here. Growth asks for
  // n units, not n + 1, so the capacity may equal the length afterwards, with no closing zero.
  if (m_capacity < n) {
    if (!grow(this, n)) return;
  } else if (n < m_length) {
    // Going from length 5 to 2 clears positions 2 to 4, so a later setLength(5) shows zeros and
    // not the old text.
    std::fill(m_chars + n, m_chars + m_length, u'\0');
  } else if (m_capacity > n) {
    m_chars[n] = 0;
  }
  m_length = n;
}

char16_t StringBuffer::charAt(int32_t index) {
  if (index < 0 || index >= m_length) {
    g_DebugLog("StringIndexOutOfBounds: index %d, length %d", index, m_length);
    Application::printCurrentStackTrace();
    return 0;
  }
  return m_chars[index];
}

StringBuffer* StringBuffer::insertChars(int32_t offset, const char16_t* units, int32_t count) {
  if (!units && count > 0) {
    g_DebugLog("NullPointer");
    Application::printCurrentStackTrace();
    return this;
  }
  // Units inside movable storage or this buffer's own would move under the growth below.
  std::u16string copy;
  uintptr_t at = reinterpret_cast<uintptr_t>(units);
  uintptr_t own = reinterpret_cast<uintptr_t>(m_chars);
  // The address test covers a block outside the data heap: growth would free it, and openGap
  // shifts its tail even without growth.
  bool borrowed = inDataHeap(units) || (m_chars && at >= own && at < own + static_cast<uintptr_t>(m_capacity) * sizeof(char16_t));
  if (count > 0 && borrowed) {
    copy.assign(units, static_cast<size_t>(count));
    units = copy.data();
  }
  if (!openGap(this, offset, count)) return this;
  if (count > 0) memcpy(m_chars + offset, units, static_cast<size_t>(count) * sizeof(char16_t));
  return this;
}

StringBuffer* StringBuffer::insertString(int32_t offset, String* string) {
  // Tested before nullCheck, because a null String is valid input here and is written as "null".
  if (!string) return insertAscii(this, offset, "null", 4);
  if (!Application::nullCheck(string)) return this;
  int32_t n = string->length();
  if (!openGap(this, offset, n)) return this;
  // The String's characters are read after the growth, which may have moved them.
  if (n > 0) memcpy(m_chars + offset, string->m_chars, static_cast<size_t>(n) * sizeof(char16_t));
  return this;
}

StringBuffer* StringBuffer::appendString(String* string) { return insertString(m_length, string); }

StringBuffer* StringBuffer::insertObject(int32_t offset, Object* object) {
  if (!object) return insertAscii(this, offset, "null", 4);
  if (!Application::nullCheck(object)) return this;
  // A null result from toString is written as "null" too.
  return insertString(offset, object->toString());
}

StringBuffer* StringBuffer::appendObject(Object* object) { return insertObject(m_length, object); }

StringBuffer* StringBuffer::insertBoolean(int32_t offset, bool value) {
  return value ? insertAscii(this, offset, "true", 4) : insertAscii(this, offset, "false", 5);
}

StringBuffer* StringBuffer::appendBoolean(bool value) { return insertBoolean(m_length, value); }

StringBuffer* StringBuffer::insertChar(int32_t offset, char16_t ch) { return insertChars(offset, &ch, 1); }

StringBuffer* StringBuffer::appendChar(char16_t ch) { return insertChar(m_length, ch); }

StringBuffer* StringBuffer::insertCString(int32_t offset, const char* text) {
  if (!text) return insertAscii(this, offset, "null", 4);
  // Widened into native memory first, so text may even lie in a byte array's payload.
  std::u16string units;
  // Each byte becomes one unit, so the text is read as Latin-1, not UTF-8. The size limit keeps
  // the cast to int32_t below in range.
  for (const char* p = text; *p && units.size() < static_cast<size_t>(MAX_CAPACITY); ++p)
    units.push_back(static_cast<uint8_t>(*p));
  return insertChars(offset, units.data(), static_cast<int32_t>(units.size()));
}

StringBuffer* StringBuffer::appendCString(const char* text) { return insertCString(m_length, text); }

StringBuffer* StringBuffer::insertInt(int32_t offset, int32_t value) { return insertLong(offset, value); }

StringBuffer* StringBuffer::appendInt(int32_t value) { return insertInt(m_length, value); }

StringBuffer* StringBuffer::insertLong(int32_t offset, int64_t value) {
  char text[String::NUMBER_TEXT_CAPACITY];
  return insertAscii(this, offset, text, String::formatLong(value, text));
}

StringBuffer* StringBuffer::appendLong(int64_t value) { return insertLong(m_length, value); }

// Widening to double is exact, so the formatted text shows the float's own value.
StringBuffer* StringBuffer::insertFloat(int32_t offset, float value) { return insertDouble(offset, value); }

StringBuffer* StringBuffer::appendFloat(float value) { return insertFloat(m_length, value); }

StringBuffer* StringBuffer::insertDouble(int32_t offset, double value) {
  char text[String::NUMBER_TEXT_CAPACITY];
  return insertAscii(this, offset, text, String::formatDouble(value, text));
}

StringBuffer* StringBuffer::appendDouble(double value) { return insertDouble(m_length, value); }

StringBuffer* StringBuffer::deleteRange(int32_t start, int32_t end) {
  // An end past the text is cut, not refused: with length 5, the range 3..99 removes two units. A
  // start past the text then exceeds end and is refused.
  end = std::min(end, m_length);
  if (start < 0 || start > end) {
    reportRange(start, end, m_length);
    return this;
  }
  int32_t removed = end - start;
  if (removed == 0) return this;
  memmove(m_chars + start, m_chars + end, static_cast<size_t>(m_length - end) * sizeof(char16_t));
  // Clears the units given up: removing 1..3 from length 5 moves two units to position 1 and
  // zeroes positions 3 and 4.
  std::fill(m_chars + m_length - removed, m_chars + m_length, u'\0');
  m_length -= removed;
  return this;
}

StringBuffer* StringBuffer::deleteCharAt(int32_t index) {
  // The sum is made in 64 bits because index + 1 would overflow for INT32_MAX.
  return deleteRange(index, static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(index) + 1, INT32_MAX)));
}

void StringBuffer::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  if (!Application::nullCheck(dst)) return;
  if (srcBegin < 0 || srcEnd > m_length || srcBegin > srcEnd) {
    reportRange(srcBegin, srcEnd, m_length);
    return;
  }
  int32_t count = srcEnd - srcBegin;
  // Both ranges are checked before anything is copied, so a refused call leaves dst untouched.
  if (!dst->holdsRange(dstBegin, count)) {
    reportRange(dstBegin, static_cast<int64_t>(dstBegin) + count, dst->m_length);
    return;
  }
  if (count > 0) memmove(dst->data() + dstBegin, m_chars + srcBegin, static_cast<size_t>(count) * sizeof(char16_t));
}

StringBuffer* StringBuffer::reverse() {
  // Reverses single UTF-16 units in place; the closing zero lies outside the range and stays put.
  if (m_length > 0) std::reverse(m_chars, m_chars + m_length);
  return this;
}
