/*
 * Implements the runtime's UTF-16 String: construction, conversion, searching and comparison. The
 * init methods fill an object that exists already, while the factories create one and then fill
 * it; both end in takeStorage, which keeps short text inside the object and puts longer text in
 * the data heap. Stored lengths include a terminating zero. An allocation may move heap payloads,
 * so source text is either copied to native memory beforehand or fetched again afterwards. Bad
 * arguments are logged and answered with a fallback such as an empty String, a clamped range or
 * -1, not with an exception.
 */
#include "runtime/String.h"

#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/MemoryManager.h"
#include "runtime/ObjectManager.h"
#include "runtime/StringBuffer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace {

// m_storedLength is a 32-bit count that includes the terminator, so the longest text has INT32_MAX
// - 1 characters. The constant is 64-bit so that sizes can be compared with it before they are
// narrowed.
constexpr int64_t MAX_STORED_LENGTH = INT32_MAX;
const char16_t EMPTY_UNITS[1] = {0};

// The characters of s; a String whose init never ran reads as empty.
const char16_t* unitsOf(const String* s) { return s->m_chars ? s->m_chars : EMPTY_UNITS; }

// Without an Application or a data heap the answer is false, and the address is treated as native
// memory that does not move.
bool inDataHeap(const void* address) {
  Application* app = g_GetApplication();
  return address && app && app->m_dataHeap && app->m_dataHeap->contains(address);
}

// The owner slot is the address of the String's own m_chars field, which ties the payload to the
// pointer that has to follow it when it moves.
void trackStorage(void* payload, char16_t** ownerSlot) {
  if (inDataHeap(payload)) g_GetApplication()->m_dataHeap->setOwner(payload, reinterpret_cast<void**>(ownerSlot));
}

// Text handed over by pointer may be the payload of a String or an array: the next allocation may
// move it, so it is copied out first.
template <class C>
const C* stabilise(const C* text, size_t n, std::basic_string<C>& copy) {
  // Literals and stack buffers come back as they are. Otherwise the result points into copy, which
  // the caller must keep alive for as long as it uses the text.
  if (!inDataHeap(text)) return text;
  copy.assign(text, n);
  return copy.data();
}

// The end is exclusive and 64-bit: offset 2147483647 with count 1 is reported as ending at
// 2147483648 instead of wrapping. This only logs; the caller picks the fallback.
void reportRange(int64_t begin, int64_t end, int64_t length) {
  g_DebugLog("StringIndexOutOfBounds: %lld..%lld, length %lld", static_cast<long long>(begin),
             static_cast<long long>(end), static_cast<long long>(length));
  Application::printCurrentStackTrace();
}

void reportNull() {
  g_DebugLog("NullPointer");
  Application::printCurrentStackTrace();
}

// Gives s zeroed storage for stored units (characters + terminator): inside the object when they fit
// and that is allowed, else in the data heap with m_chars as the owner slot. An impossible size or an
// exhausted heap leaves the empty String (logged) and answers false. s reads as a valid empty String
// while the storage is being allocated.
bool takeStorage(String* s, int64_t stored, bool allowInline) {
  // Whatever m_chars held before is overwritten, not freed, so s must not own heap storage when
  // this is called.
  std::fill(std::begin(s->m_inline), std::end(s->m_inline), u'\0');
  s->m_chars = s->m_inline;
  s->m_storedLength = 1;
  // stored is the character count plus one, so 1 is the empty text and 0 would mean a length of
  // -1.
  if (stored < 1 || stored > MAX_STORED_LENGTH) {
    g_DebugLog("String: no room for %lld characters", static_cast<long long>(stored - 1));
    return false;
  }
  // The comparison is strict: a text whose characters and terminator add up to exactly
  // INLINE_CAPACITY already goes to the data heap.
  if (allowInline && stored < String::INLINE_CAPACITY) {
    s->m_storedLength = static_cast<int32_t>(stored);
    return true;
  }
  // The size is in bytes: 20 characters give 21 stored units and a request for 42 bytes.
  void* payload = g_GetObjectManager()->allocData(static_cast<size_t>(stored) * sizeof(char16_t));
  if (!payload) {
    g_DebugLog("String: no storage for %lld characters", static_cast<long long>(stored - 1));
    return false;
  }
  s->m_chars = static_cast<char16_t*>(payload);
  trackStorage(payload, &s->m_chars);
  // Set only once the payload is in place, so the length never promises more units than m_chars
  // can deliver.
  s->m_storedLength = static_cast<int32_t>(stored);
  return true;
}

