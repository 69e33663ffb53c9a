// cGame: the string table, the text package and the text formatting.
//
// Both data forms are read whole into memory and checked before anything is kept: a string table
// that ends early stays unset, a text package whose count or offsets do not fit its bytes stays
// empty. Texts are decoded once into the cache after loading; screens never decode while painting.
#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_InputStream.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Application.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace {

// Loads the string table and the text package into memory and turns their bytes into String
// objects. Both loaders pull the stream through readWhole, check the lengths they find against the
// bytes they got, and set the new data in GameStatics last. The package steps depend on their
// order: loadTextPackage keeps offsets and raw bytes, cacheAllTexts decodes them and drops the raw
// form, and from then on textOf answers from the cache. The two formatting functions at the end
// change no shared state.
GameStatics& S() { return gameStatics(); }

String* constant(int32_t n) { return StaticClass::getConstantString(n); }

constexpr int32_t READ_CHUNK = 4096;
// No text package or string table comes near this; a stream longer than it is no such data.
constexpr int32_t MAX_WHOLE_READ = 1 << 24;

// The rest of the stream, or null on a failure or when it exceeds limit bytes.
ByteArray* readWhole(java_io_InputStream* in, int32_t limit) {
  if (!in) return nullptr;
  ByteArray* buffer = newArray<ByteArray>(READ_CHUNK);
  int32_t used = 0;
  while (buffer) {
    // A full buffer has to grow before the next read: asking for zero bytes would return 0, which
    // the n <= 0 test takes for the end of the stream.
    if (used == buffer->m_length) {
      if (used >= limit) {
        g_DebugLog("cGame: data longer than %d bytes", limit);
        return nullptr;
      }
      const int64_t grown = int64_t{used} * 2 > limit ? limit : int64_t{used} * 2;
      ByteArray* bigger = newArray<ByteArray>(grown);
      if (!bigger) return nullptr;
      for (int32_t i = 0; i < used; ++i) bigger->data()[i] = buffer->data()[i];
      buffer = bigger;
    }
    const int32_t n = in->readRange(buffer, used, buffer->m_length - used);
    // The exception is examined before n, since a failed read leaves no usable count. Anything but
    // EOFException discards what was read so far, so callers get complete data or null.
    if (Application::checkPending(0)) {
      // The archive's resource streams answer the end with EOFException.
      const bool end = Object::isInstanceOf(Application::getPendingException(), ID_java_io_EOFException);
      Application::clearPendingException();
      if (end) break;
      g_DebugLog("cGame: read failure");
      return nullptr;
    }
    if (n <= 0) break;
    used += n;
  }
  if (!buffer) return nullptr;
  if (used == buffer->m_length) return buffer;
  ByteArray* exact = newArray<ByteArray>(used);
  if (!exact) return nullptr;
  for (int32_t i = 0; i < used; ++i) exact->data()[i] = buffer->data()[i];
  return exact;
}

int32_t u8At(ByteArray* b, int32_t at) { return b->data()[at] & 0xFF; }

// Little-endian: the bytes 2C 01 00 00 give 44 + 1 * 256 = 300. A top byte of 0x80 or more makes
// the result negative, so loadTextPackage has to refuse negative values.
int32_t intAt(ByteArray* b, int32_t at) {
  return static_cast<int32_t>(static_cast<uint32_t>(u8At(b, at)) | static_cast<uint32_t>(u8At(b, at + 1)) << 8 |
                              static_cast<uint32_t>(u8At(b, at + 2)) << 16 | static_cast<uint32_t>(u8At(b, at + 3)) << 24);
}

String* stringOfBytes(ByteArray* bytes, int32_t offset, int32_t count, String* encoding) {
  String* s = newDefault<String>(ID_String);
  if (!s) return nullptr;
  s->initFromBytesEncoding(bytes, offset, count, encoding);
  return s;
}

// The cache must go too: textOf looks there first and would otherwise keep serving the old
// package.
void clearPackage() {
  S().cGame_textCount = 0;
  S().cGame_textOffsets = nullptr;
  S().cGame_textBytes = nullptr;
  S().cGame_textCache = nullptr;
}

