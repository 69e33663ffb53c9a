// cGame: the resource-pack reader (see cGame.h for the format and what bad data gives).
#include "classlib/io/java_io_ByteArrayInputStream.h"
#include "classlib/io/java_io_InputStream.h"
#include "game/GameArrays.h"
#include "game/GameStatics.h"
#include "game/flow/cGame.h"
#include "game/support/UsageRecorder.h"
#include "runtime/Application.h"
#include "runtime/Class.h"
#include "runtime/CompiledCode.h"
#include "runtime/DebugLog.h"
#include "runtime/JavaArray.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "runtime/StringBuffer.h"

namespace {

// Reads numbered items from resource packs, which are archive files or a byte array in memory.
// openPack checks the header and loads part 0's offset table; selectPackItem then finds an item's
// part, reopens the stream if needed, seeks and takes the type byte, and the item readers fetch
// what follows. The state sits in the statics, and cGame_packPosition has to match the bytes
// consumed since the stream was opened, as seeking depends on it. Set cGame_packMode before
// openPack, which picks its source by it. A closed stream is normal between items.
constexpr int32_t SKIP_CHUNK = 256;
constexpr int32_t LANGUAGE_COUNT = PackTables::LANGUAGE_COUNT;
constexpr const auto& LANGUAGE_PACK_NAMES = PackTables::LANGUAGE_PACK_NAMES;

GameStatics& S() { return gameStatics(); }

// A failure the pack reader takes as the end of its input: logged and cleared.
bool failed(const char* where) {
  if (!Application::checkPending(0)) return false;
  g_DebugLog("%s: stream failure", where);
  Application::clearPendingException();
  return true;
}

// Reads up to len bytes into buf[off..]; the count read (short at the end or on a failure).
int32_t readInto(ByteArray* buf, int32_t off, int32_t len) {
  int32_t done = 0;
  // readRange may hand over fewer bytes than asked, so the loop goes on until len is reached or a
  // call brings nothing. Moving the position is left to the callers.
  while (done < len) {
    java_io_InputStream* in = S().cGame_packStream;
    if (!in) break;
    const int32_t n = in->readRange(buf, off + done, len - done);
    if (failed("cGame::readPackBytes") || n <= 0) break;
    done += n;
  }
  return done;
}

void invalidatePack(const char* why) {
  g_DebugLog("cGame::openPack: %s", why);
  S().cGame_packValid = 0;
  cGame::closePackStream();
}

int32_t first(int32_t part) {
  ShortArray* firsts = S().cGame_packPartFirstItem;
  return firsts && part >= 0 && part < firsts->m_length ? firsts->data()[part] : 0;
}

// The header of part 0, checked: counts, rising first items, one part in memory.
bool readHeader() {
  // Both counts are little-endian shorts: bytes 10, 0, 2, 0 mean 10 items in 2 parts. A count with
  // its top bit set turns negative in the cast and is refused below.
  const int32_t lo = cGame::readPackByte(), hi = cGame::readPackByte();
  const int32_t parts0 = cGame::readPackByte(), parts1 = cGame::readPackByte();
  if (lo < 0 || hi < 0 || parts0 < 0 || parts1 < 0) return false;
  const int16_t items = static_cast<int16_t>(lo | hi << 8);
  const int16_t parts = static_cast<int16_t>(parts0 | parts1 << 8);
  S().cGame_packItemCount = items;
  S().cGame_packPartCount = parts;
  if (items < 0 || parts < 1) return false;
  // In memory mode openPackStream ignores the file name and would give the same array for a second
  // part, so such a part could not be reached.
  if (S().cGame_packMode == cGame::PACK_MODE_MEMORY && parts > 1) return false;
  ShortArray* firsts = newArray<ShortArray>(parts);
  if (!firsts) return false;
  S().cGame_packPartFirstItem = firsts;
  int32_t previous = 0;
  for (int32_t p = 0; p < parts; ++p) {
    const int32_t a = cGame::readPackByte(), b = cGame::readPackByte();
    if (a < 0 || b < 0) return false;
    const int16_t value = static_cast<int16_t>(a | b << 8);
    // Equal neighbours pass and describe an empty part: with 10 items the table 0, 4, 4 is
    // accepted, while 0, 4, 3 and 0, 4, 11 are refused. selectPackItem's search relies on this
    // order.
    if ((p == 0 && value != 0) || value < previous || value > items) return false;
    S().cGame_packPartFirstItem->data()[p] = value;
    previous = value;
  }
  return true;
}

bool reopenWholePack() {
  String* name = S().cGame_packName;
  // The name is cleared first because openPack returns at once for an equal name. The mode turns
  // to archive, so a pack that began in memory is read from its file from here on.
  S().cGame_packName = nullptr;
  S().cGame_packMode = cGame::PACK_MODE_ARCHIVE;
  cGame::openPack(name, nullptr, 0);
  return S().cGame_packValid && S().cGame_packStream;
}

bool reopenPart(int32_t part) {
  String* fileName = cGame::packPartName(S().cGame_packName, part);
  java_io_InputStream* in = fileName ? cGame::openPackStream(fileName) : nullptr;
  S().cGame_packStream = in;
  S().cGame_packPosition = 0;
  if (!in) g_DebugLog("cGame::selectPackItem: part %d is missing", part);
  return in != nullptr;
}

}  // namespace