void initFromUnits(String* s, const char16_t* units, int64_t n) {
  std::u16string copy;
  // Must come before takeStorage, whose allocation could move the text that units points to.
  if (n > 0) units = stabilise(units, static_cast<size_t>(n), copy);
  if (!takeStorage(s, n + 1, true) || n == 0) return;
  // Copies the characters alone; the terminator is the zero already present in the fresh storage.
  memcpy(s->m_chars, units, static_cast<size_t>(n) * sizeof(char16_t));
}

// One character per byte, zero-extended.
void initFromNarrow(String* s, const char* text, int64_t n) {
  std::string copy;
  if (n > 0) text = stabilise(text, static_cast<size_t>(n), copy);
  if (!takeStorage(s, n + 1, true)) return;
  char16_t* out = s->m_chars;
  // The cast stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (int64_t i = 0; i < n; ++i) out[i] = static_cast<uint8_t>(text[i]);
}

// A new String of n zero characters; its length is 0 instead when no storage was found.
String* newString(int64_t n) {
  String* s = newDefault<String>(ID_String);
  if (!s) return nullptr;
  takeStorage(s, n + 1, true);
  return s;
}

String* newFromNarrow(const char* text, size_t n) {
  std::string copy;
  // Done here as well as in initFromNarrow, because creating the object is an allocation too and
  // comes before that call.
  text = stabilise(text, n, copy);
  String* s = newDefault<String>(ID_String);
  if (!s) return nullptr;
  initFromNarrow(s, text, static_cast<int64_t>(n));
  return s;
}

// count characters of source from begin, read after the new String's storage exists.
String* newFromString(String* source, int32_t begin, int32_t count) {
  String* s = newString(count);
  if (!s) return nullptr;
  // The caller has checked that begin and count lie within source. Testing the new length skips
  // the copy when storage was refused.
  if (s->length() > 0) memcpy(s->m_chars, unitsOf(source) + begin, static_cast<size_t>(s->length()) * sizeof(char16_t));
  return s;
}

// The null check and the range check of an array argument (both logged).
bool checkArrayRange(JavaArray* array, int32_t offset, int32_t count) {
  if (!Application::nullCheck(array)) return false;
  // On failure the sum is formed in 64 bits, since offset + count may exceed the int32_t range.
  if (!array->holdsRange(offset, count)) {
    reportRange(offset, static_cast<int64_t>(offset) + count, array->m_length);
    return false;
  }
  return true;
}

// Bytes by their top four bits; bad lead bytes are skipped and a sequence cut off by the end of the
// range is dropped.
std::u16string decodeModifiedUtf8(const uint8_t* p, size_t n) {
  std::u16string out;
  // Each byte yields at most one unit, so n is an upper limit and the text does not have to grow.
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    uint8_t b1 = p[i];
    switch (b1 >> 4) {
      // A plain zero byte is accepted here and becomes character 0, as the two-byte form C0 80
      // does.
      case 0x0: case 0x1: case 0x2: case 0x3: case 0x4: case 0x5: case 0x6: case 0x7:
        out.push_back(b1);
        i += 1;
        break;
      case 0xC: case 0xD:
        if (n - i < 2) return out;
        // C3 A9 gives (3 << 6) | 0x29 = 0xE9. The top bits of the second byte are masked off, not
        // checked.
        out.push_back(static_cast<char16_t>(((b1 & 0x1F) << 6) | (p[i + 1] & 0x3F)));
        i += 2;
        break;
      case 0xE:
        if (n - i < 3) return out;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC. Surrogates arrive as two such sequences
        // and stay two units.
        out.push_back(static_cast<char16_t>(((b1 & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F)));
        i += 3;
        break;
      // Top bits 0x8 to 0xB and 0xF. A four-byte sequence yields nothing: its lead byte is
      // skipped, then its three continuation bytes one at a time.
      default:
        i += 1;
        break;
    }
  }
  return out;
}

// The raw double-byte code: a lead byte (>= 0x80 outside the half-width range 0xA0-0xDF) joins the
// next byte; no mapping to Unicode.
std::u16string decodeSjis(const uint8_t* p, size_t n) {
  std::u16string out;
  out.reserve(n);
  size_t i = 0;
  while (i < n) {
    uint8_t b1 = p[i];
    // 82 A0 becomes the single unit 0x82A0, while B1 lies in the half-width range and stays
    // 0x00B1. A lead byte with nothing after it is dropped.
    if (b1 >= 0x80 && (b1 < 0xA0 || b1 > 0xDF)) {
      if (n - i < 2) break;
      out.push_back(static_cast<char16_t>((b1 << 8) | p[i + 1]));
      i += 2;
    } else {
      out.push_back(b1);
      i += 1;
    }
  }
  return out;
}

