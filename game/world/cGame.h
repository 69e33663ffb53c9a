// cGame (class 130): the game canvas. This header holds the parts other subsystems build on so far:
// the resource-pack reader, the LZMA item decoder and the typed-value stream readers, all static and
// run on the game thread; their state lives in the game's statics block (game/GameStatics.h).
//
// Resource packs: a pack is one or more part files of the data archive (or, in mode 3, one part in a
// byte array). The first part file (part 0) starts with the item count T, the part count P and each part's first item
// (u16 each, little-endian); every part then has an offset table of (items + 1) u32 offsets counted
// from the start of that part file. Item k of a part is bytes offsets[k] .. offsets[k + 1]; its first
// byte is the content type, 127 and above meaning the rest is an LZMA item of type h - 127.
//
// The reader keeps one pack and one part stream open, reads forward and reopens a part to go back.
// Against bad data: a pack whose header is bad (T < 0, P < 1, first items not rising from 0, mode 3
// with more than one part), a missing pack or part, an item outside 0..T-1 and offsets outside the
// part all give no item (null); a short read gives null, not zeros, and closes the stream with the
// position kept in step.
#pragma once

#include <cstdint>

class Object;
class ByteArray;
class String;
class java_io_InputStream;

class cGame {
 public:
  static constexpr int32_t PACK_MODE_ARCHIVE = 1;
  static constexpr int32_t PACK_MODE_MEMORY = 3;
  static constexpr int32_t PART_SEPARATOR_TEXT = 171;
  // Deepest nesting of typed values read.
  static constexpr int32_t MAX_TYPED_DEPTH = 16;

  // ---- resource packs ----
  static void openPack(String* name, ByteArray* data, int32_t dataOffset);
  static java_io_InputStream* openPackStream(String* fileName);
  static int32_t selectPackItem(int32_t item);
  static ByteArray* readPackItem(int32_t item);
  static Object* readPackData(int32_t item);
  static void seekPack(int32_t position);
  static void skipPackBytes(int32_t n);
  static int32_t readPackByte();
  static int32_t readPackBytes(ByteArray* buf, int32_t off, int32_t len);
  static void readPackPartOffsets();
  static void closePackStream();
  static void resetPackStream();
  static String* getPackBaseName(int32_t language);
  static String* getPackFileName(int32_t language);
  static void loadPackDataPair(String* pack, int32_t itemA, int32_t itemB);
  // The file name of a part: the pack name, or for p >= 1 the name, constant 171 and p.
  static String* packPartName(String* name, int32_t part);

  // ---- LZMA items ----
  // Reads length bytes of an LZMA item from in and decodes them into s_lzmaOutput; false (output
  // null) when the item is bad.
  static bool lzmaDecode(java_io_InputStream* in, int32_t length);
  // The decoder over an item already in memory: the output, or null for a bad item.
  static ByteArray* lzmaDecodeBytes(ByteArray* item, int32_t offset, int32_t length);

  // ---- typed values and stream readers ----
  static int32_t readStreamByte(java_io_InputStream* in);
  static int32_t readStreamShortLE(java_io_InputStream* in);
  static int32_t readStreamIntLE(java_io_InputStream* in);
  static int32_t readFully(java_io_InputStream* in, ByteArray* buf, int32_t off, int32_t len);
  static Object* readTypedArray(java_io_InputStream* in);
};