String* cGame::packPartName(String* name, int32_t part) {
  if (!name || part <= 0) return name;
  StringBuffer* b = StringBuffer::create(name->length() + 8);
  if (!b) return nullptr;
  b->appendString(name);
  b->appendString(StaticClass::getConstantString(PART_SEPARATOR_TEXT));
  b->appendInt(part);
  return b->toString();
}

java_io_InputStream* cGame::openPackStream(String* fileName) {
  const int32_t mode = S().cGame_packMode;
  if (mode == PACK_MODE_ARCHIVE) {
    if (!fileName) return nullptr;
    java_io_InputStream* in = Class::getResourceAsStream(fileName);
    if (failed("cGame::openPackStream")) return nullptr;
    return in;
  }
  if (mode == PACK_MODE_MEMORY) {
    ByteArray* data = S().cGame_packData;
    const int32_t offset = S().cGame_packDataOffset;
    if (!data || offset < 0 || offset > data->m_length) return nullptr;
    auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
    if (!in) return nullptr;
    in->initWithRange(data, offset, data->m_length - offset);
    return in;
  }
  return nullptr;
}

void cGame::openPack(String* name, ByteArray* data, int32_t dataOffset) {
  String* open = S().cGame_packName;
  if (open && name && open->equals(name)) return;
  closePackStream();
  if (S().cGame_packMode == PACK_MODE_MEMORY) S().cGame_packData = nullptr;
  S().cGame_packName = name;
  S().cGame_packData = data;
  S().cGame_packDataOffset = dataOffset;
  S().cGame_packValid = 0;
  S().cGame_packPartOffsets = nullptr;
  java_io_InputStream* in = openPackStream(name);
  S().cGame_packStream = in;
  S().cGame_packPosition = 0;
  if (!in) {
    invalidatePack("no such pack");
    return;
  }
  if (!readHeader()) {
    invalidatePack("bad pack header");
    return;
  }
  // Both values are set before the table is read: readPackPartOffsets works on the current part
  // and withdraws the valid mark itself when the table is bad.
  S().cGame_packValid = 1;
  S().cGame_packCurrentPart = 0;
  readPackPartOffsets();
}

void cGame::readPackPartOffsets() {
  const int32_t part = S().cGame_packCurrentPart;
  // The last part has no successor and runs up to the item count. With 10 items and first items 0
  // and 6, part 0 holds 6 and part 1 holds 4.
  const int32_t n = part == S().cGame_packPartCount - 1 ? S().cGame_packItemCount - first(part)
                                                        : first(part + 1) - first(part);
  // There is one offset more than items, so the last item also finds its end in the next entry.
  IntArray* offsets = n >= 0 ? newArray<IntArray>(n + 1) : nullptr;
  S().cGame_packPartOffsets = offsets;
  if (!offsets) {
    invalidatePack("bad part table");
    return;
  }
  for (int32_t i = 0; i <= n; ++i) {
    int32_t b[4];
    for (int32_t& v : b) v = readPackByte();
    if (b[0] < 0 || b[1] < 0 || b[2] < 0 || b[3] < 0) {
      invalidatePack("offset table cut short");
      return;
    }
    S().cGame_packPartOffsets->data()[i] = b[0] | b[1] << 8 | b[2] << 16 | static_cast<int32_t>(static_cast<uint32_t>(b[3]) << 24);
  }
}