// Modified UTF-8: 0 takes two bytes. Counts only when out is null.
size_t encodeModifiedUtf8(const char16_t* units, int32_t n, int8_t* out) {
  size_t size = 0;
  // Counting and writing share this one path, so the size from a first call with null out matches
  // what a second call writes.
  auto put = [&](unsigned byte) {
    if (out) out[size] = static_cast<int8_t>(byte);
    ++size;
  };
  for (int32_t i = 0; i < n; ++i) {
    unsigned u = units[i];
    // Zero fails this test and falls into the two-byte branch as C0 80, so the output contains no
    // zero byte. Each half of a surrogate pair takes three bytes of its own.
    if (u >= 1 && u <= 0x7F) {
      put(u);
    } else if (u <= 0x7FF) {
      put(0xC0 | (u >> 6));
      put(0x80 | (u & 0x3F));
    } else {
      put(0xE0 | (u >> 12));
      put(0x80 | ((u >> 6) & 0x3F));
      put(0x80 | (u & 0x3F));
    }
  }
  return size;
}

// Only the low byte takes part: 0x0141 is treated as 0x41 and gives 0x61.
char16_t lowerByte(char16_t c) { return String::toLowerCaseChar(c & 0xFF); }
char16_t upperByte(char16_t c) { return String::toUpperCaseChar(c & 0xFF); }

template <class Map>
String* mappedCopy(String* source, Map map) {
  // The characters are copied first and mapped in place. out stays valid through the loop only
  // while map allocates nothing in the data heap.
  String* s = newFromString(source, 0, source->length());
  if (!s) return nullptr;
  char16_t* out = s->m_chars;
  for (int32_t i = 0; i < s->length(); ++i) out[i] = map(out[i]);
  return s;
}

}  // namespace

// ---- object ----

String::~String() {
  // Inline characters vanish with the object; only a payload in the data heap has to be handed
  // back.
  if (m_chars && m_chars != m_inline) g_GetObjectManager()->freeData(m_chars);
  m_chars = nullptr;
}

// Null and objects of another class are simply unequal, with no log entry. The class test has to
// precede the cast.
bool String::equals(Object* other) {
  if (!other || other->m_classId != ID_String) return false;
  if (other == this) return true;
  return compareTo(static_cast<String*>(other)) == 0;
}

String* String::toString() { return this; }

// Unsigned arithmetic makes the overflow wrap in a defined way. The extra round makes the result
// 31 times Java's value: "A" gives 65 * 31 = 2015.
int32_t String::hashCode() {
  const char16_t* u = unitsOf(this);
  uint32_t h = 0;
  for (int32_t i = 0; i < length(); ++i) h = 31 * h + u[i];
  h = 31 * h;  // the terminating zero counts too
  return static_cast<int32_t>(h);
}

// Takes the String as an argument so that null can be checked and logged. The terminator's
// position, index == length(), is out of range here; failures answer 0.
char16_t String::charAt(String* string, int32_t index) {
  if (!Application::nullCheck(string)) return 0;
  if (index < 0 || index >= string->length()) {
    g_DebugLog("StringIndexOutOfBounds: index %d, length %d", index, string->length());
    Application::printCurrentStackTrace();
    return 0;
  }
  return string->m_chars[index];
}

// ---- construction natives ----

void String::initEmpty() { takeStorage(this, 1, true); }

// The result has n zero characters and a length of n; it is not an empty String with room to grow.
// A negative n is logged and gives the empty String.
void String::initCapacity(int32_t n) {
  if (n < 0) {
    reportRange(0, n, 0);
    n = 0;
  }
  takeStorage(this, static_cast<int64_t>(n) + 1, true);
}

// A bare pointer carries no length, so only negative values can be refused; the caller must
// guarantee that offset + count units are readable.
void String::initFromChars(const char16_t* buffer, int32_t offset, int32_t count) {
  if (offset < 0 || count < 0) {
    reportRange(offset, static_cast<int64_t>(offset) + count, 0);
    initEmpty();
    return;
  }
  if (!buffer && count > 0) {
    reportNull();
    initEmpty();
    return;
  }
  // For count 0 no offset is added, since buffer may then be null.
  initFromUnits(this, count > 0 ? buffer + offset : nullptr, count);
}

void String::initFromCharsAt(const char16_t* buffer, int32_t offset, int32_t count) {
  initFromChars(buffer, offset, count);
}

void String::initFromWide(const char16_t* buffer, int32_t count) { initFromChars(buffer, 0, count); }