// The digits of v (0..999) after the pad text that makes them three.
String* block(int32_t v) {
  String* digits = String::valueOfInt(v);
  if (v >= 100) return digits;
  String* pad = constant(v < 10 ? cGame::PAD_TWO_ZEROS_TEXT : cGame::PAD_ZERO_TEXT);
  return pad ? pad->concat(digits) : digits;
}

}  // namespace

void cGame::staticInitTexts() { S().cGame_textEncoding = constant(UTF8_ENCODING_TEXT); }

// Does nothing once a table is set. The data is one count byte, then a length byte and that many
// bytes per entry, so at most 255 entries of 255 bytes. Entries stay raw; packString decodes them
// on request.
void cGame::loadStringTable(String* fileName) {
  if (S().cGame_stringTable) return;
  // Read through a stream of its own: the open pack stream and its position stay as they are.
  java_io_InputStream* in = openPackStream(fileName);
  if (!in) {
    g_DebugLog("cGame::loadStringTable: no string table");
    return;
  }
  ByteArray* whole = readWhole(in, MAX_WHOLE_READ);
  in->close();
  if (Application::checkPending(0)) Application::clearPendingException();
  if (!whole || whole->m_length < 1) {
    g_DebugLog("cGame::loadStringTable: no string table");
    return;
  }
  const int32_t count = u8At(whole, 0);
  ObjectArray* table = newObjectArray(count, ID_ByteArray);
  if (!table) return;
  int32_t at = 1;
  for (int32_t i = 0; i < count; ++i) {
    // -1 marks a missing length byte. With 10 bytes in all and at = 7, two bytes can follow the
    // length byte, so a length of 2 fits exactly and 3 is refused.
    const int32_t length = at < whole->m_length ? u8At(whole, at) : -1;
    if (length < 0 || length > whole->m_length - at - 1) {
      g_DebugLog("cGame::loadStringTable: table cut short");
      return;
    }
    at += 1;
    ByteArray* bytes = newArray<ByteArray>(length);
    if (!bytes) return;
    for (int32_t k = 0; k < length; ++k) bytes->data()[k] = whole->data()[at + k];
    at += length;
    table->data()[i] = bytes;
  }
  // Set only after the last entry, so after a failure a later call can try again.
  S().cGame_stringTable = table;
}

String* cGame::getPackString(int32_t type) {
  String* text = packString(type);
  if (UsageRecorder::on())
    UsageRecorder::report({UsageRequest::PACK_STRING, -1, type, -1, -1, text && text->length() > 0});
  return text;
}

String* cGame::packString(int32_t type) {
  ObjectArray* table = S().cGame_stringTable;
  if (!table || type < 0 || type >= table->m_length) return constant(EMPTY_TEXT);
  auto* bytes = static_cast<ByteArray*>(table->data()[type]);
  if (!bytes) return constant(EMPTY_TEXT);
  return stringOfBytes(bytes, 0, bytes->m_length, constant(UTF8_ENCODING_TEXT));
}

// Layout: a four-byte count n, n four-byte end offsets, then the text bytes from which the offsets
// count. Returns the bytes used, or 0 on failure. With n = 2 and ends 5 and 9, base is 12, the
// texts are bytes 0 to 4 and 5 to 8, and the result is 21.
int32_t cGame::loadTextPackage(java_io_InputStream* in) {
  clearPackage();
  ByteArray* whole = readWhole(in, MAX_WHOLE_READ);
  if (!whole || whole->m_length < 4) {
    g_DebugLog("cGame::loadTextPackage: no text package");
    return 0;
  }
  const int32_t n = intAt(whole, 0);
  // Dividing the room instead of multiplying n means a huge count cannot overflow; past this test,
  // base lies within the data.
  if (n < 0 || n > (whole->m_length - 4) / 4) {
    g_DebugLog("cGame::loadTextPackage: bad text count %d", n);
    return 0;
  }
  const int32_t base = 4 + 4 * n;
  // One entry more than there are texts, so text i runs from entry i to entry i + 1. Entry 0 is
  // not written and relies on the new array being zeroed.
  IntArray* offsets = newArray<IntArray>(int64_t{n} + 1);
  if (!offsets) return 0;
  int32_t previous = 0;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t end = intAt(whole, 4 + 4 * i);
    // Equal ends make an empty text; an end that goes back would give textOf a negative length.
    if (end < previous || end > whole->m_length - base) {
      g_DebugLog("cGame::loadTextPackage: bad offset of text %d", i);
      return 0;
    }
    offsets->data()[i + 1] = end;
    previous = end;
  }
  ByteArray* bytes = newArray<ByteArray>(previous);
  if (!bytes) return 0;
  for (int32_t i = 0; i < previous; ++i) bytes->data()[i] = whole->data()[base + i];
  S().cGame_textCount = n;
  S().cGame_textOffsets = offsets;
  S().cGame_textBytes = bytes;
  S().cGame_streamBytesRead += base + previous;
  return base + previous;
}