// Places the stream on an item's payload and returns the payload's length, or -1 when the item
// cannot be reached. The type and the compressed flag go into the statics; an item of size 0 has
// no type byte and leaves the old type in place.
int32_t cGame::selectPackItem(int32_t item) {
  if (!S().cGame_packValid) return -1;
  if (item < 0 || item >= S().cGame_packItemCount) {
    g_DebugLog("cGame::selectPackItem: no item %d", item);
    return -1;
  }
  // Searching from the end passes over empty parts: with first items 0, 4, 4, item 4 lands in part
  // 2 and item 3 in part 0.
  int32_t p = S().cGame_packPartCount - 1;
  while (p >= 0 && first(p) > item) --p;
  if (p < 0) return -1;
  if (p != S().cGame_packCurrentPart) {
    S().cGame_packCurrentPart = p;
    closePackStream();
    if (S().cGame_packMode == PACK_MODE_MEMORY) S().cGame_packData = nullptr;
    if (p >= 1) {
      if (!reopenPart(p)) {
        // cGame_packPartOffsets still holds the former part's table here. Keeping p as the current
        // part would pair that table with the new part's stream on the next call.
        S().cGame_packCurrentPart = -1;  // the next item opens its part afresh
        return -1;
      }
      readPackPartOffsets();
    } else if (!reopenWholePack()) {
      return -1;
    }
  } else if (!S().cGame_packStream) {
    if (p >= 1 ? !reopenPart(p) : !reopenWholePack()) return -1;
  }
  if (!S().cGame_packValid || !S().cGame_packStream) return -1;
  IntArray* offsets = S().cGame_packPartOffsets;
  const int32_t k = item - first(p);
  if (!offsets || k < 0 || k + 1 >= offsets->m_length) return -1;
  const int32_t start = offsets->data()[k];
  // 64 bits keep the subtraction from overflowing on wild offsets, such as 2147483647 minus -1.
  const int64_t size = int64_t{offsets->data()[k + 1]} - start;
  if (start < 0 || size < 0 || size > INT32_MAX) {
    g_DebugLog("cGame::selectPackItem: item %d has bad offsets", item);
    return -1;
  }
  seekPack(start);
  // Both tests are needed: a failed skip closes the stream and sets the position to 0, which would
  // match an item that starts at 0.
  if (!S().cGame_packStream || S().cGame_packPosition != start) return -1;
  S().cGame_packItemCompressed = 0;
  if (size < 1) return static_cast<int32_t>(size);
  const int32_t h = readPackByte();
  if (h < 0) {
    closePackStream();
    return -1;
  }
  S().cGame_packItemType = h;
  // A type byte of 127 or more marks LZMA data: 130 is type 3 compressed, while 3 is type 3 stored
  // plain.
  if (h >= 127) {
    S().cGame_packItemType = h - 127;
    S().cGame_packItemCompressed = 1;
  }
  return static_cast<int32_t>(size - 1);
}

// The stream only runs forward, so a target behind the position means reopening the part and
// skipping from its start. Going from 500 to 200 skips 200 bytes; going from 200 to 500 skips 300.
void cGame::seekPack(int32_t position) {
  const int32_t at = S().cGame_packPosition;
  if (position == at) return;
  if (position > at) {
    skipPackBytes(position - at);
    return;
  }
  closePackStream();
  if (!reopenPart(S().cGame_packCurrentPart)) return;
  skipPackBytes(position);
}

void cGame::skipPackBytes(int32_t n) {
  if (n <= 0) return;
  if (S().cGame_packMode == PACK_MODE_MEMORY) {
    S().cGame_packPosition += n;
    int64_t left = n;
    while (left > 0) {
      java_io_InputStream* in = S().cGame_packStream;
      if (!in) return;
      const int64_t skipped = in->skip(left);
      if (failed("cGame::skipPackBytes") || skipped <= 0) {
        // No progress: the stream has ended before the target.
        closePackStream();
        return;
      }
      left -= skipped;
    }
    return;
  }
  if (!S().cGame_packSkipBuffer) {
    ByteArray* buffer = newArray<ByteArray>(SKIP_CHUNK);
    if (!buffer) return;
    S().cGame_packSkipBuffer = buffer;
  }
  while (n > 0 && S().cGame_packStream) {
    // 600 bytes go as 256, 256 and 88. A short read closes the stream and so ends the loop.
    const int32_t chunk = n > SKIP_CHUNK ? SKIP_CHUNK : n;
    readPackBytes(S().cGame_packSkipBuffer, 0, chunk);
    n -= chunk;
  }
}

int32_t cGame::readPackByte() {
  java_io_InputStream* in = S().cGame_packStream;
  if (!in) return -1;
  int32_t b = in->read();
  if (failed("cGame::readPackByte")) b = 0;
  S().cGame_packPosition += 1;
  return b;
}