void String::initFromWideString(const char16_t* buffer) {
  if (!buffer) {
    reportNull();
    initEmpty();
    return;
  }
  // Counts up to the first zero unit; the bound keeps the count within what a String can store.
  int64_t n = 0;
  while (n < MAX_STORED_LENGTH && buffer[n] != 0) ++n;
  initFromUnits(this, buffer, n);
}

void String::initFromCharArray(CharArray* array, int32_t offset, int32_t count) {
  if (!checkArrayRange(array, offset, count)) {
    initEmpty();
    return;
  }
  // Storage comes first and array->data() is read after it, so no pointer into the array is held
  // across the allocation.
  if (!takeStorage(this, static_cast<int64_t>(count) + 1, true) || count == 0) return;
  memcpy(m_chars, array->data() + offset, static_cast<size_t>(count) * sizeof(char16_t));
}

void String::initFromCharArrayAll(CharArray* array) {
  if (!Application::nullCheck(array)) {
    initEmpty();
    return;
  }
  initFromCharArray(array, 0, array->m_length);
}

void String::initFromCharArrayRange(CharArray* array, int32_t offset, int32_t count) {
  initFromCharArray(array, offset, count);
}

void String::initFromStringBuffer(StringBuffer* buffer) {
  if (!Application::nullCheck(buffer)) {
    initEmpty();
    return;
  }
  // Held to the buffer's capacity: a recorded length of 12 with a capacity of 10 copies 10
  // characters.
  int32_t n = std::clamp(buffer->m_length, 0, buffer->m_capacity);
  if (!takeStorage(this, static_cast<int64_t>(n) + 1, true)) return;
  // The buffer's storage may have moved while ours was allocated: read it now.
  n = std::min({length(), buffer->m_length, buffer->m_capacity});
  if (n > 0 && buffer->m_chars) memcpy(m_chars, buffer->m_chars, static_cast<size_t>(n) * sizeof(char16_t));
}

void String::copyFrom(String* other) {
  if (!Application::nullCheck(other)) {
    initEmpty();
    return;
  }
  // Passing false puts even a short copy in the data heap. The stored length already includes the
  // terminator, so nothing is added; a source that was never initialised counts as 1, the empty
  // text.
  if (!takeStorage(this, other->m_storedLength > 0 ? other->m_storedLength : 1, false)) return;
  if (length() > 0) memcpy(m_chars, unitsOf(other), static_cast<size_t>(length()) * sizeof(char16_t));
}

void String::initFromLatin1(ByteArray* bytes, int32_t offset, int32_t count) {
  if (!checkArrayRange(bytes, offset, count)) {
    initEmpty();
    return;
  }
  if (!takeStorage(this, static_cast<int64_t>(count) + 1, true) || count == 0) return;
  const int8_t* in = bytes->data() + offset;
  // Widened as unsigned, so the Java byte -23 becomes 0xE9.
  for (int32_t i = 0; i < count; ++i) m_chars[i] = static_cast<uint8_t>(in[i]);
}

void String::initFromBytes(ByteArray* bytes) {
  if (!Application::nullCheck(bytes)) {
    initEmpty();
    return;
  }
  initFromLatin1(bytes, 0, bytes->m_length);
}

void String::initFromBytesRange(ByteArray* bytes, int32_t offset, int32_t count) {
  initFromLatin1(bytes, offset, count);
}

// No encoding means Latin-1. The UTF-8 names match in any case, the other two only as written, so
// "sjis" is logged as unsupported and leaves the String empty.
void String::initFromBytesEncoding(ByteArray* bytes, int32_t offset, int32_t count, String* encoding) {
  if (!encoding) {
    initFromLatin1(bytes, offset, count);
  } else if (encoding->equalsIgnoreCaseCString("UTF-8") || encoding->equalsIgnoreCaseCString("UTF8")) {
    initFromUtf8(bytes, offset, count);
  } else if (encoding->equalsCString("ISO-8859-1")) {
    initFromLatin1(bytes, offset, count);
  } else if (encoding->equalsCString("SJIS")) {
    initFromSjis(bytes, offset, count);
  } else {
    g_DebugLog("String: unsupported encoding %s", encoding->toStdUtf8().c_str());
    initEmpty();
  }
}

void String::initFromBytesRangeEncoding(ByteArray* bytes, int32_t offset, int32_t count, String* encoding) {
  initFromBytesEncoding(bytes, offset, count, encoding);
}

void String::initFromBytesWithEncoding(ByteArray* bytes, String* encoding) {
  if (!Application::nullCheck(bytes)) {
    initEmpty();
    return;
  }
  initFromBytesEncoding(bytes, 0, bytes->m_length, encoding);
}