String* cGame::getText(int32_t id) {
  String* text = textOf(id);
  if (UsageRecorder::on()) UsageRecorder::report({UsageRequest::TEXT, -1, id, -1, -1, text && text->length() > 0});
  return text;
}

// Without a cache it decodes from the package bytes, which is how cacheAllTexts gets its strings.
// Unknown ids, an unloaded package and empty texts give null rather than an empty string, so
// callers must expect it.
String* cGame::textOf(int32_t id) {
  ObjectArray* cache = S().cGame_textCache;
  if (cache) return id >= 0 && id < cache->m_length ? static_cast<String*>(cache->data()[id]) : nullptr;
  IntArray* offsets = S().cGame_textOffsets;
  ByteArray* bytes = S().cGame_textBytes;
  if (!offsets || !bytes || id < 0 || id >= offsets->m_length - 1) return nullptr;
  const int32_t start = offsets->data()[id];
  const int32_t end = offsets->data()[id + 1];
  if (start == end) return nullptr;
  String* encoding = S().cGame_textEncoding;
  if (encoding && encoding->equals(constant(UTF8_ENCODING_TEXT))) return decodeUtf8(bytes, start, end - start);
  return stringOfBytes(bytes, start, end - start, encoding);
}

// Accepts forms of one to three bytes: E2 82 AC becomes 2 << 12 | 2 << 6 | 0x2C = 0x20AC. A byte
// that fits none of them, such as a stray continuation byte, makes the whole result EMPTY_TEXT,
// not a partial text.
String* cGame::decodeUtf8(ByteArray* bytes, int32_t start, int32_t length) {
  if (!bytes || start < 0 || length < 0 || start > bytes->m_length - length) {
    g_DebugLog("cGame::decodeUtf8: range outside the bytes");
    return constant(EMPTY_TEXT);
  }
  CharArray* chars = newArray<CharArray>(length);
  if (!chars) return constant(EMPTY_TEXT);
  // Nothing allocates in the loop: both payloads stay where they are.
  const int8_t* in = bytes->data();
  char16_t* out = chars->data();
  int32_t pos = start;
  const int32_t end = start + length;
  int32_t n = 0;
  auto continuation = [&](int32_t at) { return (in[at] & 0xC0) == 0x80; };
  while (pos < end) {
    const int32_t b = in[pos] & 0xFF;
    if (b < 0x80) {
      out[n++] = static_cast<char16_t>(b);
      pos += 1;
    } else if ((b & 0xE0) == 0xE0 && pos + 2 < end && continuation(pos + 1) && continuation(pos + 2)) {
      out[n++] = static_cast<char16_t>((b & 0x0F) << 12 | (in[pos + 1] & 0x3F) << 6 | (in[pos + 2] & 0x3F));
      pos += 3;
    } else if ((b & 0xC0) == 0xC0 && pos + 1 < end && continuation(pos + 1)) {
      out[n++] = static_cast<char16_t>((b & 0x1F) << 6 | (in[pos + 1] & 0x3F));
      pos += 2;
    } else {
      return constant(EMPTY_TEXT);
    }
  }
  return String::fromChars(chars, 0, n);
}