int32_t cGame::readPackBytes(ByteArray* buf, int32_t off, int32_t len) {
  if (len <= 0) return len;
  const int32_t got = readInto(buf, off, len);
  // This has to come before the close below, which zeroes the position. The result is len even
  // after a short read; a caller sees the shortfall by the missing stream.
  S().cGame_packPosition += len;
  // A short read leaves no stream: the position then matches (0, nothing open) and the next item
  // reopens the part.
  if (got < len) closePackStream();
  return len;
}

void cGame::closePackStream() {
  java_io_InputStream* in = S().cGame_packStream;
  if (in) {
    in->close();
    failed("cGame::closePackStream");
  }
  S().cGame_packStream = nullptr;
  S().cGame_packPosition = 0;
}

// The name, the tables and the valid mark stay, so the next selectPackItem can reopen the pack;
// one that was held in memory then comes from the archive.
void cGame::resetPackStream() {
  closePackStream();
  if (S().cGame_packMode == PACK_MODE_MEMORY) S().cGame_packData = nullptr;
}

int32_t cGame::openPackConstant() {
  String* name = S().cGame_packName;
  StaticClass* record = g_GetStaticClass();
  ObjectArray* constants = record ? record->m_constants : nullptr;
  if (!name || !constants) return -1;
  // Identity is tried over the whole table first, so the very same string object wins over an
  // equal one at a lower index.
  for (int32_t i = 0; i < constants->m_length; ++i)
    if (constants->data()[i] == name) return i;
  for (int32_t i = 0; i < constants->m_length; ++i)
    if (constants->data()[i] && name->equals(constants->data()[i])) return i;
  return -1;
}

ByteArray* cGame::readPackItem(int32_t item) {
  ByteArray* read = readPackItemBytes(item);
  if (UsageRecorder::on())
    UsageRecorder::report({UsageRequest::PACK_ITEM, openPackConstant(), item, -1, -1, read && read->m_length > 0});
  return read;
}

ByteArray* cGame::readPackItemBytes(int32_t item) {
  const int32_t n = selectPackItem(item);
  if (n < 0) return nullptr;
  if (S().cGame_packItemCompressed) {
    // lzmaDecode reads from the stream directly, so the pack position is brought up to date
    // afterwards by the growth of the byte counter.
    const int32_t before = S().cGame_streamBytesRead;
    const bool ok = lzmaDecode(S().cGame_packStream, n);
    // The position follows what was consumed, also for a bad item.
    S().cGame_packPosition += S().cGame_streamBytesRead - before;
    ByteArray* out = S().cGame_lzmaOutput;
    S().cGame_lzmaOutput = nullptr;
    return ok ? out : nullptr;
  }
  ByteArray* buf = newArray<ByteArray>(n);
  if (!buf) return nullptr;
  const int32_t got = readInto(buf, 0, n);
  S().cGame_packPosition += n;
  if (got < n) {
    g_DebugLog("cGame::readPackItem: item %d cut short", item);
    closePackStream();
    return nullptr;
  }
  return buf;
}

Object* cGame::readPackData(int32_t item) {
  S().cGame_streamBytesRead = 0;
  // Typed values are read from the item's own bytes, so a bad value cannot read past its item.
  ByteArray* bytes = readPackItem(item);
  if (!bytes) return nullptr;
  auto* in = newDefault<java_io_ByteArrayInputStream>(ID_java_io_ByteArrayInputStream);
  if (!in) return nullptr;
  in->init(bytes);
  return readTypedArray(in);
}

String* cGame::getPackBaseName(int32_t language) {
  if (language < 0 || language >= LANGUAGE_COUNT) return nullptr;
  return StaticClass::getConstantString(LANGUAGE_PACK_NAMES[language]);
}

String* cGame::getPackFileName(int32_t language) {
  // These two languages have whole names of their own; the others join constant 130 and the base
  // name.
  if (language == 4) return StaticClass::getConstantString(128);
  if (language == 8) return StaticClass::getConstantString(129);
  StringBuffer* b = StringBuffer::create(32);
  if (!b) return nullptr;
  b->appendString(StaticClass::getConstantString(130));
  b->appendString(getPackBaseName(language));
  return b->toString();
}

// A negative item number stores null in its static. When the pack cannot be opened both reads give
// null, so no earlier table survives.
void cGame::loadPackDataPair(String* pack, int32_t itemA, int32_t itemB) {
  S().cGame_packMode = PACK_MODE_ARCHIVE;
  openPack(pack, nullptr, 0);
  Object* a = itemA < 0 ? nullptr : readPackData(itemA);
  S().cGame_cosTable = a;
  Object* b = itemB < 0 ? nullptr : readPackData(itemB);
  S().cGame_bootTableB = b;
  resetPackStream();
}