void String::initFromUtf8(ByteArray* bytes, int32_t offset, int32_t count) {
  if (!checkArrayRange(bytes, offset, count) || count == 0) {
    initEmpty();
    return;
  }
  // Decoded into native memory first: nothing allocates while the array's bytes are read.
  std::u16string text = decodeModifiedUtf8(reinterpret_cast<const uint8_t*>(bytes->data()) + offset, count);
  // The decoded text may be shorter than count, so its own size decides the length.
  initFromUnits(this, text.data(), static_cast<int64_t>(text.size()));
}

void String::initFromSjis(ByteArray* bytes, int32_t offset, int32_t count) {
  if (!checkArrayRange(bytes, offset, count) || count == 0) {
    initEmpty();
    return;
  }
  // Decoding goes to native memory, so the array is no longer needed when initFromUnits allocates.
  std::u16string text = decodeSjis(reinterpret_cast<const uint8_t*>(bytes->data()) + offset, count);
  initFromUnits(this, text.data(), static_cast<int64_t>(text.size()));
}

void String::initFromCString(const char* text) {
  if (!text) {
    reportNull();
    initEmpty();
    return;
  }
  // Each byte becomes one character; UTF-8 sequences are not decoded here.
  initFromNarrow(this, text, static_cast<int64_t>(strnlen(text, MAX_STORED_LENGTH)));
}

// ---- factories ----

String* String::fromCString(const char* text) {
  if (!text) {
    reportNull();
    return newString(0);
  }
  return newFromNarrow(text, strnlen(text, MAX_STORED_LENGTH));
}

String* String::fromWideString(const char16_t* text) {
  if (!text) {
    reportNull();
    return newString(0);
  }
  size_t n = 0;
  while (n < static_cast<size_t>(MAX_STORED_LENGTH) && text[n] != 0) ++n;
  return fromUtf16(std::u16string_view(text, n));
}

String* String::fromUtf16(std::u16string_view text) {
  std::u16string copy;
  // Copied out before newDefault, which may already move the text. An empty view may have a null
  // data pointer and is not looked at.
  const char16_t* units = text.empty() ? nullptr : stabilise(text.data(), text.size(), copy);
  String* s = newDefault<String>(ID_String);
  if (!s) return nullptr;
  initFromUnits(s, units, static_cast<int64_t>(text.size()));
  return s;
}

String* String::fromUtf8(std::string_view bytes) {
  // Uses the modified UTF-8 rules, so characters beyond 0xFFFF have to come as two three-byte
  // surrogates.
  std::u16string text = decodeModifiedUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return fromUtf16(text);
}

// The object is made before the range check, so a bad array or range gives an empty String, not
// null.
String* String::fromChars(CharArray* array, int32_t offset, int32_t count) {
  String* s = newDefault<String>(ID_String);
  if (!s) return nullptr;
  s->initFromCharArray(array, offset, count);
  return s;
}

// out must have room for NUMBER_TEXT_CAPACITY characters. The text gets no terminator; the
// returned length marks its end, and 0 means that it did not fit.
size_t String::formatLong(int64_t value, char* out) {
  std::to_chars_result r = std::to_chars(out, out + NUMBER_TEXT_CAPACITY, value);
  return r.ec == std::errc() ? static_cast<size_t>(r.ptr - out) : 0;
}

// Finite values have exactly six decimals, so 1.5 gives "1.500000". As in formatLong, no
// terminator is written and 0 means that the text did not fit.
size_t String::formatDouble(double value, char* out) {
  // printf would write nan/inf; Java's texts are the ones the rest of the system parses and shows.
  const char* special = nullptr;
  if (std::isnan(value)) special = "NaN";
  else if (std::isinf(value)) special = value > 0 ? "Infinity" : "-Infinity";
  if (special) {
    size_t n = strlen(special);
    memcpy(out, special, n);
    return n;
  }
  // to_chars is "%f" in the "C" locale, whatever the process locale says.
  std::to_chars_result r = std::to_chars(out, out + NUMBER_TEXT_CAPACITY, value, std::chars_format::fixed, 6);
  return r.ec == std::errc() ? static_cast<size_t>(r.ptr - out) : 0;
}

String* String::valueOfInt(int32_t value) { return valueOfLong(value); }

String* String::valueOfLong(int64_t value) {
  char text[NUMBER_TEXT_CAPACITY];
  return newFromNarrow(text, formatLong(value, text));
}

String* String::valueOfFloat(float value) { return valueOfDouble(value); }