void cGame::cacheAllTexts() {
  const int32_t n = S().cGame_textCount;
  ObjectArray* cache = newObjectArray(n, ID_String);
  if (!cache) {
    clearPackage();
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    String* text = getText(i);
    cache->data()[i] = text;
  }
  S().cGame_textOffsets = nullptr;
  S().cGame_textBytes = nullptr;
  // Set only after the loop: with the cache in place earlier, textOf would return its unfilled
  // entries instead of decoding.
  S().cGame_textCache = cache;
}

void cGame::unloadTextPackage() { clearPackage(); }

// The old package is dropped first, so a missing or bad item leaves no texts at all rather than
// the former ones.
void cGame::loadTextPackageFromPack(String* pack, int32_t item) {
  unloadTextPackage();
  S().cGame_packMode = PACK_MODE_ARCHIVE;
  openPack(pack, nullptr, 0);
  // The item is read whole (decoded when compressed): the package cannot read past its item.
  ByteArray* data = readPackItem(item);
  resetPackStream();
  if (data) {
    auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
    if (in) {
      in->init(data);
      loadTextPackage(in);
    }
  } else {
    g_DebugLog("cGame::loadTextPackageFromPack: no item %d", item);
  }
  cacheAllTexts();
}

// Puts arguments in place of %s0 to %s9: "%s1 of %s0" with 8 and 3 gives "3 of 8". The search goes
// on at from, while copied marks the end of the text already taken over, so a skipped placeholder
// travels along with the next piece. Inserted arguments are not searched again.
String* cGame::formatText(String* text, ObjectArray* args) {
  if (!text) return nullptr;
  if (text->indexOf('%') < 0) return text;
  const int32_t length = text->length();
  StringBuffer* result = StringBuffer::create(length + 16);
  if (!result) return text;
  int32_t copied = 0;
  int32_t from = 0;
  for (;;) {
    const int32_t i = text->indexOf('%', from);
    if (i < 0 || i == length - 1) break;
    const char16_t next = String::charAt(text, i + 1);
    const char16_t digit = i + 2 < length ? String::charAt(text, i + 2) : u'\0';
    if (next != u's' || digit < u'0' || digit > u'9') {
      from = i + 1;
      continue;
    }
    const int32_t d = digit - u'0';
    from = i + 3;
    // A placeholder without its argument stays as written.
    if (!args || d >= args->m_length) continue;
    result->appendString(text->substring(copied, i));
    result->appendObject(args->data()[d]);
    copied = i + 3;
  }
  result->appendString(text->substring(copied, length));
  return result->toString();
}

String* cGame::formatNumberWithSeparators(int32_t value, int32_t language, String* separator) {
  if (value < 1000) return String::valueOfInt(value);
  String* none = constant(EMPTY_TEXT);
  String* given = separator ? separator : none;
  String* sep = nullptr;
  switch (language) {
    case 0: case 7: case 8: case 9: sep = constant(THOUSANDS_COMMA_TEXT); break;
    case 1: case 5: sep = constant(THOUSANDS_DOT_TEXT); break;
    // In these languages the given separator starts at 10000; four-digit values are joined with
    // EMPTY_TEXT.
    case 2: case 4: case 6: case 10: sep = value >= 10000 ? given : none; break;
    case 3: case 12: case 13: sep = given; break;
    case 11: case 14: sep = value >= 10000 ? constant(THOUSANDS_DOT_TEXT) : none; break;
    default: return String::valueOfInt(value);
  }
  String* result = none;
  // g is the next group to write, q what remains above it. 1234567 starts with 567 and 1234, then
  // gives 234 and 1. Lower groups pass through block to keep their leading zeros; the topmost,
  // here 1, goes in front unpadded.
  int32_t g = value % 1000;
  int32_t q = value / 1000;
  for (;;) {
    if (g == 0 && q == 0) break;
    result = block(g)->concat(result);
    g = q % 1000;
    q = q / 1000;
    if (q != 0) {
      result = sep->concat(result);
      continue;
    }
    if (g != 0) result = String::valueOfInt(g)->concat(sep)->concat(result);
    break;
  }
  return result;
}