String* String::valueOfDouble(double value) {
  char text[NUMBER_TEXT_CAPACITY];
  return newFromNarrow(text, formatDouble(value, text));
}

String* String::valueOfBoolean(bool value) { return value ? newFromNarrow("true", 4) : newFromNarrow("false", 5); }

String* String::valueOfChar(char16_t value) {
  String* s = newString(1);
  // The length is 0 when no storage was found, and then nothing may be written.
  if (s && s->length() == 1) s->m_chars[0] = value;
  return s;
}

String* String::valueOfChars(CharArray* array, int32_t offset, int32_t count) {
  if (!checkArrayRange(array, offset, count)) return newString(0);
  std::string text;
  const char16_t* in = array->data();
  for (int32_t i = 0; i < count; ++i) {
    // Only the low byte is kept, and the first one that is zero ends the text, so 0x0100 ends it
    // as well. The bytes are gathered in native memory before the String is allocated.
    char byte = static_cast<char>(in[offset + i] & 0xFF);
    if (byte == 0) break;
    text.push_back(byte);
  }
  return newFromNarrow(text.data(), text.size());
}

// Null becomes the text "null" and is not logged as an error.
String* String::valueOfObject(Object* object) {
  if (!object) return newFromNarrow("null", 4);
  if (!Application::nullCheck(object)) return nullptr;  // a freed object
  return object->toString();
}

String* String::substring(int32_t begin, int32_t end) {
  int32_t n = length();
  if (begin < 0 || end > n || begin > end) {
    reportRange(begin, end, n);
    // A bad range is logged and then clamped. With length 5, (3, 9) gives the two characters from
    // 3 to 5, and (4, 2) becomes (4, 4), the empty text.
    begin = std::clamp(begin, 0, n);
    end = std::clamp(end, begin, n);
  }
  return newFromString(this, begin, end - begin);
}

String* String::substringFrom(int32_t begin) { return substring(begin, length()); }

// Returns this object itself, not a copy, when other is null or empty.
String* String::concat(String* other) {
  if (!Application::nullCheck(other)) return this;
  if (other->length() == 0) return this;
  int32_t first = length();
  int32_t second = other->length();
  // Added in 64 bits, so a sum too large for a String reaches takeStorage unwrapped and is refused
  // there.
  String* s = newString(static_cast<int64_t>(first) + second);
  if (!s || s->length() == 0) return s;
  // Both sources are read after the allocation, which may have moved them.
  memcpy(s->m_chars, unitsOf(this), static_cast<size_t>(first) * sizeof(char16_t));
  memcpy(s->m_chars + first, unitsOf(other), static_cast<size_t>(second) * sizeof(char16_t));
  return s;
}

String* String::replace(char16_t oldChar, char16_t newChar) {
  // With nothing to change the same object is returned and no memory is used.
  if (oldChar == newChar || indexOf(oldChar, 0) < 0) return this;
  return mappedCopy(this, [=](char16_t c) { return c == oldChar ? newChar : c; });
}

String* String::toLowerCase() { return mappedCopy(this, toLowerCaseChar); }

String* String::toUpperCase() { return mappedCopy(this, toUpperCaseChar); }

// Drops every unit up to 32 at both ends, control characters included. " ab " leaves begin 1 and
// end 3, so two characters are copied; text with nothing to drop returns itself.
String* String::trim() {
  const char16_t* u = unitsOf(this);
  int32_t begin = 0;
  int32_t end = length();
  while (begin < end && u[begin] <= 32) ++begin;
  while (end > begin && u[end - 1] <= 32) --end;
  if (begin == 0 && end == length()) return this;
  return newFromString(this, begin, end - begin);
}

// ---- queries ----

int32_t String::compareTo(String* other) {
  if (!Application::nullCheck(other)) return m_storedLength;
  const char16_t* a = unitsOf(this);
  const char16_t* b = unitsOf(other);
  int32_t n = std::min(m_storedLength, other->m_storedLength);
  for (int32_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return static_cast<int32_t>(a[i]) - static_cast<int32_t>(b[i]);
  // Reached when all shared units are equal, for instance when one text continues with a zero
  // character after the other has ended.
  return m_storedLength - other->m_storedLength;
}

// The test for text[i] == 0 comes first, so a shorter C string is not read past its end; the last
// line then makes sure that it is not longer either.
bool String::equalsCString(const char* text) {
  if (!text) return false;
  const char16_t* u = unitsOf(this);
  int32_t n = length();
  for (int32_t i = 0; i < n; ++i)
    if (text[i] == 0 || u[i] != static_cast<uint8_t>(text[i])) return false;
  return text[n] == 0;
}

// Unlike compareTo, a null argument is just unequal and is not logged.
bool String::equalsIgnoreCase(String* other) {
  if (!other || other->length() != length()) return false;
  const char16_t* a = unitsOf(this);
  const char16_t* b = unitsOf(other);
  for (int32_t i = 0; i < length(); ++i)
    if (lowerByte(a[i]) != lowerByte(b[i])) return false;
  return true;
}

bool String::equalsIgnoreCaseCString(const char* text) {
  if (!text) return false;
  const char16_t* u = unitsOf(this);
  int32_t n = length();
  for (int32_t i = 0; i < n; ++i)
    if (text[i] == 0 || lowerByte(u[i]) != lowerByte(static_cast<uint8_t>(text[i]))) return false;
  return text[n] == 0;
}

bool String::regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset, int32_t len) {
  if (!Application::nullCheck(other)) return false;
  if (toffset < 0 || ooffset < 0) return false;
  // The terminators count: a region may end on them, never beyond.
  if (toffset > static_cast<int64_t>(m_storedLength) - len) return false;
  if (ooffset > static_cast<int64_t>(other->m_storedLength) - len) return false;
  const char16_t* a = unitsOf(this) + toffset;
  const char16_t* b = unitsOf(other) + ooffset;
  for (int32_t i = 0; i < len; ++i) {
    if (a[i] == b[i]) continue;
    // Equality in either case mapping is enough, and the mappings look at the low byte alone.
    if (ignoreCase && (upperByte(a[i]) == upperByte(b[i]) || lowerByte(a[i]) == lowerByte(b[i]))) continue;
    return false;
  }
  return true;
}

bool String::startsWith(String* prefix) {
  if (!prefix || prefix->length() > length()) return false;
  return memcmp(unitsOf(this), unitsOf(prefix), static_cast<size_t>(prefix->length()) * sizeof(char16_t)) == 0;
}

bool String::startsWithAt(String* prefix, int32_t toffset) {
  // toffset may equal length(), where only an empty prefix matches.
  if (toffset < 0 || toffset >= m_storedLength || !prefix) return false;
  int32_t n = prefix->length();
  if (static_cast<int64_t>(toffset) + n > length()) return false;
  return memcmp(unitsOf(this) + toffset, unitsOf(prefix), static_cast<size_t>(n) * sizeof(char16_t)) == 0;
}

bool String::endsWith(String* suffix) {
  if (!suffix) return false;
  // A suffix longer than this String makes the offset negative, which startsWithAt refuses. For
  // "abcd" and "cd" the offset is 2.
  return startsWithAt(suffix, length() - suffix->length());
}

// A negative start counts as 0. The terminator is not searched, unlike in lastIndexOfFrom, and a
// ch above 0xFFFF matches no unit.
int32_t String::indexOf(int32_t ch, int32_t fromIndex) {
  const char16_t* u = unitsOf(this);
  for (int32_t i = std::max(fromIndex, 0); i < length(); ++i)
    if (u[i] == ch) return i;
  return -1;
}

int32_t String::lastIndexOf(int32_t ch) { return lastIndexOfFrom(ch, length()); }

int32_t String::lastIndexOfFrom(int32_t ch, int32_t fromIndex) {
  // The search starts at the terminator's position at most (so a search for 0 finds it).
  const char16_t* u = unitsOf(this);
  // A negative fromIndex skips the loop and gives -1.
  for (int32_t i = std::min(fromIndex, length()); i >= 0; --i)
    if (u[i] == ch) return i;
  return -1;
}

int32_t String::indexOfString(String* string, int32_t fromIndex) {
  if (!Application::nullCheck(string)) return -1;
  int32_t n = length();
  int32_t m = string->length();
  fromIndex = std::max(fromIndex, 0);
  if (m == 1) return indexOf(unitsOf(string)[0], fromIndex);
  // An empty text is found at the start position, held to the end: searching "abc" from 10 gives
  // 3.
  if (m == 0) return std::min(fromIndex, n);
  const char16_t* u = unitsOf(this);
  const char16_t* v = unitsOf(string);
  // When the text sought is longer than this String, n - m is negative and the loop does not run.
  for (int32_t i = fromIndex; i <= n - m; ++i)
    if (memcmp(u + i, v, static_cast<size_t>(m) * sizeof(char16_t)) == 0) return i;
  return -1;
}

int32_t String::indexOfStr(String* string) { return indexOfString(string, 0); }

// Both ranges are checked before anything is written, so a rejected call leaves dst untouched.
void String::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  if (!Application::nullCheck(dst)) return;
  int32_t n = length();
  if (srcBegin < 0 || srcEnd > n || srcBegin > srcEnd) {
    reportRange(srcBegin, srcEnd, n);
    return;
  }
  int32_t count = srcEnd - srcBegin;
  if (!dst->holdsRange(dstBegin, count)) {
    reportRange(dstBegin, static_cast<int64_t>(dstBegin) + count, dst->m_length);
    return;
  }
  if (count > 0) memmove(dst->data() + dstBegin, unitsOf(this) + srcBegin, static_cast<size_t>(count) * sizeof(char16_t));
}

CharArray* String::toCharArray() {
  CharArray* array = CharArray::create(length());
  if (!array) return nullptr;
  // Taken after the allocation, as is the pointer to the characters. The smaller length protects
  // both sides, and the terminator is not copied.
  int32_t n = std::min(array->m_length, length());
  if (n > 0) memcpy(array->data(), unitsOf(this), static_cast<size_t>(n) * sizeof(char16_t));
  return array;
}

ByteArray* String::getBytes() {
  ByteArray* array = ByteArray::create(length());
  if (!array) return nullptr;
  int32_t n = std::min(array->m_length, length());
  const char16_t* u = unitsOf(this);
  int8_t* out = array->data();
  // Keeps the low byte only: 0x20AC is written as 0xAC.
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<int8_t>(u[i] & 0xFF);
  return array;
}

// Only the two UTF-8 names are supported; any other encoding gives null without a log entry.
ByteArray* String::getBytesEncoding(String* encoding) {
  if (!Application::nullCheck(encoding)) return nullptr;
  if (encoding->equalsIgnoreCaseCString("UTF-8") || encoding->equalsIgnoreCaseCString("UTF8")) return toUtf8();
  return nullptr;
}

ByteArray* String::toUtf8() {
  size_t size = encodeModifiedUtf8(unitsOf(this), length(), nullptr);
  // A character can take three bytes, so the size may exceed what an array length can hold even
  // though the String itself fits.
  if (size > static_cast<size_t>(INT32_MAX)) {
    g_DebugLog("String: UTF-8 form of %d characters too long", length());
    return nullptr;
  }
  ByteArray* array = ByteArray::create(static_cast<int32_t>(size));
  // An array of another length than requested is returned unfilled, as the second pass would write
  // size bytes whatever its length.
  if (!array || static_cast<size_t>(array->m_length) != size) return array;
  // The characters are fetched again here, because creating the array may have moved them.
  if (size > 0) encodeModifiedUtf8(unitsOf(this), length(), array->data());
  return array;
}

ByteArray* String::toCString() {
  ByteArray* array = ByteArray::create(length() + 1);
  if (!array) return nullptr;
  // One element is held back for the terminator. The loop does not write it, so it relies on the
  // array being created with zeroed elements.
  int32_t n = std::min(array->m_length - 1, length());
  const char16_t* u = unitsOf(this);
  int8_t* out = array->data();
  for (int32_t i = 0; i < n; ++i) out[i] = static_cast<int8_t>(u[i] & 0xFF);
  return array;
}

// ---- native helpers ----

std::u16string String::toUtf16() const { return std::u16string(unitsOf(this), static_cast<size_t>(length())); }

std::string String::toLatin1() const {
  const char16_t* u = unitsOf(this);
  std::string out(static_cast<size_t>(length()), '\0');
  for (int32_t i = 0; i < length(); ++i) out[static_cast<size_t>(i)] = static_cast<char>(u[i] & 0xFF);
  return out;
}

// Produces standard UTF-8, unlike toUtf8: zero takes a single byte and a surrogate pair is joined
// into one four-byte sequence.
std::string String::toStdUtf8() const {
  const char16_t* u = unitsOf(this);
  int32_t n = length();
  std::string out;
  out.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    uint32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra ++i steps over the
      // second half of the pair.
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00u);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Covers ASCII and the Latin-1 letters, where the cases lie 32 apart: 0xE9 becomes 0xC9. 0xDF,
// 0xFF and everything above are returned unchanged.
char16_t String::toUpperCaseChar(char16_t ch) {
  if ((ch >= 0x61 && ch <= 0x7A) || (ch >= 0xE0 && ch <= 0xFE)) return static_cast<char16_t>(ch - 32);
  return ch;
}

// The reverse shift over the matching ranges: 0xC9 becomes 0xE9, and 0xDF stays as it is.
char16_t String::toLowerCaseChar(char16_t ch) {
  if ((ch >= 0x41 && ch <= 0x5A) || (ch >= 0xC0 && ch <= 0xDE)) return static_cast<char16_t>(ch + 32);
  return ch;
}
